/*
 * Finds when a partial frame's first byte arrived by counting fed bytes back from the end.
 */
#include "sim/endpoints/frame_clock.h"

namespace tolmek::sim {

void FrameClock::Fed(std::size_t size, Clock::time_point at) {
  if (size == 0) return;
  arrivals_.push_back(Arrival{fed_, at});
  fed_ += size;
}

void FrameClock::Settled(std::size_t buffered) {
  if (buffered == 0 || buffered > fed_) {
    pending_ = false;
    arrivals_.clear();
    return;
  }
  // With pieces at offsets 0 and 10, 16 bytes fed and 4 buffered, offset 12 takes the second
  // piece's time.
  const std::uint64_t offset = fed_ - buffered;
  if (pending_ && offset == start_) return;  // the same frame, still coming
  while (arrivals_.size() > 1 && arrivals_[1].offset <= offset) arrivals_.pop_front();
  start_ = offset;
  startedAt_ = arrivals_.empty() ? Clock::now() : arrivals_.front().at;
  pending_ = true;
}

// start_ may stay stale: Settled compares it only while pending_ is true.
void FrameClock::Reset() {
  fed_ = 0;
  pending_ = false;
  arrivals_.clear();
}

}  // namespace tolmek::sim
