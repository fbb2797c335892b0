#pragma once
// A relay that forwards one TCP connection to the controller's port and
// counts the bytes each way: what a tick puts on the wire, which is what a
// serial line would carry.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace tolmek::relay {

inline constexpr double kSerialBytesPerSecond = 38400.0 / 10.0;  // 10 bits a byte

// Forwards one TCP connection to the controller's port and counts the bytes
// each way.
class CountingRelay {
 public:
  explicit CountingRelay(std::uint16_t targetPort) : targetPort_(targetPort) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 1);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~CountingRelay() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::uint16_t port() const { return port_; }
  std::uint64_t toController() const { return up_; }
  std::uint64_t fromController() const { return down_; }

 private:
  void Run() {
    pollfd wait{listener_, POLLIN, 0};
    while (!stop_ && poll(&wait, 1, 50) <= 0) {
    }
    if (stop_) return;
    const int client = accept(listener_, nullptr, nullptr);
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(targetPort_);
    connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    char buffer[65536];
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stop_) {
      if (poll(fds, 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          stop_ = true;
          break;
        }
        send(fds[1 - i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        (i == 0 ? up_ : down_) += static_cast<std::uint64_t>(n);
      }
    }
    close(client);
    close(server);
  }

  std::uint16_t targetPort_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> up_{0};
  std::atomic<std::uint64_t> down_{0};
};

}  // namespace tolmek::relay
