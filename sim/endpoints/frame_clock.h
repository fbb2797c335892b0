#pragma once
// When the frame whose start a decoder holds began to arrive, so that a
// frame is held to a time bound counted from its first byte however its
// bytes trickle in. A pause timer that every byte restarts would let a peer
// that sends one byte now and then keep a frame, and its link, open for
// ever.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace tolmek::sim {

class FrameClock {
 public:
  using Clock = std::chrono::steady_clock;

  // size bytes that arrived at `at` go to the decoder.
  void Fed(std::size_t size, Clock::time_point at);
  // The decoder has given every whole frame it held and wants more bytes:
  // the last `buffered` bytes fed are the start of a frame still coming
  // (0: none).
  void Settled(std::size_t buffered);
  void Reset();

  bool pending() const { return pending_; }
  // When the first byte of that frame arrived.
  Clock::time_point started() const { return startedAt_; }

 private:
  struct Arrival {
    std::uint64_t offset;  // of its first byte, counted from the first byte fed
    Clock::time_point at;
  };
  std::uint64_t fed_ = 0;
  bool pending_ = false;
  std::uint64_t start_ = 0;  // the offset of the pending frame's first byte
  Clock::time_point startedAt_{};
  // The pieces fed from the one that holds the pending frame's first byte
  // on: a frame given up on a serial line may be followed by one that began
  // in a later piece.
  std::deque<Arrival> arrivals_;
};

}  // namespace tolmek::sim
