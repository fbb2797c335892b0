/*
 * Checks layout versions and builds the block that a new controller starts with.
 * MakeDefaultParameterBlock starts from zeros and fills the header, the per-axis arrays, the
 * scalars and the tail, with each index worked out from the axis count. The same count must be
 * used for every access, since another one would address different fields.
 */
#include "params/parameter_block.h"

namespace tolmek::params {

// Stricter than layoutVersion(), which truncates: 102.5 is refused here but reads as 102 there.
// NaN equals nothing and is refused too.
bool IsKnownLayoutVersion(float version) {
  for (int v = kFirstLayoutVersion; v <= kLastLayoutVersion; ++v) {
    if (version == static_cast<float>(v)) return true;
  }
  return false;
}

namespace {

// Per-axis values of a small desk machine: X, Y, Z, U (the spindle), A, B.
struct AxisDefaults {
  float maxSpeed;     // r/min
  float homingSpeed;  // r/min
  float lead;         // mm per revolution; degrees for the spindle
  float homingOrder;  // Z first, then X, Y, U, A, B
};
// Rows are in axis index order. The homing orders have no gap or duplicate for 4, 5 or 6 axes: the
// first four rows use 0 to 3, and A and B add 4 and 5.
constexpr AxisDefaults kAxisDefaults[kMaxAxisCount] = {
    {600.0f, 60.0f, 10.0f, 1.0f},    // X
    {600.0f, 60.0f, 10.0f, 2.0f},    // Y
    {600.0f, 60.0f, 10.0f, 0.0f},    // Z
    {1500.0f, 60.0f, 360.0f, 3.0f},  // U
    {600.0f, 60.0f, 10.0f, 4.0f},    // A
    {600.0f, 60.0f, 10.0f, 5.0f},    // B
};

constexpr float kNoPort = -1.0f;
constexpr float kHighLevelActive = 0.0f;  // list position 0 of the detection levels
constexpr float kServoAlarmHigh = 1.0f;   // servo alarm levels are stored inverted

}  // namespace

ParameterBlock MakeDefaultParameterBlock(int axisCount, float passwordSettings, float parameter, float programmer) {
  ParameterBlock block;
  // Tested before any index is computed, as the indices and the defaults table only hold for these
  // counts.
  if (axisCount < kMinAxisCount || axisCount > kMaxAxisCount) return block;
  const int n = axisCount;

  block.header(Header::blockMagic) = PARAM_BLOCK_MAGIC;
  block.header(Header::layoutVersion) = static_cast<float>(kLayout104);
  block.header(Header::blockAxisCount) = static_cast<float>(n);
  block.header(Header::passwordSettingsPassword) = passwordSettings;
  block.header(Header::parameterPassword) = parameter;
  block.header(Header::programmerPassword) = programmer;

  for (int a = 0; a < n; ++a) {
    const AxisDefaults& d = kAxisDefaults[a];
    block.axis(n, AxisArray::maxSpeed, a) = d.maxSpeed;
    block.axis(n, AxisArray::homingSpeed, a) = d.homingSpeed;
    block.axis(n, AxisArray::axisAccelTime, a) = 0.2f;
    block.axis(n, AxisArray::axisDecelTime, a) = 0.2f;
    block.axis(n, AxisArray::backlash, a) = 0.0f;
    block.axis(n, AxisArray::softLimitPlus, a) = 9999.0f;
    block.axis(n, AxisArray::softLimitMinus, a) = -9999.0f;
    // The reverse of on/off scalars such as statusLamp, where 0 is off.
    block.axis(n, AxisArray::softLimitSwitch, a) = 1.0f;  // off
    block.axis(n, AxisArray::reservedAxis8, a) = 0.0f;
    block.axis(n, AxisArray::workpieceZero, a) = 0.0f;
    // With a lead of 10 mm this makes 1000 pulses per mm.
    block.axis(n, AxisArray::pulsesPerRev, a) = 10000.0f;
    block.axis(n, AxisArray::lead, a) = d.lead;
    block.axis(n, AxisArray::homingLevel, a) = 0.0f;  // low level
    block.axis(n, AxisArray::homingOrder, a) = d.homingOrder;
    block.axis(n, AxisArray::homingMode, a) = 4.0f;  // reverse to the switch, then forward search
    // These levels lie behind the 28 scalars and not among the per-axis arrays, hence their own
    // accessor.
    block.servoAlarmLevel(n, a) = kServoAlarmHigh;
  }

  // Equals the top speed of the linear axes: 600 r/min is 10 revolutions a second, times a 10 mm
  // lead.
  block.scalar(n, Scalar::moveRefSpeed) = 100.0f;
  block.scalar(n, Scalar::moveAccelTime) = 0.2f;
  block.scalar(n, Scalar::wrapRefSpeed) = 50.0f;
  block.scalar(n, Scalar::wrapAccelTime) = 0.2f;
  block.scalar(n, Scalar::teachSpeedHigh) = 50.0f;
  block.scalar(n, Scalar::teachSpeedMedium) = 20.0f;
  block.scalar(n, Scalar::teachSpeedLow) = 5.0f;
  block.scalar(n, Scalar::wireBreakPort) = kNoPort;
  block.scalar(n, Scalar::wireBreakLevel) = kHighLevelActive;
  block.scalar(n, Scalar::wireBreakLampPort) = kNoPort;
  block.scalar(n, Scalar::tapeDoorPort) = kNoPort;
  block.scalar(n, Scalar::tapeDoorLevel) = kHighLevelActive;
  block.scalar(n, Scalar::reserveKeyPort) = kNoPort;
  block.scalar(n, Scalar::reserveKeyLevel) = kHighLevelActive;
  block.scalar(n, Scalar::headCount) = 1.0f;
  block.scalar(n, Scalar::handwheelMode) = 0.0f;
  block.scalar(n, Scalar::pauseMode) = 0.0f;
  block.scalar(n, Scalar::serialServoAlarmPort) = kNoPort;
  block.scalar(n, Scalar::parallelServoAlarm) = 0.0f;
  block.scalar(n, Scalar::statusLamp) = 0.0f;
  block.scalar(n, Scalar::homeAfterReset) = 0.0f;
  block.scalar(n, Scalar::notInPlaceTime) = 3.0f;
  // No bit set, so no input is selected. The two reserved scalars, 15 and 27, are not assigned and
  // keep the 0 from the constructor.
  for (int m = 0; m < kResetInputMasks; ++m) block.resetInputMask(n, m) = 0.0f;

  // Layout 104, set in the header above, includes all six tail fields. For 4 axes they take
  // indices 98 to 103, right behind the servo alarm levels at 94 to 97; for 6 axes, 130 to 135.
  block.tail(n, Tail::lowAirPort) = kNoPort;
  block.tail(n, Tail::lowAirLevel) = kHighLevelActive;
  block.tail(n, Tail::inProcessResetMode) = 0.0f;
  block.tail(n, Tail::inProcessResetValue) = 0.0f;
  block.tail(n, Tail::chamferRadius) = 1.0f;
  block.tail(n, Tail::smallCircleRadius) = 5.0f;
  return block;
}

}  // namespace tolmek::params
