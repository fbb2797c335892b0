#pragma once
// One open link of the wire client: a TCP socket or a serial device, with the
// request ids, the frame encoder and decoder and the bounded waits.
#include <array>
#include <cstdint>
#include <vector>

#include "link/status.h"
#include "link/transport_posix.h"
#include "link/wire_codec.h"

namespace tolmek::link {

class WireConnection {
 public:
  // Takes ownership of fd. baud: the serial line speed (for transfer time
  // allowances), 0 on TCP.
  WireConnection(int fd, bool socket, std::uint32_t baud);
  ~WireConnection();
  WireConnection(const WireConnection&) = delete;
  WireConnection& operator=(const WireConnection&) = delete;

  // The version handshake; ERR_VERSION when the peer speaks another version.
  // Offers the features; the peer's answer says which of them it speaks.
  Status Hello(std::uint32_t timeoutMs, std::uint32_t features);
  bool Speaks(std::uint32_t feature) const { return (features_ & feature) != 0; }
  // A buffer for packing a payload before it goes into the frame.
  std::vector<std::uint8_t>& scratch() { return scratch_; }

  // Starts the next request and returns the encoder for its payload.
  wire::FrameEncoder& Begin(wire::Call call);
  // Sends the request begun last and waits for the reply carrying its id;
  // replies with other ids (answers to calls that timed out) are dropped.
  Status Call(std::uint32_t timeoutMs, wire::Frame* reply);
  // Sends the request begun last; no reply is expected.
  Status Send(std::uint32_t timeoutMs);

  // For several requests in flight: sends the request begun last and gives
  // its id, without waiting for the reply ...
  Status SendRequest(transport::Clock::time_point deadline, std::uint8_t* id);
  // ... and waits for the reply carrying the id. Replies with other ids are
  // dropped, as in Call. The reply stays valid until the next wait.
  Status AwaitReply(std::uint8_t id, transport::Clock::time_point deadline, wire::Frame* reply);

  // Extra milliseconds a transfer of this many bytes takes on the line
  // (0 on TCP): 10 bits a byte at the line speed, doubled for margin.
  std::uint32_t LineTimeMs(std::size_t bytes) const;
  bool broken() const { return broken_; }
  bool serial() const { return !socket_; }

 private:
  Status Transmit(transport::Clock::time_point deadline);
  void Discard();  // drops whatever a serial line has buffered after a failure

  int fd_;
  bool socket_;
  std::uint32_t baud_;
  bool broken_ = false;
  bool resync_ = false;
  std::uint8_t nextId_ = 0;
  std::uint8_t pendingId_ = 0;
  std::uint32_t features_ = 0;
  std::vector<std::uint8_t> scratch_;
  wire::FrameEncoder encoder_;
  wire::FrameDecoder decoder_{wire::Direction::kReply};
  std::array<std::uint8_t, 16384> readBuffer_{};
};

}  // namespace tolmek::link
