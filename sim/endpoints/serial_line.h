#pragma once
// The serial line end of the virtual controller on a pseudo-terminal: bytes
// in and out paced as a line of the given speed would carry them (10 bits a
// byte, both directions), replies queued and written without blocking, and
// resynchronisation after noise: a pause inside a frame ends that frame, and
// the search for the next start byte goes on in the bytes after its start.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/status.h"
#include "link/wire_codec.h"
#include "sim/endpoints/frame_clock.h"
#include "sim/endpoints/out_queue.h"
#include "sim/endpoints/pty_line.h"

namespace tolmek::sim {

// A pause this long with part of a frame read ends that frame. A real
// sender writes a frame in one go: the pauses inside it are the sending
// PC's scheduling and a USB adapter's packet timer (16 ms by default), and
// even at 1200 baud a byte takes only 8.3 ms. A noise byte that looks like
// the start of a long frame holds the decoder until this pause, and the
// request after it is found again only then; at 50 ms that answer still
// comes well inside a client's 1000 ms wait for a reply and before the
// operator program's next 600 ms poll, which a longer pause would not allow.
inline constexpr std::uint32_t kLineGapMs = 50;

class SerialLine {
 public:
  using Clock = std::chrono::steady_clock;
  using FrameHandler = std::function<void(const link::wire::Frame&)>;

  struct Options {
    std::uint32_t baud = 0;                          // 0: no pacing
    Clock::duration gap = std::chrono::milliseconds(kLineGapMs);  // a pause this long inside a frame ends it
    // A frame is given up when it is not whole this long, plus the time the
    // line takes to carry its length, after its first byte: a frame whose
    // bytes trickle in with pauses shorter than the gap ends all the same.
    Clock::duration frameBound = std::chrono::milliseconds(3000);
    std::size_t maxQueued = 1u << 20;                // unread replies beyond this are discarded
    // Each Service hands on at most this many requests, and no more once
    // those took turnBudget (at least one): the rest wait in the decoder for
    // the next turn, so that a flood on the line waits behind other links.
    std::uint32_t requestsPerTurn = 8;
    Clock::duration turnBudget = std::chrono::microseconds(2000);
  };

  SerialLine() = default;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  link::Status Open(const std::string& linkPath, const Options& options, std::string* error);
  void Close();
  bool open() const { return pty_.master() >= 0; }
  int fd() const { return pty_.master(); }
  const std::string& device() const { return pty_.device(); }

  // Poll events wanted now.
  short Events(Clock::time_point now) const;
  // When Service must run next without an event; Clock::time_point::max() for never.
  Clock::time_point NextDue() const;
  // Reads what arrived, hands the whole frames whose bytes the line has
  // carried to onFrame (at most one turn's budget of them), drops a partial
  // frame after a pause or past its time bound, and writes what the line
  // may carry now.
  void Service(Clock::time_point now, const FrameHandler& onFrame);
  // Queues a reply. A queue past its bound means nobody reads the line: the
  // unread bytes are discarded, as a line with no listener loses them.
  void Send(const std::uint8_t* data, std::size_t size);
  // Drops everything received but not yet served.
  void ResetInput();

  std::uint64_t discardedReplies() const { return discardedReplies_; }

 private:
  // One read's worth of bytes; the bytes themselves wait in held_.
  struct Chunk {
    Clock::time_point arrived;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  // Bytes read and not yet carried by the paced line.
  std::size_t Waiting() const { return held_.size() - heldStart_; }
  Clock::duration ByteTime() const;
  void Receive(Clock::time_point now);
  void Release(Clock::time_point now, const FrameHandler& onFrame);
  void Decode(const std::uint8_t* data, std::size_t size, Clock::time_point at, const FrameHandler& onFrame);
  // Hands the whole frames the decoder holds to onFrame, until the turn's
  // budget is spent (framesWaiting_ then tells that more may wait).
  void Drain(const FrameHandler& onFrame);
  bool TurnSpent() const;
  void Resynchronise(const FrameHandler& onFrame);
  // When the partial frame the decoder holds is given up at the latest.
  Clock::time_point FrameDue() const;
  // Gives up the partial frames that are past their bound, the next one
  // after each being judged by its own first byte.
  void GiveUpLateFrames(Clock::time_point now, const FrameHandler& onFrame);
  void Transmit(Clock::time_point now);

  PtyLine pty_;
  Options options_;
  link::wire::FrameDecoder decoder_{link::wire::Direction::kRequest};
  FrameClock frameClock_;                 // when the partial frame in the decoder began
  std::deque<Chunk> arrived_;             // read, not yet carried by the paced line
  std::vector<std::uint8_t> held_;        // the bytes of arrived_, from heldStart_ on
  std::size_t heldStart_ = 0;
  Clock::time_point rxLineFree_{};        // when the line has carried the last released byte
  Clock::time_point lastByte_{};          // when the last byte reached the decoder
  OutQueue out_{1u << 20};
  Clock::time_point txLineFree_{};
  std::uint64_t discardedReplies_ = 0;
  bool framesWaiting_ = false;            // the last turn ended on its budget
  std::uint32_t servedThisTurn_ = 0;
  Clock::time_point turnStart_{};
};

}  // namespace tolmek::sim
