/*
 * Runs a line-by-line question and answer loop for socket clients and a terminal on the caller's
 * thread. Each Serve call polls, then takes the peers in turn: it reads, passes whole lines to the
 * answer callback, queues the replies and writes what it may. Only after that does it accept new
 * clients and remove closed peers. A closed peer is marked by a negative descriptor and stays in
 * the list until then, so indexes hold during the pass.
 */
#include "sim/endpoints/console_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolmek::sim {

ConsoleServer::~ConsoleServer() {
  for (auto& p : peers_) ClosePeer(*p);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
}

bool ConsoleServer::Listen(const std::string& path) {
  sockaddr_un addr{};
  // The path needs room for its terminating zero, which the copy below includes, hence >= and not
  // >.
  if (path.size() >= sizeof addr.sun_path) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return false;
  }
  // Set only once listening works, so after a failure the destructor neither closes nor unlinks
  // anything.
  listenFd_ = fd;
  path_ = path;
  return true;
}

void ConsoleServer::AddTerminal(int in, int out) { peers_.push_back(std::make_unique<Peer>(in, out, false)); }

void ConsoleServer::AcceptClient() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // With the terminal in the list this leaves room for eight clients. Peers closed earlier in
    // the same Serve pass still count.
    if (peers_.size() >= kMaxClients + 1) {
      ::close(fd);
      continue;
    }
    peers_.push_back(std::make_unique<Peer>(fd, fd, true));
  }
}

// The terminal's descriptors are left open, as they belong to the caller. A socket has one
// descriptor for both directions, so one close is enough.
void ConsoleServer::ClosePeer(Peer& peer) {
  if (peer.socket && peer.in >= 0) ::close(peer.in);
  peer.in = peer.out = -1;
}

// Reads what is there and answers each whole line; false when the peer is
// to be closed.
bool ConsoleServer::Read(Peer& peer) {
  char buffer[4096];
  const ssize_t n = ::read(peer.in, buffer, sizeof buffer);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) {
    // The peer sent all it will; what it is owed still goes out.
    peer.closing = true;
    return true;
  }
  peer.pending.append(buffer, static_cast<std::size_t>(n));
  std::size_t begin = 0;
  std::size_t nl = 0;
  // With "a\nb\nc" pending, two lines are answered and "c" waits for more input. The view points
  // into pending, so the erase must come after the loop.
  while ((nl = peer.pending.find('\n', begin)) != std::string::npos) {
    const std::string reply = answer_(std::string_view(peer.pending).substr(begin, nl - begin)) + "\n";
    begin = nl + 1;
    if (!peer.queue.Append(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size())) {
      // Answers pile up unread. A client is closed; the terminal loses them.
      if (peer.socket) return false;
      peer.queue.Clear();
    }
  }
  peer.pending.erase(0, begin);
  return peer.pending.size() <= kMaxLine;  // no line end in sight
}

void ConsoleServer::Serve(int timeoutMs) {
  std::vector<pollfd>& fds = fds_;
  fds.clear();
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  // A socket takes one poll entry, a terminal with separate descriptors two. With a listener, that
  // terminal and a client, the entries are 0, then 1 and 2, then 3.
  const std::size_t first = fds.size();
  for (const auto& p : peers_) {
    // The terminal's output is written only when it says it takes more.
    const short out = p->queue.empty() ? 0 : POLLOUT;
    if (p->in == p->out) {
      fds.push_back({p->in, static_cast<short>((p->closing ? 0 : POLLIN) | out), 0});
    } else {
      fds.push_back({p->in, static_cast<short>(p->closing ? 0 : POLLIN), 0});
      fds.push_back({p->out, out, 0});
    }
  }
  ::poll(fds.data(), fds.size(), timeoutMs);
  const std::size_t known = peers_.size();
  std::size_t k = first;
  for (std::size_t i = 0; i < known; ++i) {
    Peer& p = *peers_[i];
    const short inEvents = fds[k].revents;
    const short outEvents = p.in == p.out ? fds[k].revents : fds[k + 1].revents;
    // Step on before ClosePeer can run: it makes in and out equal, which would hide a second
    // entry.
    k += p.in == p.out ? 1 : 2;
    bool keep = true;
    if (inEvents & (POLLIN | POLLHUP | POLLERR)) keep = Read(p);
    // A socket gets its answer in the same pass; the terminal waits for a poll that reports
    // POLLOUT.
    if (keep && !p.queue.empty() && (p.socket || (outEvents & POLLOUT))) {
      keep = p.queue.Flush(p.out, p.socket, p.socket ? static_cast<std::size_t>(-1) : 512) == link::kOk;
    }
    if ((inEvents & POLLNVAL) || (outEvents & (POLLERR | POLLNVAL))) keep = false;
    if (keep && p.closing && p.queue.empty()) keep = false;
    if (!keep) ClosePeer(p);
  }
  if (listenFd_ >= 0 && (fds[0].revents & POLLIN)) AcceptClient();
  std::erase_if(peers_, [](const std::unique_ptr<Peer>& p) { return p->in < 0; });
}

}  // namespace tolmek::sim
