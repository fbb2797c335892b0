/*
 * Turns address text and port numbers into open, non-blocking descriptors and moves bytes over
 * them under a deadline. A TCP link goes through ParseEthAddress and ConnectTcp, a serial one
 * through ComDevicePath and OpenSerial; WriteAll and ReadSome then serve both, told apart by the
 * socket flag. Waiting is left to poll, given what MillisecondsLeft says remains, so a retry does
 * not lengthen a wait. An open that fails closes its descriptor and leaves *fd untouched; after
 * success the caller owns it.
 */
#include "link/transport_posix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolmek::link::transport {

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // poll takes a negative timeout as "wait forever", so a deadline already past must give 0. The
  // count is truncated: with 0.9 ms left this also returns 0.
  if (left <= 0) return 0;
  // The cap, about eleven and a half days, keeps the cast to int in range for distant deadlines.
  if (left > 1000000000) return 1000000000;
  return static_cast<int>(left);
}

namespace {

// Reads a decimal number of 1 to maxDigits digits; advances p.
bool ReadDecimal(const char*& p, int maxDigits, std::uint32_t* value) {
  std::uint32_t v = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    // Counted before the digit is added, so the callers' limits of 3 and 5 keep v at 99999 or
    // less, far from wrapping. "0192" with maxDigits 3 fails at its fourth digit, although its
    // value would fit.
    if (++digits > maxDigits) return false;
    v = v * 10 + static_cast<std::uint32_t>(*p - '0');
    ++p;
  }
  if (digits == 0) return false;
  *value = v;
  return true;
}

}  // namespace

// ip and port are written only after the whole text has passed, so a failed parse leaves the
// caller's values as they were.
Status ParseEthAddress(const char* text, std::uint16_t defaultPort, std::uint32_t* ip, std::uint16_t* port) {
  if (text == nullptr) return ERR_BAD_ADDRESS;
  const char* p = text;
  std::uint32_t result = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t part = 0;
    if (!ReadDecimal(p, 3, &part) || part > 255) return ERR_BAD_ADDRESS;
    result = (result << 8) | part;
    if (i < 3) {
      if (*p != '.') return ERR_BAD_ADDRESS;
      ++p;
    }
  }
  std::uint32_t portValue = defaultPort;
  if (*p == ':') {
    ++p;
    // Five digits reach 99999, hence the separate upper limit. A colon with nothing after it fails
    // in ReadDecimal rather than falling back to the default port.
    if (!ReadDecimal(p, 5, &portValue) || portValue == 0 || portValue > 65535) return ERR_BAD_ADDRESS;
  }
  if (*p != '\0') return ERR_BAD_ADDRESS;
  *ip = result;
  *port = static_cast<std::uint16_t>(portValue);
  return kOk;
}

std::string FormatIpv4(std::uint32_t ip) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
  return text;
}

Status ConnectTcp(std::uint32_t ip, std::uint16_t port, std::uint32_t timeoutMs, int* fd) {
  // Taken once before the connect, so that a poll restarted by a signal gets only the time still
  // left.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return ERR_IO;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(ip);
  int rc = ::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  if (rc != 0 && errno != EINPROGRESS) {
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(s);
    return err == ECONNREFUSED ? ERR_REFUSED : ERR_IO;
  }
  if (rc != 0) {
    pollfd pfd{s, POLLOUT, 0};
    for (;;) {
      rc = ::poll(&pfd, 1, MillisecondsLeft(deadline));
      if (rc < 0 && errno == EINTR) continue;
      break;
    }
    if (rc <= 0) {
      ::close(s);
      return ERR_TIMEOUT;
    }
    // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      ::close(s);
      // Failures other than a timeout, an unreachable host for example, count as refused at this
      // stage.
      return err == ECONNREFUSED ? ERR_REFUSED : (err == ETIMEDOUT ? ERR_TIMEOUT : ERR_REFUSED);
    }
  }
  // Without TCP_NODELAY a small write can be held back until earlier data is acknowledged, which
  // would eat into the wait for a reply.
  const int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  *fd = s;
  return kOk;
}

namespace {

// B0 marks a rate that is not offered. CheckLineSettings refuses it, which also keeps OpenSerial
// from setting B0, the termios request to hang up.
speed_t BaudConstant(std::uint32_t baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

}  // namespace

Status CheckLineSettings(const LineSettings& s) {
  if (BaudConstant(s.baud) == B0) return ERR_BAD_ARGUMENT;
  if (s.dataBits < 5 || s.dataBits > 8) return ERR_BAD_ARGUMENT;
  if (s.parity > 2) return ERR_BAD_ARGUMENT;
  // One stop bit is written as 0, so a literal 1 is refused.
  if (s.stopBits != 0 && s.stopBits != 2) return ERR_BAD_ARGUMENT;
  return kOk;
}

namespace {

constexpr const char* kComPatternVariable = "TOLMEK_COM_PATTERN";

// Exactly one %d and otherwise only "%%", so that formatting the pattern
// with the port number is safe. Empty when it is, else what is wrong.
std::string PatternProblem(const char* pattern) {
  int conversions = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      // Stepping over the second '%' makes "%%d" a literal '%' followed by the letter d, not a
      // conversion.
      ++p;
    } else if (p[1] == 'd') {
      ++conversions;
      ++p;
    } else {
      // Positions count from 1: in "/dev/x%s" the '%' is byte 7. A '%' at the end gets its own
      // wording because the two-character quote would take in the terminator.
      const std::string what = p[1] == '\0' ? std::string("a % at its end")
                                             : "\"" + std::string(p, p + 2) + "\" at byte " +
                                                   std::to_string(p - pattern + 1);
      return std::string(kComPatternVariable) + "=\"" + pattern + "\" holds " + what +
             ": a % may only begin the %d that receives the COM number n, or %% for a %";
    }
  }
  if (conversions == 1) return {};
  return std::string(kComPatternVariable) + "=\"" + pattern + "\" holds " +
         (conversions == 0 ? std::string("no %d") : std::to_string(conversions) + " %d") +
         ": it needs exactly one, which receives the COM number n (for example /run/tolmek/com%d)";
}

}  // namespace

std::string ComPatternProblem() {
  const char* pattern = std::getenv(kComPatternVariable);
  if (pattern == nullptr || pattern[0] == '\0') return {};
  return PatternProblem(pattern);
}

Status ComDevicePath(std::uint32_t port, std::string* path) {
  // Port 1 maps to ttyS0; port 0 would wrap around in port - 1.
  if (port == 0) return ERR_BAD_ARGUMENT;
  const char* pattern = std::getenv(kComPatternVariable);
  if (pattern == nullptr || pattern[0] == '\0') {
    *path = "/dev/ttyS" + std::to_string(port - 1);
    return kOk;
  }
  // Has to come before snprintf, which gets a single int: any other conversion in the pattern
  // would read an argument that was not passed.
  if (!PatternProblem(pattern).empty()) return ERR_BAD_ARGUMENT;
  char text[4096];
  const int n = std::snprintf(text, sizeof text, pattern, static_cast<int>(port));
  // snprintf returns the length the full text needs, so 4096 or more means a cut path, which could
  // name another device.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return ERR_BAD_ARGUMENT;
  *path = text;
  return kOk;
}

// The settings are checked before the open, so bad ones never touch the device.
Status OpenSerial(const std::string& path, const LineSettings& settings, int* fd) {
  const Status check = CheckLineSettings(settings);
  if (check != kOk) return check;
  // O_NOCTTY keeps the device from becoming the process's controlling terminal; O_NONBLOCK also
  // keeps the open from waiting for a carrier.
  const int f = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (f < 0) return ERR_REFUSED;
  termios tio{};
  if (::tcgetattr(f, &tio) != 0) {
    ::close(f);
    return ERR_REFUSED;  // not a terminal
  }
  ::cfmakeraw(&tio);
  // cfmakeraw leaves stop bits and flow control as the last user set them, and it sets CS8. The
  // size bits must be cleared before a new size is ORed in, or CS7 on top of CS8 would still mean
  // 8 bits.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
  }
  if (settings.parity == 1) tio.c_cflag |= PARENB | PARODD;
  if (settings.parity == 2) tio.c_cflag |= PARENB;
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
  // the receiver on.
  tio.c_cflag |= CREAD | CLOCAL;
  // With both at 0 a read returns at once, even with no bytes. ReadSome counts on this and does
  // its waiting in poll.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  const speed_t speed = BaudConstant(settings.baud);
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(f, TCSANOW, &tio) != 0) {
    ::close(f);
    return ERR_IO;
  }
  // Stale replies waiting on the line are dropped. What is waiting to go out
  // is not: on a pseudo-terminal that is what the line's previous user wrote
  // just before closing it, not yet taken by the far end.
  ::tcflush(f, TCIFLUSH);
  *fd = f;
  return kOk;
}

// The deadline is looked at only when the descriptor takes no more bytes. After a failure part of
// the data may already be out, and how much is not reported.
Status WriteAll(int fd, bool socket, const std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = socket ? ::send(fd, data + done, size - done, MSG_NOSIGNAL)
                             : ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd, POLLOUT, 0};
      const int left = MillisecondsLeft(deadline);
      if (left == 0) return ERR_TIMEOUT;
      const int rc = ::poll(&pfd, 1, left);
      if (rc == 0) return ERR_TIMEOUT;
      if (rc < 0 && errno != EINTR) return ERR_IO;
      // If POLLOUT is set as well, the loop writes again and lets errno name the failure.
      if (rc > 0 && (pfd.revents & (POLLERR | POLLHUP)) && !(pfd.revents & POLLOUT)) return ERR_LINK_CLOSED;
      continue;
    }
    // EIO is what a terminal gives after a hang-up, so it counts as a closed link.
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET || errno == EIO || errno == ENOTCONN)) return ERR_LINK_CLOSED;
    return ERR_IO;
  }
  return kOk;
}

// Reads before looking at the clock, so bytes already waiting are returned even when the deadline
// has passed.
Status ReadSome(int fd, bool socket, std::uint8_t* data, std::size_t size, Clock::time_point deadline, std::size_t* got) {
  *got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n > 0) {
      *got = static_cast<std::size_t>(n);
      return kOk;
    }
    if (n == 0) {
      // A socket at end of stream; a serial device in raw mode with VMIN 0
      // also reads 0 when nothing is there, so wait as for EAGAIN on those.
      if (socket) return ERR_LINK_CLOSED;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == ECONNRESET || errno == EIO) {
      return ERR_LINK_CLOSED;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return ERR_IO;
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return ERR_TIMEOUT;
    pollfd pfd{fd, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, left);
    if (rc == 0) return ERR_TIMEOUT;
    if (rc < 0 && errno != EINTR) return ERR_IO;
    if (rc > 0 && (pfd.revents & POLLNVAL)) return ERR_IO;
    // A hang-up with POLLIN still set leaves bytes to fetch; the loop reads those first and
    // reports the close afterwards.
    if (rc > 0 && (pfd.revents & POLLHUP) && !(pfd.revents & POLLIN)) return ERR_LINK_CLOSED;
  }
}

}  // namespace tolmek::link::transport
