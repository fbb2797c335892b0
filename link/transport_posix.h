#pragma once
// Byte transports of the wire client: TCP sockets and serial devices, with
// bounded waits. No call here raises SIGPIPE or waits without a deadline.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/status.h"

namespace tolmek::link::transport {

using Clock = std::chrono::steady_clock;

// "A.B.C.D" or "A.B.C.D:PORT" (port 1 to 65535; the default when absent).
// Anything else (names, blanks, missing parts, leading zeros beyond one digit
// are accepted as decimal) gives ERR_BAD_ADDRESS. ip is in host byte order.
Status ParseEthAddress(const char* text, std::uint16_t defaultPort, std::uint32_t* ip, std::uint16_t* port);
std::string FormatIpv4(std::uint32_t ip);

// Connects within timeoutMs; sets TCP_NODELAY. ERR_REFUSED when the peer
// refuses, ERR_TIMEOUT when it does not answer in time.
Status ConnectTcp(std::uint32_t ip, std::uint16_t port, std::uint32_t timeoutMs, int* fd);

struct LineSettings {
  std::uint32_t baud = 38400;
  std::uint32_t dataBits = 8;
  std::uint32_t parity = 0;    // 0 none, 1 odd, 2 even
  std::uint32_t stopBits = 0;  // 0 one stop bit, 2 two stop bits
};
// ERR_BAD_ARGUMENT for settings the line cannot take.
Status CheckLineSettings(const LineSettings& settings);

// The device of serial port n: TOLMEK_COM_PATTERN (a printf pattern whose
// one %d receives n; "%%" is a '%'; no other conversion) or /dev/ttyS<n-1>.
// Port 0 or a broken pattern gives ERR_BAD_ARGUMENT.
Status ComDevicePath(std::uint32_t port, std::string* path);

// What is wrong with TOLMEK_COM_PATTERN, in a sentence that names the
// variable and what it needs; empty when it is unset, empty or sound.
std::string ComPatternProblem();

// Opens a serial device in raw mode with the settings, non-blocking, input
// and output queues flushed. ERR_REFUSED when it cannot be opened.
Status OpenSerial(const std::string& path, const LineSettings& settings, int* fd);

// Writes everything before the deadline (send with MSG_NOSIGNAL on sockets).
Status WriteAll(int fd, bool socket, const std::uint8_t* data, std::size_t size, Clock::time_point deadline);
// Reads what is there, waiting until the deadline for the first byte.
// Returns the byte count in *got; ERR_TIMEOUT, ERR_LINK_CLOSED or ERR_IO.
Status ReadSome(int fd, bool socket, std::uint8_t* data, std::size_t size, Clock::time_point deadline, std::size_t* got);

int MillisecondsLeft(Clock::time_point deadline);

}  // namespace tolmek::link::transport
