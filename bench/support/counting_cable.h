#pragma once
// The serial cable of the benchmarks: a pseudo-terminal of its own whose far
// end the client opens as its COM port, forwarding to and from the virtual
// controller's line and counting the bytes each way, so that every byte on
// the line is seen.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace tolmek::relay {

class CountingCable {
 public:
  // controllerDevice: the virtual controller's line (its --pty); linkPath:
  // where the client's end appears (a COM port through TOLMEK_COM_PATTERN).
  CountingCable(const std::string& controllerDevice, const std::string& linkPath) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) Die("openpty");
    Raw(slave_);
    std::filesystem::create_symlink(::ttyname(slave_), linkPath);
    far_ = ::open(controllerDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (far_ < 0) Die("open " + controllerDevice);
    Raw(far_);
    thread_ = std::thread([this] { Run(); });
  }
  ~CountingCable() {
    stop_ = true;
    thread_.join();
    ::close(far_);
    ::close(master_);
    ::close(slave_);
  }
  CountingCable(const CountingCable&) = delete;
  CountingCable& operator=(const CountingCable&) = delete;

  std::uint64_t toController() const { return up_; }
  std::uint64_t fromController() const { return down_; }
  std::uint64_t bytes() const { return up_ + down_; }

 private:
  [[noreturn]] static void Die(const std::string& what) {
    std::fprintf(stderr, "cable: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
  }
  static void Raw(int fd) {
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B38400);
    ::cfsetospeed(&t, B38400);
    ::tcsetattr(fd, TCSANOW, &t);
  }
  static void WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<std::size_t>(w);
      } else {
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 10);
      }
    }
  }
  void Run() {
    std::uint8_t buffer[4096];
    pollfd fds[2] = {{master_, POLLIN, 0}, {far_, POLLIN, 0}};
    while (!stop_) {
      if (::poll(fds, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if ((fds[i].revents & POLLIN) == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) continue;
        // Counted before it is passed on, so that an answer the client has
        // read is always counted already.
        (i == 0 ? up_ : down_) += static_cast<std::uint64_t>(n);
        WriteAll(fds[1 - i].fd, buffer, static_cast<std::size_t>(n));
      }
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int far_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> up_{0};
  std::atomic<std::uint64_t> down_{0};
  std::thread thread_;
};

}  // namespace tolmek::relay
