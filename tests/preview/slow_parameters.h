#pragma once
// The parameters the demo cycles are timed at against the controller: the
// demo programs take a second or two at the factory speeds, and registers 33
// and 34 count whole seconds; at these slow speeds the winding demo's
// cycles last well over 20 s, so a second's truncation stays under 5 %.
#include "params/parameter_block.h"

namespace tolmek::testing {

inline params::ParameterBlock SlowDemoParameters(int axes) {
  params::ParameterBlock block = params::MakeDefaultParameterBlock(axes, 0, 0, 0);
  block.scalar(axes, params::Scalar::moveRefSpeed) = 0.4f;
  block.scalar(axes, params::Scalar::wrapRefSpeed) = 0.5f;
  block.axis(axes, params::AxisArray::maxSpeed, 3) = 60.0f;  // U: one turn a second at full speed
  return block;
}

}  // namespace tolmek::testing
