#pragma once
// A straight move of several axes at once: every moving axis starts and
// arrives together (linear interpolation), so the slowest axis sets the time.
#include <array>
#include <cstdint>

#include "sim/run/machine_io.h"
#include "sim/run/run_faults.h"

namespace tolmek::sim::run {

using AxisValues = std::array<float, kMaxAxes>;
using AxisSet = std::uint8_t;  // bit a: axis a takes part
inline constexpr AxisSet AxisBit(int axis) { return static_cast<AxisSet>(1u << axis); }

// Lowest speed a move runs at, in mm/s or degrees/s, so that a speed of 0 in
// a step or in the parameters cannot leave a move that never ends.
inline constexpr float kMinAxisSpeed = 0.1f;

// The speed of an axis at a percentage of its maximum speed: linear axes in
// mm/s from r/min and the lead, the spindle U in degrees/s.
float AxisSpeedAtPercent(const MachineSettings& settings, int axis, float percent);
// A percentage of a reference speed in mm/s.
float ReferenceSpeedAtPercent(float referenceSpeed, float percent);

// The soft limit fault of the first moving linear axis whose target lies
// beyond its limit while the axis's limit switch is on; no alarm otherwise.
Fault CheckSoftLimits(const MachineSettings& settings, AxisSet axes, const AxisValues& target);

class AxisMove {
 public:
  // speed: per axis, mm/s (degrees/s for U).
  void Start(const MachineIo& io, AxisSet axes, const AxisValues& target, const AxisValues& speed);
  // Advances by dtMs; true once every axis is at its target.
  bool Tick(MachineIo& io, std::uint32_t dtMs);
  void Cancel() { active_ = false; }
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  AxisSet axes_ = 0;
  AxisValues start_{};
  AxisValues target_{};
  double durationMs_ = 0.0;
  double elapsedMs_ = 0.0;
};

}  // namespace tolmek::sim::run
