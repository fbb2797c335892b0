#pragma once
// The machine settings taken from a parameter block laid out for an axis
// count: the virtual controller reads them from its block in flash, the dry
// run of a program from the block it is given.
#include "params/parameter_block.h"
#include "sim/run/machine_io.h"

namespace tolmek::sim::run {

// parameter(index) gives the block's float at index.
template <typename Parameter>
MachineSettings SettingsFromParameters(int axisCount, Parameter parameter) {
  using params::AxisArray;
  using params::Scalar;
  const int n = axisCount;
  auto p = [&parameter](int index) -> float { return parameter(index); };
  MachineSettings s;
  s.axisCount = n;
  for (int a = 0; a < n && a < kMaxAxes; ++a) {
    const auto i = static_cast<std::size_t>(a);
    s.maxSpeed[i] = p(params::AxisArrayIndex(n, AxisArray::maxSpeed, a));
    s.homingSpeed[i] = p(params::AxisArrayIndex(n, AxisArray::homingSpeed, a));
    s.lead[i] = p(params::AxisArrayIndex(n, AxisArray::lead, a));
    s.softLimitPlus[i] = p(params::AxisArrayIndex(n, AxisArray::softLimitPlus, a));
    s.softLimitMinus[i] = p(params::AxisArrayIndex(n, AxisArray::softLimitMinus, a));
    s.softLimitOn[i] = p(params::AxisArrayIndex(n, AxisArray::softLimitSwitch, a)) == 0.0f;  // 0 "開啟"
    s.workpieceZero[i] = p(params::AxisArrayIndex(n, AxisArray::workpieceZero, a));
  }
  s.moveRefSpeed = p(params::ScalarIndex(n, Scalar::moveRefSpeed));
  s.wrapRefSpeed = p(params::ScalarIndex(n, Scalar::wrapRefSpeed));
  s.teachSpeedHigh = p(params::ScalarIndex(n, Scalar::teachSpeedHigh));
  s.teachSpeedMedium = p(params::ScalarIndex(n, Scalar::teachSpeedMedium));
  s.teachSpeedLow = p(params::ScalarIndex(n, Scalar::teachSpeedLow));
  s.headCount = static_cast<int>(p(params::ScalarIndex(n, Scalar::headCount)));
  s.pauseMode = static_cast<int>(p(params::ScalarIndex(n, Scalar::pauseMode)));
  s.homeAfterReset = p(params::ScalarIndex(n, Scalar::homeAfterReset)) == 1.0f;
  s.notInPlaceTime = p(params::ScalarIndex(n, Scalar::notInPlaceTime));
  for (int k = 0; k < params::kResetInputMasks; ++k) {
    const float mask = p(params::ResetInputMaskIndex(n, k));
    s.resetInputMask[static_cast<std::size_t>(k)] =
        mask > 0.0f && mask <= 65535.0f ? static_cast<std::uint16_t>(mask) : 0;
  }
  return s;
}

inline MachineSettings SettingsFromBlock(const params::ParameterBlock& block, int axisCount) {
  return SettingsFromParameters(axisCount, [&block](int index) { return block[index]; });
}

}  // namespace tolmek::sim::run
