// The endpoints under peers that misbehave: a peer that never reads its
// replies, more links than are served, a peer stalled in the middle of a
// frame, peers that only hold a place, peers that flood, descriptors
// running out, and noise on the serial line. Each must leave the other
// peers served.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"
#include "link/transport_posix.h"
#include "link/wire_codec.h"
#include "link/wire_pack.h"
#include "sim/endpoints/endpoints.h"

using namespace tolmek::link;
namespace fs = std::filesystem;
using tolmek::sim::EndpointOptions;
using tolmek::sim::Endpoints;
using tolmek::testing::FakeService;
using Clock = transport::Clock;

namespace {

// Generous: the operator program's own wait for a reply.
constexpr auto kReplyWait = std::chrono::milliseconds(1000);

std::vector<std::uint8_t> Request(std::uint8_t id, std::uint8_t call, const std::vector<std::uint8_t>& payload) {
  wire::FrameEncoder e;
  e.BeginRequest(id, call);
  e.PutBytes(payload.data(), payload.size());
  e.Finish();
  return {e.data(), e.data() + e.size()};
}

const std::vector<std::uint8_t> kHelloPayload = {'T', 'K', wire::kProtocolVersion};

// One peer over a byte stream (a TCP socket or a serial device).
class Peer {
 public:
  explicit Peer(int fd, bool socket = true) : fd_(fd), socket_(socket) {}
  ~Peer() { Close(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  static int Connect(const std::string& address, int receiveBuffer = 0) {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    if (transport::ParseEthAddress(address.c_str(), 1, &ip, &port) != kOk) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(ip);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  Status Send(const std::vector<std::uint8_t>& bytes) {
    return transport::WriteAll(fd_, socket_, bytes.data(), bytes.size(), Clock::now() + std::chrono::seconds(2));
  }
  // The next reply; ERR_LINK_CLOSED when the endpoint closed the link,
  // ERR_TIMEOUT when none came within wait.
  Status Receive(wire::Frame* frame, std::chrono::milliseconds wait = kReplyWait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      const wire::DecodeResult r = decoder_.Next(frame);
      if (r == wire::DecodeResult::kFrame) return kOk;
      if (r == wire::DecodeResult::kBadFrame) return ERR_BAD_REPLY;
      std::size_t got = 0;
      const Status s = transport::ReadSome(fd_, socket_, buffer_.data(), buffer_.size(), deadline, &got);
      if (s != kOk) return s;
      decoder_.Feed(buffer_.data(), got);
    }
  }
  // One call and its reply status.
  Status Call(std::uint8_t id, std::uint8_t call, const std::vector<std::uint8_t>& payload,
              std::chrono::milliseconds wait = kReplyWait) {
    const Status sent = Send(Request(id, call, payload));
    if (sent != kOk) return sent;
    wire::Frame f;
    const Status got = Receive(&f, wait);
    if (got != kOk) return got;
    if (f.id != id) return ERR_BAD_REPLY;
    return f.status;
  }
  Status Hello() { return Call(1, wire::kCallHello, kHelloPayload); }
  // Reads and drops everything until the endpoint closes the link.
  bool ClosedByTheEndpointWithin(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      std::size_t got = 0;
      const Status s = transport::ReadSome(fd_, socket_, buffer_.data(), buffer_.size(), deadline, &got);
      if (s == ERR_LINK_CLOSED) return true;
      if (s != kOk) return false;
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool socket_;
  wire::FrameDecoder decoder_{wire::Direction::kReply};
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(70000);
};

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tolmek-line-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class Served : public ::testing::Test {
 protected:
  void Start(EndpointOptions o) {
    o.listen = "127.0.0.1:0";
    std::string error;
    ASSERT_EQ(endpoints.Start(o, &error), kOk) << error;
  }
  void TearDown() override { endpoints.Stop(); }

  FakeService service;
  Endpoints endpoints{service};
};

TEST_F(Served, APeerThatNeverReadsIsClosedAndDoesNotHoldUpAnother) {
  service.SetBlock(7, std::vector<float>(16384, 1.5f));
  Start({});
  // A small receive window makes the replies back up at the endpoint.
  Peer silent(Peer::Connect(endpoints.ListenAddress(), 4096));
  ASSERT_GE(silent.fd(), 0);
  ASSERT_EQ(silent.Hello(), kOk);
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < 200; ++i) {
    const auto r = Request(static_cast<std::uint8_t>(i), wire::kCallFlashRead, {0x07, 0x80, 0x80, 0x01});
    burst.insert(burst.end(), r.begin(), r.end());
  }
  ASSERT_EQ(silent.Send(burst), kOk);  // 200 replies of 64 kB each, never read
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  Peer busy(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_GE(busy.fd(), 0);
  ASSERT_EQ(busy.Hello(), kOk);
  for (std::uint8_t id = 2; id < 22; ++id) {
    ASSERT_EQ(busy.Call(id, wire::kCallGetRegisters, {0x00, 0x04}), kOk) << "call " << int(id);
  }
  EXPECT_TRUE(silent.ClosedByTheEndpointWithin(std::chrono::seconds(5)));
  EXPECT_EQ(busy.Call(30, wire::kCallGetRegisters, {0x00, 0x04}), kOk);
}

TEST_F(Served, LinksBeyondTheLimitAreTurnedAwayAtOnce) {
  EndpointOptions o;
  o.maxLinks = 2;
  Start(o);
  Peer first(Peer::Connect(endpoints.ListenAddress()));
  Peer second(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(first.Hello(), kOk);
  ASSERT_EQ(second.Hello(), kOk);
  Peer third(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_GE(third.fd(), 0);
  EXPECT_TRUE(third.ClosedByTheEndpointWithin(std::chrono::seconds(2)));
  EXPECT_EQ(first.Call(2, wire::kCallGetRegisters, {0x00, 0x01}), kOk);
  // A link that ends makes room for the next.
  second.Close();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Peer fourth(Peer::Connect(endpoints.ListenAddress()));
  EXPECT_EQ(fourth.Hello(), kOk);
}

TEST_F(Served, APeerStalledInTheMiddleOfAFrameIsClosedButAnIdlePeerIsNot) {
  EndpointOptions o;
  o.frameIdleMs = 100;
  Start(o);
  Peer idle(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(idle.Hello(), kOk);
  Peer stalled(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(stalled.Hello(), kOk);
  auto half = Request(2, wire::kCallGetRegisters, {0x00, 0x01});
  half.resize(half.size() - 2);
  ASSERT_EQ(stalled.Send(half), kOk);
  EXPECT_TRUE(stalled.ClosedByTheEndpointWithin(std::chrono::seconds(2)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(idle.Call(3, wire::kCallGetRegisters, {0x00, 0x01}), kOk);
}

TEST_F(Served, LinksThatSendNothingAreClosedAfterTheIdleTimeButAPollingLinkIsNot) {
  EndpointOptions o;
  // Polls come every 100 ms: far inside the idle time, even on a loaded machine.
  o.linkIdleMs = 800;
  Start(o);
  Peer polling(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(polling.Hello(), kOk);
  // Every other place is held by a link that never sends a byte.
  std::vector<std::unique_ptr<Peer>> silent;
  for (std::size_t i = 1; i < o.maxLinks; ++i) {
    silent.push_back(std::make_unique<Peer>(Peer::Connect(endpoints.ListenAddress())));
    ASSERT_GE(silent.back()->fd(), 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Peer lockedOut(Peer::Connect(endpoints.ListenAddress()));
  EXPECT_TRUE(lockedOut.ClosedByTheEndpointWithin(std::chrono::seconds(2)));
  // Polling well inside the idle time, for more than twice the idle time.
  for (std::uint8_t id = 2; id < 22; ++id) {
    ASSERT_EQ(polling.Call(id, wire::kCallGetRegisters, {0x00, 0x01}), kOk) << "poll " << int(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (std::size_t i = 0; i < silent.size(); ++i) {
    EXPECT_TRUE(silent[i]->ClosedByTheEndpointWithin(std::chrono::seconds(2))) << "silent link " << i;
  }
  Peer newcomer(Peer::Connect(endpoints.ListenAddress()));
  EXPECT_EQ(newcomer.Hello(), kOk);
  EXPECT_EQ(polling.Call(30, wire::kCallGetRegisters, {0x00, 0x01}), kOk);
}

// Sends one byte at a time, a pause between them, until the endpoint closes
// the link or the trickle is stopped.
class Trickle {
 public:
  Trickle(int fd, bool socket, std::vector<std::uint8_t> bytes, std::chrono::milliseconds pause)
      : fd_(fd), socket_(socket), bytes_(std::move(bytes)), pause_(pause) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Trickle() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    for (std::size_t i = 0; !stop_; ++i) {
      const std::uint8_t b = bytes_[std::min(i, bytes_.size() - 1)];  // the last byte over and over
      const ssize_t n = socket_ ? ::send(fd_, &b, 1, MSG_NOSIGNAL) : ::write(fd_, &b, 1);
      if (n != 1) return;
      const auto until = Clock::now() + pause_;
      while (!stop_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  int fd_;
  bool socket_;
  std::vector<std::uint8_t> bytes_;
  std::chrono::milliseconds pause_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct TrickleCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // sent one at a time, the last one over and over
};

void PrintTo(const TrickleCase& c, std::ostream* os) { *os << c.name; }

class TricklingPeer : public Served, public ::testing::WithParamInterface<TrickleCase> {};

// A byte now and then, each well inside the stall time, holds no link open:
// a frame must be whole within the bound from its first byte, and bytes
// that start no frame are no request.
TEST_P(TricklingPeer, IsClosedWithinTheBoundAndAnotherIsServed) {
  EndpointOptions o;
  o.frameIdleMs = 300;
  o.linkIdleMs = 600;
  Start(o);
  Peer polling(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(polling.Hello(), kOk);
  Peer trickling(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(trickling.Hello(), kOk);
  const auto start = Clock::now();
  Trickle trickle(trickling.fd(), true, GetParam().bytes, std::chrono::milliseconds(100));
  for (std::uint8_t id = 2; id < 8; ++id) {
    ASSERT_EQ(polling.Call(id, wire::kCallGetRegisters, {0x00, 0x01}), kOk) << "poll " << int(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(trickling.ClosedByTheEndpointWithin(std::chrono::seconds(3)));
  // Within the bound (the idle time for bytes that start no frame), give or
  // take a loaded machine; a byte every 100 ms never lets a pause grow.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  trickle.Stop();
  EXPECT_EQ(polling.Call(9, wire::kCallGetRegisters, {0x00, 0x01}), kOk);
}

// A5 FF FF 03 announces a body of 65535 bytes, A5 40 one of 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, TricklingPeer,
    ::testing::Values(TrickleCase{"IntoALongFrame", {0xA5, 0xFF, 0xFF, 0x03, 0x00}},
                      TrickleCase{"IntoAShortFrame", {0xA5, 0x40, 0x07}},
                      TrickleCase{"BytesThatStartNoFrame", {0x00}}),
    [](const ::testing::TestParamInfo<TrickleCase>& info) { return std::string(info.param.name); });

// A service whose block writes cost as a flushed journal append does, and
// that notes how many had been served when each register read was.
class CostlyWrites : public FakeService {
 public:
  Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) override {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const Status status = FakeService::FlashWriteFloats(block, count, floats);
    writes_.fetch_add(1);
    return status;
  }
  Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) override {
    writesAtRead_.store(writes_.load());
    return FakeService::GetRegisters(start, count, words);
  }
  std::uint64_t writes() const { return writes_.load(); }
  std::uint64_t writesAtLastRead() const { return writesAtRead_.load(); }

 private:
  std::atomic<std::uint64_t> writes_{0};
  std::atomic<std::uint64_t> writesAtRead_{0};
};

// A link that sends block writes of 16384 zeros as fast as the endpoint
// takes them, and reads and drops the replies, until told to stop: over TCP
// or on a serial line.
class Flood {
 public:
  Flood(const std::string& address, bool packed) : Flood(Peer::Connect(address), true, packed) {}
  Flood(int fd, bool socket, bool packed) : peer_(fd, socket), socket_(socket) {
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::vector<std::uint8_t> hello = kHelloPayload;
    hello.push_back(static_cast<std::uint8_t>(wire::kFeaturePackedFloats));
    ok_ = peer_.fd() >= 0 && peer_.Call(1, wire::kCallHello, hello) == kOk;
    const std::vector<float> zeros(16384, 0.0f);
    std::vector<std::uint8_t> payload = {0x64};  // block 100
    if (packed) {
      wire::PackFloats(zeros.data(), zeros.size(), &payload);
    } else {
      payload.resize(1 + zeros.size() * 4, 0);
    }
    // About 16 kB of requests at a time, at least one.
    for (int i = 0; i == 0 || batch_.size() < 16384; ++i) {
      const auto r = Request(static_cast<std::uint8_t>(i), packed ? wire::kCallFlashWritePacked : wire::kCallFlashWrite,
                             payload);
      batch_.insert(batch_.end(), r.begin(), r.end());
    }
    if (ok_) thread_ = std::thread([this] { Run(); });
  }
  ~Flood() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool ok() const { return ok_; }

 private:
  void Run() {
    std::vector<std::uint8_t> sink(65536);
    std::size_t sent = 0;
    const auto end = Clock::now() + std::chrono::seconds(20);  // bounded whatever happens
    while (!stop_ && Clock::now() < end) {
      pollfd p{peer_.fd(), POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      if (p.revents & POLLIN) {
        const ssize_t n = socket_ ? ::recv(peer_.fd(), sink.data(), sink.size(), 0)
                                  : ::read(peer_.fd(), sink.data(), sink.size());
        if (n == 0) return;
      }
      if (p.revents & POLLOUT) {
        const ssize_t n = socket_ ? ::send(peer_.fd(), batch_.data() + sent, batch_.size() - sent, MSG_NOSIGNAL)
                                  : ::write(peer_.fd(), batch_.data() + sent, batch_.size() - sent);
        if (n > 0) sent = (sent + static_cast<std::size_t>(n)) % batch_.size();
      }
      if (p.revents & (POLLHUP | POLLERR)) return;
    }
  }

  Peer peer_;
  bool socket_;
  bool ok_ = false;
  std::vector<std::uint8_t> batch_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct FloodCase {
  const char* name;
  int links;
  bool packed;
  bool serial = false;  // one flood on the serial line instead of TCP links
};

void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class FloodingLinks : public ::testing::TestWithParam<FloodCase> {};

// Links that flood with block writes get their turn as every other link
// does: while one poll waits, each of them is served at most a turn's
// budget of requests in the turn going on and in the next one. Served by
// bytes instead, a flood of packed writes (10 bytes a frame) gets a whole
// 16 kB read, some 1600 writes, served before the poll is looked at.
TEST_P(FloodingLinks, AreServedByTurnsAndDoNotHoldUpAPoll) {
  TempDir dir;
  CostlyWrites service;
  Endpoints endpoints(service);
  EndpointOptions o;
  o.listen = "127.0.0.1:0";
  if (GetParam().serial) o.ptyPath = dir / "com1";
  std::string error;
  ASSERT_EQ(endpoints.Start(o, &error), kOk) << error;
  Peer poller(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(poller.Hello(), kOk);
  std::vector<std::unique_ptr<Flood>> floods;
  for (int i = 0; i < GetParam().links; ++i) {
    if (GetParam().serial) {
      int fd = -1;
      ASSERT_EQ(transport::OpenSerial(o.ptyPath, transport::LineSettings{}, &fd), kOk);
      floods.push_back(std::make_unique<Flood>(fd, false, GetParam().packed));
    } else {
      floods.push_back(std::make_unique<Flood>(endpoints.ListenAddress(), GetParam().packed));
    }
    ASSERT_TRUE(floods.back()->ok()) << "flood " << i;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const std::uint64_t bound = 2ull * o.requestsPerTurn * static_cast<std::uint64_t>(GetParam().links);
  const std::uint64_t first = service.writes();
  std::uint64_t worst = 0;
  for (std::uint8_t id = 2; id < 22; ++id) {
    const std::uint64_t before = service.writes();
    // Generous: the flood must not end the link, only delay it.
    ASSERT_EQ(poller.Call(id, wire::kCallGetRegisters, {0x00, 0x01}, std::chrono::seconds(10)), kOk) << int(id);
    worst = std::max(worst, service.writesAtLastRead() - before);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_LE(worst, bound) << "block writes served while one poll waited";
  // The floods did flood all the while.
  EXPECT_GT(service.writes() - first, 100u);
  floods.clear();
  endpoints.Stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, FloodingLinks,
                         ::testing::Values(FloodCase{"OneLinkPacked", 1, true}, FloodCase{"ThreeLinksPacked", 3, true},
                                           FloodCase{"ThreeLinksPlain", 3, false},
                                           FloodCase{"TheSerialLinePacked", 1, true, true}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

// Descriptors run out in a child process of its own, so that the limit
// touches nothing else. The child serves, lowers its descriptor limit to
// what it has open, and reports the processor time it used while peers
// kept connecting.
TEST(EndpointsOutOfDescriptors, CloseTheExcessConnectionAndDoNotSpin) {
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(toParent[0]);
    ::close(toChild[1]);
    FakeService service;
    Endpoints endpoints(service);
    EndpointOptions o;
    o.listen = "127.0.0.1:0";
    std::string error;
    if (endpoints.Start(o, &error) != kOk) ::_exit(3);
    int highest = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(highest + 1);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(4);
    // Fill whatever holes are left below the limit.
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
    const std::string address = endpoints.ListenAddress() + "\n";
    if (::write(toParent[1], address.data(), address.size()) != static_cast<ssize_t>(address.size())) ::_exit(5);
    char go = 0;
    if (::read(toChild[0], &go, 1) != 1) ::_exit(6);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    auto ms = [](const rusage& u) {
      return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
    };
    const long used = ms(after) - ms(before);
    if (::write(toParent[1], &used, sizeof used) != sizeof used) ::_exit(7);
    if (::read(toChild[0], &go, 1) != 1) ::_exit(8);
    ::_exit(0);
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  std::string address;
  char c = 0;
  while (::read(toParent[0], &c, 1) == 1 && c != '\n') address += c;
  ASSERT_FALSE(address.empty());

  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < 3; ++i) {
    peers.push_back(std::make_unique<Peer>(Peer::Connect(address)));
    ASSERT_GE(peers.back()->fd(), 0);
    EXPECT_TRUE(peers.back()->ClosedByTheEndpointWithin(std::chrono::seconds(2))) << "connection " << i;
  }
  // Another one waits in the listen queue while the child measures.
  Peer waiting(Peer::Connect(address));
  ASSERT_EQ(::write(toChild[1], "m", 1), 1);
  long usedMs = -1;
  ASSERT_EQ(::read(toParent[0], &usedMs, sizeof usedMs), static_cast<ssize_t>(sizeof usedMs));
  ASSERT_EQ(::write(toChild[1], "q", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A listener spinning on a failing accept would use the whole 500 ms.
  EXPECT_LT(usedMs, 250);
  ::close(toParent[0]);
  ::close(toChild[1]);
}


class SerialLineServed : public ::testing::Test {
 protected:
  void Start(std::uint32_t baud, std::uint32_t frameIdleMs = EndpointOptions{}.frameIdleMs) {
    EndpointOptions o;
    o.ptyPath = dir / "com1";
    o.baud = baud;
    o.frameIdleMs = frameIdleMs;
    std::string error;
    ASSERT_EQ(endpoints.Start(o, &error), kOk) << error;
    transport::LineSettings settings;
    int fd = -1;
    ASSERT_EQ(transport::OpenSerial(o.ptyPath, settings, &fd), kOk);
    line = std::make_unique<Peer>(fd, false);
  }
  void TearDown() override {
    line.reset();
    endpoints.Stop();
  }

  TempDir dir;
  FakeService service;
  Endpoints endpoints{service};
  std::unique_ptr<Peer> line;
};

TEST(EndpointsBothWays, RepliesLeftUnreadOnTheSerialLineDoNotHoldUpATcpPeer) {
  TempDir dir;
  FakeService service;
  service.SetBlock(7, std::vector<float>(16384, 1.5f));
  Endpoints endpoints(service);
  EndpointOptions o;
  o.listen = "127.0.0.1:0";
  o.ptyPath = dir / "com1";
  std::string error;
  ASSERT_EQ(endpoints.Start(o, &error), kOk) << error;
  int fd = -1;
  ASSERT_EQ(transport::OpenSerial(o.ptyPath, transport::LineSettings{}, &fd), kOk);
  Peer line(fd, false);
  ASSERT_EQ(line.Call(1, wire::kCallHello, kHelloPayload), kOk);
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < 50; ++i) {
    const auto r = Request(static_cast<std::uint8_t>(i), wire::kCallFlashRead, {0x07, 0x80, 0x80, 0x01});
    burst.insert(burst.end(), r.begin(), r.end());
  }
  ASSERT_EQ(line.Send(burst), kOk);  // 50 replies of 64 kB each, never read
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  Peer tcp(Peer::Connect(endpoints.ListenAddress()));
  ASSERT_EQ(tcp.Hello(), kOk);
  for (std::uint8_t id = 2; id < 12; ++id) {
    ASSERT_EQ(tcp.Call(id, wire::kCallGetRegisters, {0x00, 0x04}), kOk) << "call " << int(id);
  }
  endpoints.Stop();
}

struct NoiseCase {
  const char* name;
  std::vector<std::uint8_t> noise;
  int pauseMs;  // between the noise and the request
};

void PrintTo(const NoiseCase& c, std::ostream* os) { *os << c.name; }

class SerialNoise : public SerialLineServed, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(SerialNoise, DoesNotSwallowTheNextRequest) {
  Start(0);
  const NoiseCase& c = GetParam();
  ASSERT_EQ(line->Send(c.noise), kOk);
  if (c.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
  EXPECT_EQ(line->Call(3, wire::kCallHello, kHelloPayload), kOk);
  EXPECT_EQ(line->Call(4, wire::kCallGetRegisters, {0x00, 0x02}), kOk);
}

// A5 FF FF 03 announces a body of 65535 bytes; A5 C0 01 one of 192 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialNoise,
    ::testing::Values(NoiseCase{"LongFrameStartRightBeforeTheRequest", {0xA5, 0xFF, 0xFF, 0x03}, 0},
                      NoiseCase{"LongFrameStartAPauseBefore", {0xA5, 0xFF, 0xFF, 0x03}, 120},
                      NoiseCase{"ShortFrameStartRightBefore", {0x13, 0xA5, 0xC0, 0x01, 0x55}, 0},
                      NoiseCase{"SeveralFalseStarts", {0xA5, 0x40, 0xA5, 0xFF, 0x7F, 0xA5, 0xFF, 0xFF, 0x03}, 0}),
    [](const ::testing::TestParamInfo<NoiseCase>& info) { return std::string(info.param.name); });

// The protocol description and the line agree on the pause that ends a
// partial frame: a client written from the description times its recovery
// from noise by it.
TEST(SerialLineGap, IsTheOneTheProtocolDescriptionGives) {
  std::ifstream doc(std::string(TOLMEK_SOURCE_DIR) + "/docs/protocol.md");
  ASSERT_TRUE(doc.good()) << "docs/protocol.md not found";
  std::string text;
  std::string word;
  while (doc >> word) text += word + " ";  // the sentence may break across lines
  const std::string lead = "drops a partial frame that gets no further byte for ";
  const auto at = text.find(lead);
  ASSERT_NE(at, std::string::npos) << "the description no longer says when a partial frame is dropped";
  const std::string stated = text.substr(at + lead.size(), text.find(' ', at + lead.size()) - at - lead.size());
  EXPECT_EQ(text.substr(at + lead.size() + stated.size(), 3), " ms");
  EXPECT_EQ(stated, std::to_string(EndpointOptions{}.lineGapMs));
  EXPECT_EQ(std::chrono::milliseconds(EndpointOptions{}.lineGapMs),
            std::chrono::duration_cast<std::chrono::milliseconds>(tolmek::sim::SerialLine::Options{}.gap));
}

// Noise that keeps coming, each byte within the gap of the last, ends a
// frame at its bound all the same, and the request sent into it is found.
TEST_F(SerialLineServed, ARequestSentIntoATrickledFrameIsServedAtTheFrameBound) {
  Start(0, 300);
  Trickle noise(line->fd(), false, {0xA5, 0xFF, 0xFF, 0x03, 0x00}, std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = Clock::now();
  EXPECT_EQ(line->Call(3, wire::kCallHello, kHelloPayload, std::chrono::milliseconds(3000)), kOk);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(line->Call(4, wire::kCallGetRegisters, {0x00, 0x02}), kOk);
  noise.Stop();
}

// The bound counts the time the line takes to carry the frame's length:
// a frame longer than the bound at the line's speed is not cut.
TEST_F(SerialLineServed, AFrameTheLineCarriesInLongerThanTheBoundIsNotCut) {
  Start(1200, 300);
  ASSERT_EQ(line->Call(1, wire::kCallHello, kHelloPayload, std::chrono::milliseconds(3000)), kOk);
  // 40 floats and a block number: 168 bytes, 1.4 s at 1200 baud.
  std::vector<std::uint8_t> payload = {0x05};
  payload.resize(1 + 40 * 4, 0);
  EXPECT_EQ(line->Call(2, wire::kCallFlashWrite, payload, std::chrono::milliseconds(4000)), kOk);
  EXPECT_EQ(service.Block(5).size(), 40u);
}

TEST_F(SerialLineServed, PacesWhatItReadsAsWellAsWhatItWrites) {
  Start(38400);
  ASSERT_EQ(line->Call(1, wire::kCallHello, kHelloPayload), kOk);
  // 1000 data bytes of a flash write take 260 ms on a 38400 baud line; the
  // reply is one short frame.
  std::vector<std::uint8_t> payload = {0x05};
  payload.resize(1 + 250 * 4, 0);
  const auto start = Clock::now();
  ASSERT_EQ(line->Call(2, wire::kCallFlashWrite, payload, std::chrono::milliseconds(3000)), kOk);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(took.count(), 1000 * 10 * 1000 / 38400);
  EXPECT_EQ(service.Block(5).size(), 250u);
}

}  // namespace
