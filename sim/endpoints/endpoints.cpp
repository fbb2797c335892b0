#include "sim/endpoints/endpoints.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "link/contract.h"
#include "link/transport_posix.h"
#include "link/wire_codec.h"
#include "sim/endpoints/frame_clock.h"
#include "sim/endpoints/hold_guard.h"
#include "sim/endpoints/out_queue.h"
#include "sim/endpoints/request_handler.h"
#include "sim/endpoints/serial_line.h"

namespace tolmek::sim {

namespace w = link::wire;
using link::transport::Clock;

namespace {

// After accept fails for want of descriptors and the spare one cannot help,
// the listener rests this long instead of failing again at once.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(100);
constexpr int kIdlePollMs = 200;

struct TcpClient {
  TcpClient(int f, std::size_t queueLimit, HoldGuard& guard) : fd(f), out(queueLimit), hold(guard) {}
  int fd = -1;
  bool helloDone = false;
  w::FrameDecoder decoder{w::Direction::kRequest};
  FrameClock frame;               // when the frame still coming began
  OutQueue out;
  Clock::time_point lastRead{};     // the last bytes received
  Clock::time_point lastRequest{};  // the last whole request received, or the link's start
  // The last turn ended on its budget: the decoder may hold whole requests,
  // served before anything more is read from this link.
  bool framesWaiting = false;
  BitHolder hold;  // the held bits this link set, cleared when it closes
};

int OpenSpareDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

Status ParseListen(const std::string& text, std::uint32_t* ip, std::uint16_t* port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size() || text.size() - colon - 1 > 5) {
    return link::ERR_BAD_ADDRESS;
  }
  std::uint16_t ignored = 0;
  if (link::transport::ParseEthAddress(text.substr(0, colon).c_str(), w::kDefaultTcpPort, ip, &ignored) != link::kOk) {
    return link::ERR_BAD_ADDRESS;
  }
  std::uint32_t p = 0;
  for (std::size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return link::ERR_BAD_ADDRESS;
    p = p * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (p > 65535) return link::ERR_BAD_ADDRESS;
  *port = static_cast<std::uint16_t>(p);
  return link::kOk;
}

}  // namespace

struct Endpoints::Impl {
  explicit Impl(ControllerService& s)
      : service(s), guard(s, std::chrono::milliseconds(contract::kHoldAliveMs)), handler(guard) {}

  ControllerService& service;
  HoldGuard guard;  // before every holder: the links' and the line's
  RequestHandler handler;
  w::FrameEncoder encoder;
  std::array<std::uint8_t, 16384> readBuffer{};

  EndpointOptions options;
  int listenFd = -1;
  int udpFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  int spareFd = -1;  // given up to accept one connection when descriptors run out
  Clock::time_point listenRestUntil{};
  SerialLine line;
  BitHolder lineHold{guard};  // the held bits set over the serial line
  std::uint16_t tcpPort = 0;
  std::vector<std::unique_ptr<TcpClient>> clients;

  std::atomic<bool> stopping{false};
  std::atomic<bool> dropRequested{false};
  std::atomic<std::uint32_t> stallMs{0};
  std::thread thread;

  mutable std::mutex infoMutex;
  std::string listenAddress;
  std::string ptyDevice;

  void Wake() {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &c, 1);
  }

  // Waits up to ms unless the endpoints are stopping; false when stopping.
  bool Pause(std::chrono::milliseconds ms) {
    const auto until = Clock::now() + ms;
    while (!stopping.load()) {
      const int left = link::transport::MillisecondsLeft(until);
      if (left == 0) return true;
      pollfd pfd{wakeRead, POLLIN, 0};
      ::poll(&pfd, 1, left);
      if (stopping.load()) return false;
      if (pfd.revents & POLLIN) {
        // A drop request also wakes us; keep it pending for the main loop.
        char buf[64];
        [[maybe_unused]] const ssize_t n = ::read(wakeRead, buf, sizeof buf);
      }
    }
    return false;
  }

  // The console's stall: every reply waits that long, as from a controller
  // that is slow to answer.
  void HoldReply() {
    const std::uint32_t ms = stallMs.load();
    if (ms != 0) Pause(std::chrono::milliseconds(ms));
  }

  void CloseClients() {
    for (auto& c : clients) ::close(c->fd);
    clients.clear();
  }

  void Admit(int fd) {
    if (clients.size() >= options.maxLinks) {
      // As many links as are served at once: this one is turned away at
      // once instead of waiting unanswered.
      ::close(fd);
      return;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto client = std::make_unique<TcpClient>(fd, options.maxQueuedBytes, guard);
    client->lastRead = client->lastRequest = Clock::now();
    clients.push_back(std::move(client));
  }

  void Accept() {
    for (;;) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) {
        Admit(fd);
        continue;
      }
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if ((errno == EMFILE || errno == ENFILE) && spareFd >= 0) {
        // Out of descriptors: the waiting connection would keep the
        // listener readable for ever. Take it with the spare descriptor and
        // close it, so that the peer learns at once.
        ::close(spareFd);
        spareFd = -1;
        const int excess = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (excess >= 0) ::close(excess);
        spareFd = OpenSpareDescriptor();
        if (excess >= 0) continue;
      }
      listenRestUntil = Clock::now() + kAcceptBackOff;
      if (spareFd < 0) spareFd = OpenSpareDescriptor();
      return;
    }
  }

  void AnswerSearch() {
    for (;;) {
      std::uint8_t datagram[64];
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      const ssize_t n = ::recvfrom(udpFd, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n < 0) return;
      std::uint32_t nonce = 0;
      if (!w::DecodeSearchProbe(datagram, static_cast<std::size_t>(n), &nonce)) continue;
      std::uint8_t answer[w::kSearchAnswerSize];
      w::EncodeSearchAnswer(nonce, tcpPort, answer);
      ::sendto(udpFd, answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&from),
               fromLen);
    }
  }

  // Serves what a TCP client sent, at most one turn's budget of requests;
  // false when the link is to be closed.
  bool ServeClient(TcpClient& client, bool readable) {
    if (readable && !client.framesWaiting) {
      const ssize_t n = ::recv(client.fd, readBuffer.data(), readBuffer.size(), 0);
      if (n == 0) return false;
      if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      } else {
        client.lastRead = Clock::now();
        client.frame.Fed(static_cast<std::size_t>(n), client.lastRead);
        client.decoder.Feed(readBuffer.data(), static_cast<std::size_t>(n));
      }
    }
    client.framesWaiting = false;
    const auto turnStart = Clock::now();
    const auto budget = std::chrono::microseconds(options.turnBudgetUs);
    for (std::uint32_t served = 0;; ++served) {
      if (served != 0 && (served >= options.requestsPerTurn || Clock::now() - turnStart >= budget)) {
        client.framesWaiting = true;
        break;
      }
      w::Frame frame;
      const w::DecodeResult result = client.decoder.Next(&frame);
      if (result == w::DecodeResult::kNeedMore) {
        client.frame.Settled(client.decoder.buffered());
        break;
      }
      // TCP neither loses nor garbles bytes: a broken frame means a peer that
      // does not speak the protocol.
      if (result == w::DecodeResult::kBadFrame) return false;
      // The request arrived with the last bytes read from this link.
      client.lastRequest = client.lastRead;
      guard.Serving(client.hold, client.lastRead);
      const bool replied = handler.Handle(frame, encoder, &client.helloDone) == RequestHandler::Outcome::kReply;
      guard.Served();
      if (replied) {
        HoldReply();
        if (stopping.load()) return false;
        // A peer that sends and does not read fills its queue: it is closed
        // rather than waited for.
        if (!client.out.Append(encoder.data(), encoder.size())) return false;
      }
    }
    return FlushClient(client);
  }

  bool FlushClient(TcpClient& client) { return client.out.Flush(client.fd, true) == link::kOk; }

  void ServeLine(Clock::time_point now) {
    line.Service(now, [this](const w::Frame& frame) {
      // A serial line has no connection to hold a handshake state: every
      // client opening the device starts with a hello, checked per frame.
      guard.Serving(lineHold, Clock::now());
      const RequestHandler::Outcome outcome = handler.Handle(frame, encoder, nullptr);
      guard.Served();
      if (outcome == RequestHandler::Outcome::kNoReply) return;
      HoldReply();
      if (stopping.load()) return;
      line.Send(encoder.data(), encoder.size());
    });
  }

  // The poll wait: until the next paced byte, pause check or idle check.
  int PollTimeout(Clock::time_point now) const {
    auto due = now + std::chrono::milliseconds(kIdlePollMs);
    if (line.open()) due = std::min({due, line.NextDue(), guard.Due(lineHold)});
    const auto idle = std::chrono::milliseconds(options.frameIdleMs);
    const auto linkIdle = std::chrono::milliseconds(options.linkIdleMs);
    for (const auto& c : clients) {
      if (c->framesWaiting) return 0;
      if (c->frame.pending()) due = std::min(due, c->frame.started() + idle);
      due = std::min(due, guard.Due(c->hold));
      due = std::min(due, c->lastRequest + linkIdle);
    }
    if (listenRestUntil > now) due = std::min(due, listenRestUntil);
    if (due <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
  }

  void Run() {
    std::vector<pollfd> fds;
    std::vector<bool> keep;
    while (!stopping.load()) {
      if (dropRequested.exchange(false)) CloseClients();
      auto now = Clock::now();
      fds.clear();
      fds.push_back({wakeRead, POLLIN, 0});
      const bool listening = listenFd >= 0 && now >= listenRestUntil;
      if (listening) fds.push_back({listenFd, POLLIN, 0});
      if (udpFd >= 0) fds.push_back({udpFd, POLLIN, 0});
      if (line.open()) fds.push_back({line.fd(), line.Events(now), 0});
      const std::size_t firstClient = fds.size();
      for (auto& c : clients) {
        // A link with requests waiting from its last turn is not read from
        // until they are served.
        fds.push_back({c->fd, static_cast<short>((c->framesWaiting ? 0 : POLLIN) | (c->out.empty() ? 0 : POLLOUT)), 0});
      }
      const int rc = ::poll(fds.data(), fds.size(), PollTimeout(now));
      if (rc < 0 && errno != EINTR) break;
      now = Clock::now();
      std::size_t i = 0;
      if (fds[i++].revents & POLLIN) {
        char buf[64];
        [[maybe_unused]] const ssize_t n = ::read(wakeRead, buf, sizeof buf);
      }
      const std::size_t known = clients.size();
      if (listening && (fds[i++].revents & POLLIN)) Accept();
      if (udpFd >= 0 && (fds[i++].revents & POLLIN)) AnswerSearch();
      // The line also has timed work: paced bytes and the pause check.
      if (line.open()) {
        ++i;
        ServeLine(now);
        guard.Watch(lineHold, now);
      }
      // One turn: every link in order, each at most its budget; then drop
      // the links that ended.
      keep.assign(clients.size(), true);
      const auto idle = std::chrono::milliseconds(options.frameIdleMs);
      const auto linkIdle = std::chrono::milliseconds(options.linkIdleMs);
      for (std::size_t k = 0; k < known; ++k) {
        if (stopping.load() || dropRequested.load()) break;
        TcpClient& c = *clients[k];
        const short ev = fds[firstClient + k].revents;
        const bool readable = (ev & (POLLIN | POLLHUP | POLLERR)) != 0;
        if (readable || c.framesWaiting) keep[k] = ServeClient(c, readable);
        if (keep[k] && (ev & POLLOUT)) keep[k] = FlushClient(c);
        // A frame must be whole within the bound from its first byte, however
        // its bytes trickle in: a peer that stalled mid-frame, or that sends
        // a byte now and then, would hold its place for ever. Bytes waiting
        // unread (the endpoints were busy) are read before this is judged.
        if (keep[k] && !c.framesWaiting && !(ev & POLLIN) && c.frame.pending() && now - c.frame.started() >= idle) {
          keep[k] = false;
        }
        // No whole request for a long time: a link that only holds a place,
        // whatever stray bytes it sends.
        if (keep[k] && now - c.lastRequest >= linkIdle) keep[k] = false;
        // A link with nothing to read or to serve has been silent since its
        // last request.
        if (keep[k] && !(ev & POLLIN) && !c.framesWaiting) guard.Watch(c.hold, now);
      }
      for (std::size_t k = keep.size(); k-- > 0;) {
        if (!keep[k]) {
          ::close(clients[k]->fd);
          clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(k));
        }
      }
    }
    CloseClients();
  }

  Status OpenTcp(const EndpointOptions& options, std::string* error) {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    if (ParseListen(options.listen, &ip, &port) != link::kOk) {
      *error = "listen address is not ADDR:PORT: " + options.listen;
      return link::ERR_BAD_ADDRESS;
    }
    if ((ip >> 24) != 127 && !options.allowNonLoopback) {
      *error = "listen address is not a loopback address: " + options.listen;
      return link::ERR_BAD_ADDRESS;
    }
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd < 0) {
      *error = std::string("socket: ") + std::strerror(errno);
      return link::ERR_IO;
    }
    const int one = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(ip);
    addr.sin_port = htons(port);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 16) != 0) {
      *error = "cannot listen on " + options.listen + ": " + std::strerror(errno);
      return link::ERR_IO;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    tcpPort = ntohs(addr.sin_port);

    // The search is answered on the same address and port.
    udpFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (udpFd < 0 || ::bind(udpFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      *error = "cannot answer the search on UDP port " + std::to_string(tcpPort) + ": " + std::strerror(errno);
      return link::ERR_IO;
    }
    std::lock_guard<std::mutex> lock(infoMutex);
    listenAddress = link::transport::FormatIpv4(ip) + ":" + std::to_string(tcpPort);
    return link::kOk;
  }

  void CloseAll() {
    CloseClients();
    for (int* fd : {&listenFd, &udpFd, &wakeRead, &wakeWrite, &spareFd}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    line.Close();
    std::lock_guard<std::mutex> lock(infoMutex);
    listenAddress.clear();
    ptyDevice.clear();
  }
};

Endpoints::Endpoints(ControllerService& service) : impl_(std::make_unique<Impl>(service)) {}

Endpoints::~Endpoints() { Stop(); }

Status Endpoints::Start(const EndpointOptions& options, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (impl_->thread.joinable()) {
    *error = "endpoints already started";
    return link::ERR_BAD_ARGUMENT;
  }
  Impl& d = *impl_;
  d.stopping = false;
  d.dropRequested = false;
  d.options = options;
  d.listenRestUntil = {};
  int pipeFds[2];
  if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return link::ERR_IO;
  }
  d.wakeRead = pipeFds[0];
  d.wakeWrite = pipeFds[1];
  if (!options.listen.empty()) {
    const Status status = d.OpenTcp(options, error);
    if (status != link::kOk) {
      d.CloseAll();
      return status;
    }
  }
  d.spareFd = OpenSpareDescriptor();
  if (!options.ptyPath.empty()) {
    SerialLine::Options lineOptions;
    lineOptions.baud = options.baud;
    lineOptions.gap = std::chrono::milliseconds(options.lineGapMs);
    lineOptions.frameBound = std::chrono::milliseconds(options.frameIdleMs);
    lineOptions.maxQueued = options.maxQueuedBytes;
    const Status status = d.line.Open(options.ptyPath, lineOptions, error);
    if (status != link::kOk) {
      d.CloseAll();
      return status;
    }
    std::lock_guard<std::mutex> lock(d.infoMutex);
    d.ptyDevice = d.line.device();
  }
  d.thread = std::thread([&d] { d.Run(); });
  return link::kOk;
}

void Endpoints::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->stopping = true;
  impl_->Wake();
  impl_->thread.join();
  impl_->CloseAll();
}

std::string Endpoints::ListenAddress() const {
  std::lock_guard<std::mutex> lock(impl_->infoMutex);
  return impl_->listenAddress;
}

std::string Endpoints::PtyDevice() const {
  std::lock_guard<std::mutex> lock(impl_->infoMutex);
  return impl_->ptyDevice;
}

void Endpoints::DropAllLinks() {
  impl_->dropRequested = true;
  if (impl_->wakeWrite >= 0) impl_->Wake();
}

void Endpoints::SetReplyStall(std::uint32_t ms) { impl_->stallMs = ms; }

}  // namespace tolmek::sim
