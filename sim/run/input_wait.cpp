/*
 * Holds a step or a reset back until a list of inputs is on, and brings in the operator when that
 * takes too long. Start arms the wait and Tick must then be called with the elapsed time until it
 * stops returning kWaiting; Leave is the common way out that restores the screen.
 */
#include "sim/run/input_wait.h"

#include <algorithm>

namespace tolmek::sim::run {

void InputWait::Start(std::vector<int> inputs, std::uint32_t notInPlaceMs) {
  active_ = true;
  inputs_ = std::move(inputs);
  excluded_.clear();
  notInPlaceMs_ = notInPlaceMs;
  waitedMs_ = 0;
  shown_ = false;
}

// Goes by list order, so the operator sees one input at a time. An exclusion lasts until the next
// Start.
int InputWait::FirstMissing(const MachineIo& io) const {
  for (int n : inputs_) {
    if (Input(io, n)) continue;
    if (std::find(excluded_.begin(), excluded_.end(), n) != excluded_.end()) continue;
    return n;
  }
  return -1;
}

void InputWait::Leave(MachineIo& io) {
  // If something else has changed the screen meanwhile, that screen stays.
  if (shown_ && Screen(io) == contract::kScreenInputWait) SetScreen(io, screenBefore_);
  shown_ = false;
  active_ = false;
}

InputWait::Result InputWait::Tick(MachineIo& io, std::uint32_t dtMs) {
  if (!active_) return Result::kArrived;
  // The operator's buttons act on their press: a bit already held when the
  // screen came up does not count until it is pressed again.
  const bool exclude = io.Bit(contract::kBitInputExclude);
  const bool skip = io.Bit(contract::kBitInputSkip);
  const bool excludePressed = shown_ && exclude && !lastExclude_;
  const bool skipPressed = shown_ && skip && !lastSkip_;
  // Updated even while the screen is hidden, so that a button already held is known when it comes
  // up.
  lastExclude_ = exclude;
  lastSkip_ = skip;

  int missing = FirstMissing(io);
  if (missing >= 0 && skipPressed) {
    Leave(io);
    return Result::kSkipped;
  }
  if (missing >= 0 && excludePressed) {
    excluded_.push_back(missing);
    missing = FirstMissing(io);
  }
  if (missing < 0) {
    Leave(io);
    return Result::kArrived;
  }
  if (!shown_) {
    // The time is not restarted when a different input becomes the missing one. With ticks of 10
    // ms and a limit of 30 ms, the screen appears on the third tick; a limit of 0 shows it on the
    // first.
    waitedMs_ += dtMs;
    if (waitedMs_ < notInPlaceMs_) return Result::kWaiting;
    shown_ = true;
    // Never remembers the wait screen itself, since Leave would then return to it.
    screenBefore_ = Screen(io) == contract::kScreenInputWait ? contract::kScreenRun : Screen(io);
    SetScreen(io, contract::kScreenInputWait);
  }
  io.SetRegister(contract::kRegMissingInput, static_cast<std::uint16_t>(missing));
  return Result::kWaiting;
}

void InputWait::Cancel(MachineIo& io) {
  if (active_) Leave(io);
}

}  // namespace tolmek::sim::run
