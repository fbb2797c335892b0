#include "link/wire_connection.h"

#include "link/wire_replies.h"

#include <termios.h>
#include <unistd.h>

namespace tolmek::link {

using transport::Clock;

WireConnection::WireConnection(int fd, bool socket, std::uint32_t baud) : fd_(fd), socket_(socket), baud_(baud) {}

WireConnection::~WireConnection() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint32_t WireConnection::LineTimeMs(std::size_t bytes) const {
  if (socket_ || baud_ == 0) return 0;
  const std::uint64_t ms = (static_cast<std::uint64_t>(bytes) * 10 * 1000 + baud_ - 1) / baud_;
  return static_cast<std::uint32_t>(2 * ms);
}

wire::FrameEncoder& WireConnection::Begin(wire::Call call) {
  pendingId_ = nextId_++;
  encoder_.BeginRequest(pendingId_, call);
  return encoder_;
}

void WireConnection::Discard() {
  decoder_.Reset();
  if (!socket_) ::tcflush(fd_, TCIFLUSH);
}

Status WireConnection::Transmit(Clock::time_point deadline) {
  if (broken_) return ERR_LINK_CLOSED;
  const Status finished = encoder_.Finish();
  if (finished != kOk) return finished;
  // On a serial line a call that failed may have left half a frame or noise
  // in the decoder; start the next call from a clean line.
  if (resync_) {
    Discard();
    resync_ = false;
  }
  const Status status = transport::WriteAll(fd_, socket_, encoder_.data(), encoder_.size(), deadline);
  if (status == ERR_LINK_CLOSED || status == ERR_IO) broken_ = true;
  // A write that ran out of time leaves half a frame on a TCP stream: the
  // peer can no longer find the frame boundaries.
  if (status == ERR_TIMEOUT && socket_) broken_ = true;
  return status;
}

Status WireConnection::Send(std::uint32_t timeoutMs) {
  return Transmit(Clock::now() + std::chrono::milliseconds(timeoutMs));
}

Status WireConnection::Call(std::uint32_t timeoutMs, wire::Frame* reply) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const Status status = Transmit(deadline);
  if (status != kOk) return status;
  return AwaitReply(pendingId_, deadline, reply);
}

Status WireConnection::SendRequest(Clock::time_point deadline, std::uint8_t* id) {
  *id = pendingId_;
  return Transmit(deadline);
}

Status WireConnection::AwaitReply(std::uint8_t id, Clock::time_point deadline, wire::Frame* reply) {
  if (broken_) return ERR_LINK_CLOSED;
  for (;;) {
    wire::Frame frame;
    const wire::DecodeResult result = decoder_.Next(&frame);
    if (result == wire::DecodeResult::kFrame) {
      if (frame.id == id) {
        *reply = frame;
        return kOk;
      }
      continue;  // the answer to an earlier call that timed out
    }
    if (result == wire::DecodeResult::kBadFrame) {
      if (socket_) {
        // A TCP stream does not lose or garble bytes: the peer is not
        // speaking this protocol. Nothing later on it can be trusted.
        broken_ = true;
        return ERR_BAD_REPLY;
      }
      continue;  // line noise: the decoder resynchronises
    }
    std::size_t got = 0;
    const Status status = transport::ReadSome(fd_, socket_, readBuffer_.data(), readBuffer_.size(), deadline, &got);
    if (status != kOk) {
      if (status == ERR_LINK_CLOSED || status == ERR_IO) broken_ = true;
      if (status == ERR_TIMEOUT && !socket_) resync_ = true;
      return status;
    }
    decoder_.Feed(readBuffer_.data(), got);
  }
}

Status WireConnection::Hello(std::uint32_t timeoutMs, std::uint32_t features) {
  wire::FrameEncoder& e = Begin(wire::kCallHello);
  const std::uint8_t hello[3] = {wire::kHelloMagic0, wire::kHelloMagic1, wire::kProtocolVersion};
  e.PutBytes(hello, sizeof hello);
  if (features != 0) e.PutVarint(features);
  wire::Frame reply;
  const Status status = Call(timeoutMs, &reply);
  if (status != kOk) return status;
  return wire::ReadHelloReply(reply, features, &features_);
}

}  // namespace tolmek::link
