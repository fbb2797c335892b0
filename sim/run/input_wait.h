#pragma once
// Waiting for inputs to be in place. Once an input has been missing for the
// not-in-place time, screen 12 shows it in register 41 until it arrives, the
// operator excludes it (bit 250: taken as present) or skips the wait (bit
// 251); then the screen shown before comes back.
#include <cstdint>
#include <vector>

#include "sim/run/machine_io.h"

namespace tolmek::sim::run {

class InputWait {
 public:
  enum class Result { kWaiting, kArrived, kSkipped };

  void Start(std::vector<int> inputs, std::uint32_t notInPlaceMs);
  Result Tick(MachineIo& io, std::uint32_t dtMs);
  // Ends the wait; leaves screen 12 when this wait put it up.
  void Cancel(MachineIo& io);
  bool Active() const { return active_; }
  bool Showing() const { return shown_; }

 private:
  int FirstMissing(const MachineIo& io) const;
  void Leave(MachineIo& io);

  bool active_ = false;
  std::vector<int> inputs_;
  std::vector<int> excluded_;
  std::uint32_t notInPlaceMs_ = 0;
  std::uint32_t waitedMs_ = 0;
  bool shown_ = false;
  int screenBefore_ = contract::kScreenRun;
  bool lastExclude_ = false;
  bool lastSkip_ = false;
};

}  // namespace tolmek::sim::run
