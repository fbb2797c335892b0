#pragma once
// The machine parameter block: 200 floats in flash block 0 of the controller.
// Its per-axis arrays are packed by the machine's axis count N, so every index
// below is computed from N. Every value is a float, also integers, selections
// and bit masks.
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "text/number.h"

namespace tolmek::params {

inline constexpr int kBlockFloats = 200;
inline constexpr float PARAM_BLOCK_MAGIC = 328903.0f;

inline constexpr int kMinAxisCount = 4;
inline constexpr int kMaxAxisCount = 6;

// Layout versions the program understands. Each adds fields to the tail.
enum LayoutVersion : int {
  kLayout101 = 101,
  kLayout102 = 102,  // + lowAirPort, lowAirLevel
  kLayout103 = 103,  // + inProcessResetMode, inProcessResetValue
  kLayout104 = 104,  // + chamferRadius, smallCircleRadius
};
inline constexpr int kFirstLayoutVersion = kLayout101;
inline constexpr int kLastLayoutVersion = kLayout104;

// Header, fixed indices. Indices 0 to 2 come from the controller and are
// never written by the operator program.
enum class Header : int {
  blockMagic = 0,
  layoutVersion = 1,
  blockAxisCount = 2,
  passwordSettingsPassword = 3,
  parameterPassword = 4,
  programmerPassword = 5,
};
inline constexpr int kHeaderFloats = 6;

// Per-axis arrays k = 0 to 14; entry of axis a at AxisArrayIndex(N, k, a).
enum class AxisArray : int {
  maxSpeed = 0,         // r/min
  homingSpeed = 1,      // r/min
  axisAccelTime = 2,    // s
  axisDecelTime = 3,    // s
  backlash = 4,         // mm
  softLimitPlus = 5,    // mm
  softLimitMinus = 6,   // mm
  softLimitSwitch = 7,  // 0 on, 1 off
  reservedAxis8 = 8,
  workpieceZero = 9,    // mm, U in degrees
  pulsesPerRev = 10,    // whole number
  lead = 11,            // mm per motor revolution
  homingLevel = 12,     // 0 low, 1 high
  homingOrder = 13,     // 0 to 5: position 1 to 6 of the homing sequence
  homingMode = 14,      // 0 to 6
};
inline constexpr int kAxisArrays = 15;

// Scalar area, index ScalarBase(N) + j.
enum class Scalar : int {
  moveRefSpeed = 0,          // mm/s
  moveAccelTime = 1,
  wrapRefSpeed = 2,          // mm/s
  wrapAccelTime = 3,
  teachSpeedHigh = 4,        // percent
  teachSpeedMedium = 5,      // percent
  teachSpeedLow = 6,         // percent
  wireBreakPort = 7,         // input -1 to 99
  wireBreakLevel = 8,        // 0 high, 1 low
  wireBreakLampPort = 9,     // output -1 to 99
  tapeDoorPort = 10,         // input -1 to 99
  tapeDoorLevel = 11,        // 0 high, 1 low
  reserveKeyPort = 12,       // input -1 to 99
  reserveKeyLevel = 13,      // 0 high, 1 low
  headCount = 14,            // 0 to 1000
  reservedScalar15 = 15,
  handwheelMode = 16,        // 0 none, 1 used
  pauseMode = 17,            // 0 at step boundary, 1 at once
  serialServoAlarmPort = 18, // input -1 to 99
  parallelServoAlarm = 19,   // 0 off, 1 on
  statusLamp = 20,           // 0 off, 1 on
  homeAfterReset = 21,       // 0 off, 1 on
  notInPlaceTime = 22,       // s
  resetInputMask = 23,       // four masks, 23 to 26
  reservedScalar27 = 27,
  servoAlarmLevel = 28,      // per axis, 28 + a: 1 high, 0 low
};
inline constexpr int kResetInputMasks = 4;
// Inputs 32 to 47 and 48 to 63 sit in the third and fourth mask.
inline constexpr int kResetMaskFirstInput = 32;
inline constexpr int kResetMaskInputsPerMask = 16;
inline constexpr int kScalarFloats = 28;  // j = 0 to 27, then servoAlarmLevel

// Tail, index TailBase(N) + j, present from the version in TailFirstVersion.
enum class Tail : int {
  lowAirPort = 0,           // from 102, input -1 to 99
  lowAirLevel = 1,          // from 102, 0 high, 1 low
  inProcessResetMode = 2,   // from 103, 0 none, 1 quantity, 2 period
  inProcessResetValue = 3,  // from 103, 0 to 999999
  chamferRadius = 4,        // from 104, mm 1 to 1000
  smallCircleRadius = 5,    // from 104, mm 1 to 1000
};
inline constexpr int kTailFloats = 6;

constexpr int TailFirstVersion(Tail field) {
  switch (field) {
    case Tail::lowAirPort:
    case Tail::lowAirLevel:
      return kLayout102;
    case Tail::inProcessResetMode:
    case Tail::inProcessResetValue:
      return kLayout103;
    case Tail::chamferRadius:
    case Tail::smallCircleRadius:
      break;
  }
  return kLayout104;
}

// Index arithmetic. n is the axis count, a the axis (X 0, Y 1, Z 2, U 3, A 4,
// B 5; only a < n exist).
constexpr int AxisArrayIndex(int n, AxisArray k, int a) { return kHeaderFloats + static_cast<int>(k) * n + a; }
constexpr int ScalarBase(int n) { return kHeaderFloats + kAxisArrays * n; }
constexpr int ScalarIndex(int n, Scalar j) { return ScalarBase(n) + static_cast<int>(j); }
constexpr int ServoAlarmLevelIndex(int n, int a) { return ScalarIndex(n, Scalar::servoAlarmLevel) + a; }
constexpr int ResetInputMaskIndex(int n, int mask) { return ScalarIndex(n, Scalar::resetInputMask) + mask; }
constexpr int TailBase(int n) { return ScalarBase(n) + kScalarFloats + n; }
constexpr int TailIndex(int n, Tail j) { return TailBase(n) + static_cast<int>(j); }

// Floats the controller must hold in flash block 0 for a layout version;
// 0 for a version the program does not know.
constexpr int MinimumStoredLength(int version, int n) {
  if (version < kFirstLayoutVersion || version > kLastLayoutVersion) return 0;
  return TailBase(n) + 2 * (version - kFirstLayoutVersion);
}
// Used length of the newest layout (104).
constexpr int UsedLength(int n) { return MinimumStoredLength(kLastLayoutVersion, n); }

// Whether a layout version value read from a block is one of 101 to 104
// exactly (a float such as 102.5 is none).
bool IsKnownLayoutVersion(float version);

// The in-memory image. Fields that no name covers, and everything beyond the
// used length, are kept as read and written back unchanged.
class ParameterBlock {
 public:
  using Floats = std::array<float, kBlockFloats>;

  ParameterBlock() { values_.fill(0.0f); }

  float& operator[](int index) {
    assert(index >= 0 && index < kBlockFloats);
    return values_[static_cast<std::size_t>(index)];
  }
  float operator[](int index) const {
    assert(index >= 0 && index < kBlockFloats);
    return values_[static_cast<std::size_t>(index)];
  }

  float& header(Header h) { return (*this)[static_cast<int>(h)]; }
  float header(Header h) const { return (*this)[static_cast<int>(h)]; }
  float& axis(int n, AxisArray k, int a) { return (*this)[AxisArrayIndex(n, k, a)]; }
  float axis(int n, AxisArray k, int a) const { return (*this)[AxisArrayIndex(n, k, a)]; }
  float& scalar(int n, Scalar j) { return (*this)[ScalarIndex(n, j)]; }
  float scalar(int n, Scalar j) const { return (*this)[ScalarIndex(n, j)]; }
  float& servoAlarmLevel(int n, int a) { return (*this)[ServoAlarmLevelIndex(n, a)]; }
  float servoAlarmLevel(int n, int a) const { return (*this)[ServoAlarmLevelIndex(n, a)]; }
  float& resetInputMask(int n, int mask) { return (*this)[ResetInputMaskIndex(n, mask)]; }
  float resetInputMask(int n, int mask) const { return (*this)[ResetInputMaskIndex(n, mask)]; }
  float& tail(int n, Tail j) { return (*this)[TailIndex(n, j)]; }
  float tail(int n, Tail j) const { return (*this)[TailIndex(n, j)]; }

  // The layout version as stored, truncated toward zero (a NaN or a value
  // beyond the int range, which a damaged block can hold, gives a value that
  // is no layout version rather than undefined behaviour).
  int layoutVersion() const { return text::TruncateToInt(header(Header::layoutVersion)); }

  float* data() { return values_.data(); }
  const float* data() const { return values_.data(); }
  Floats& floats() { return values_; }
  const Floats& floats() const { return values_; }

  friend bool operator==(const ParameterBlock&, const ParameterBlock&) = default;

 private:
  Floats values_;
};

// A fresh block for a new controller: layout 104, header filled for n axes,
// the three passwords, and machine defaults for a desk machine in the used
// length; the rest of the 200 floats is 0. An axis count outside 4 to 6
// gives an all-zero block, which fails every check.
ParameterBlock MakeDefaultParameterBlock(int axisCount, float passwordSettings, float parameter, float programmer);

}  // namespace tolmek::params
