#pragma once
// Axis positions as the pages show them.
#include "link/contract.h"

namespace tolmek::app {

// Shown for an axis whose position query failed.
inline constexpr float kPositionReadFailed = 4294967296.0f;

// The printf format of an axis position: U in tenths of a degree, the
// linear axes in thousandths of a millimetre.
constexpr const char* PositionFormat(int axis) { return axis == contract::kIndexU ? "%.1f" : "%.3f"; }

// U folded into 0..360 degrees: 725.5 -> 5.5, -90.5 -> 269.5, -360 -> 360.
float NormaliseU(float u);

}  // namespace tolmek::app
