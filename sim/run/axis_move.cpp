/*
 * Works out axis speeds, checks targets against the soft limits and moves several axes so that
 * they arrive together. Start records where the axes stand and takes the slowest axis's time as
 * the duration; Tick then places each moving axis at the same fraction of its way. The limits are
 * not checked by the move itself, so a caller that wants them kept calls CheckSoftLimits before
 * Start.
 */
#include "sim/run/axis_move.h"
#include "text/number.h"

#include <algorithm>
#include <cmath>

namespace tolmek::sim::run {

float AxisSpeedAtPercent(const MachineSettings& settings, int axis, float percent) {
  const float rpm = settings.maxSpeed[static_cast<std::size_t>(axis)];
  float full = 0.0f;
  if (axis == kAxisU) {
    full = rpm * 6.0f;  // r/min to degrees/s
  } else {
    const float lead = settings.lead[static_cast<std::size_t>(axis)];
    // A lead of 5 at 3000 r/min gives 250 a second. A lead of zero or less counts as 1, which
    // keeps the axis from standing still.
    full = rpm * (lead > 0.0f ? lead : 1.0f) / 60.0f;
  }
  // The lower bound keeps a percentage of 0 from giving a speed of 0.
  return std::max(kMinAxisSpeed, full * percent / 100.0f);
}

float ReferenceSpeedAtPercent(float referenceSpeed, float percent) {
  return std::max(kMinAxisSpeed, referenceSpeed * percent / 100.0f);
}

Fault CheckSoftLimits(const MachineSettings& settings, AxisSet axes, const AxisValues& target) {
  for (int a = 0; a < kMaxAxes; ++a) {
    const auto i = static_cast<std::size_t>(a);
    // Axis U, axes not configured, axes outside the move and axes with their limit switched off
    // are passed over. The first axis found beyond a limit decides the fault; a target exactly on
    // a limit is allowed.
    if (a == kAxisU || a >= settings.axisCount || (axes & AxisBit(a)) == 0 || !settings.softLimitOn[i]) continue;
    if (target[i] > settings.softLimitPlus[i]) {
      return Fault{static_cast<std::uint16_t>(contract::kAlarmSoftLimitPlusFirst + a), 0};
    }
    if (target[i] < settings.softLimitMinus[i]) {
      return Fault{static_cast<std::uint16_t>(contract::kAlarmSoftLimitMinusFirst + a), 0};
    }
  }
  return Fault{};
}

void AxisMove::Start(const MachineIo& io, AxisSet axes, const AxisValues& target, const AxisValues& speed) {
  axes_ = axes;
  target_ = target;
  durationMs_ = 0.0;
  elapsedMs_ = 0.0;
  for (int a = 0; a < kMaxAxes; ++a) {
    const auto i = static_cast<std::size_t>(a);
    start_[i] = io.Position(a);
    if ((axes & AxisBit(a)) == 0) continue;
    const double distance = std::fabs(static_cast<double>(target[i]) - start_[i]);
    // Raised to the minimum speed, so a zero or negative speed can neither divide by zero nor give
    // a negative time.
    const double v = std::max(static_cast<double>(kMinAxisSpeed), static_cast<double>(speed[i]));
    // The longest time wins: 100 at 50 a second takes 2000 ms and 30 at 30 a second 1000 ms, so
    // both axes take 2000 ms.
    durationMs_ = std::max(durationMs_, distance / v * 1000.0);
  }
  active_ = true;
}

bool AxisMove::Tick(MachineIo& io, std::uint32_t dtMs) {
  if (!active_) return true;
  elapsedMs_ += dtMs;
  // A move without distance has duration 0 and is finished by its first tick; a tick past the end
  // is held at 1, so no axis overshoots.
  const double f = durationMs_ <= 0.0 ? 1.0 : std::min(1.0, elapsedMs_ / durationMs_);
  for (int a = 0; a < kMaxAxes; ++a) {
    const auto i = static_cast<std::size_t>(a);
    if ((axes_ & AxisBit(a)) == 0) continue;
    // The last tick takes the target itself, so rounding in the interpolation cannot leave an axis
    // slightly off it.
    const double p = f >= 1.0 ? target_[i] : start_[i] + (static_cast<double>(target_[i]) - start_[i]) * f;
    io.SetPosition(a, text::NarrowToFloat(p));
  }
  if (f >= 1.0) active_ = false;
  return !active_;
}

}  // namespace tolmek::sim::run
