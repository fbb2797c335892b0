/*
 * Turns steady-clock readings into whole simulated milliseconds, carrying the fraction over.
 */
#include "sim/scan_clock.h"

#include <algorithm>
#include <cmath>

namespace tolmek::sim {

std::uint32_t ScanClock::Step(Clock::time_point now) {
  const Clock::duration passed = std::clamp(now - last_, Clock::duration::zero(), kMaxStepWallTime);
  last_ = now;
  pendingMs_ += std::chrono::duration<double, std::milli>(passed).count() * speed_;
  const double whole = std::floor(pendingMs_);
  // At speed 0.5, 3 ms gathers 1.5: 1 returned, 0.5 kept.
  pendingMs_ -= whole;
  return static_cast<std::uint32_t>(whole);
}

}  // namespace tolmek::sim
