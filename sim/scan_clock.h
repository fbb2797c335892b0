#pragma once
// The machine program's clock in tolmek-sim: the wall-clock time that
// passed, times the --speed factor, handed to the machine in whole
// milliseconds step after step.
//
// One step accounts for at most kMaxStepScans scan periods of wall-clock
// time. A process that was frozen (SIGSTOP, a suspended PC, a debugger) or
// starved of the processor for longer loses the rest of that time, as a
// controller that was halted does not move meanwhile. Run in one step, the
// whole gap would move a jogged axis for all of it before the link could
// deliver the release that the operator sent in the meantime.
#include <chrono>
#include <cstdint>

#include "sim/machine_program.h"

namespace tolmek::sim {

inline constexpr std::uint32_t kMaxStepScans = 5;

class ScanClock {
 public:
  using Clock = std::chrono::steady_clock;

  ScanClock(double speed, Clock::time_point start) : speed_(speed), last_(start) {}

  // The simulated milliseconds to advance the machine by at now (0 while
  // less than one has gathered).
  std::uint32_t Step(Clock::time_point now);

  static constexpr Clock::duration kMaxStepWallTime = std::chrono::milliseconds(kMaxStepScans * kScanPeriodMs);

 private:
  double speed_;
  Clock::time_point last_;
  double pendingMs_ = 0.0;  // simulated time gathered, less than a millisecond
};

}  // namespace tolmek::sim
