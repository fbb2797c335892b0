/*
 * Folds an angle by its whole degrees and adds the fraction back afterwards; negative angles are
 * mirrored first.
 */
#include "session/positions.h"

#include <cmath>

#include "session/shared_state.h"

namespace tolmek::app {

float NormaliseU(float u) {
  const double value = u;
  if (value >= 0) {
    const double whole = std::trunc(value);
    return static_cast<float>(std::fmod(whole, 360.0) + (value - whole));
  }
  const double a = -value;
  const double whole = std::trunc(a);
  // For -450.25, whole is 450, fmod leaves 90, and 360 - 90.25 gives 269.75.
  return static_cast<float>(360.0 - (std::fmod(whole, 360.0) + (a - whole)));
}

}  // namespace tolmek::app
