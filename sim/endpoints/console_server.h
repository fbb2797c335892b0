#pragma once
// Where console lines come from: the terminal on standard input and the
// clients of the control socket. Every peer's answers wait in a queue of
// their own and are written only as the peer takes them, so a client that
// sends and never reads cannot stop the console or the machine clock; one
// whose queue passes its bound is closed.
#include <poll.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/endpoints/out_queue.h"

namespace tolmek::sim {

class ConsoleServer {
 public:
  using Answer = std::function<std::string(std::string_view line)>;
  static constexpr std::size_t kMaxLine = 65536;
  static constexpr std::size_t kMaxQueued = 65536;
  static constexpr std::size_t kMaxClients = 8;

  explicit ConsoleServer(Answer answer) : answer_(std::move(answer)) {}
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  // Listens on a Unix socket at path (an old socket there is replaced).
  bool Listen(const std::string& path);
  // Serves lines read from in, answered on out (the terminal).
  void AddTerminal(int in, int out);
  // Waits up to timeoutMs for input, then serves what came and writes
  // what the peers take. Never waits on a peer.
  void Serve(int timeoutMs);

  std::size_t peers() const { return peers_.size(); }

 private:
  struct Peer {
    Peer(int i, int o, bool s) : in(i), out(o), socket(s), queue(kMaxQueued) {}
    int in;
    int out;
    bool socket;
    std::string pending;
    OutQueue queue;
    bool closing = false;
  };
  void AcceptClient();
  bool Read(Peer& peer);
  void ClosePeer(Peer& peer);

  Answer answer_;
  int listenFd_ = -1;
  std::string path_;
  std::vector<std::unique_ptr<Peer>> peers_;
  std::vector<pollfd> fds_;  // the poll set, built anew on every Serve in the same storage
};

}  // namespace tolmek::sim
