#pragma once
// Axis positions as the pages show them.
namespace tolmek::app {

// Shown for an axis whose position query failed.
inline constexpr float kPositionReadFailed = 4294967296.0f;

// U folded into 0..360 degrees: 725.5 -> 5.5, -90.5 -> 269.5, -360 -> 360.
float NormaliseU(float u);

}  // namespace tolmek::app
