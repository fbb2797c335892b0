#pragma once
// One program step: an instruction type code and ten parameters, all floats,
// and the names of the parameters of every type.
#include <array>
#include <cstdint>
#include <optional>

namespace tolmek::program {

enum class InstructionType : int {
  Move = 1,
  WaitInput = 2,
  Wind = 3,
  WrapPin = 4,
  Output = 5,
  SetVariable = 6,
  Pause = 7,
  Delay = 8,
  SpindlePosition = 9,
  Loop = 10,
  Jump = 11,
  SyncRun = 12,
  Reserved13 = 13,
  WireBreakCheck = 14,
  SingleOutput = 15,
  MoveAB = 16,
  CallFile = 17,
  End = 18,
  TapeCheck = 19,
  MoveOutput = 20,
};

inline constexpr int kInstructionTypeCount = 20;
inline constexpr int kRecordFields = 11;  // type and para1 .. para10

// Display name of a type code 1..20 (the instruction dialog's list, in code
// order); nullptr for any other code.
const char* InstructionDisplayName(int code);

// The type a stored code names: truncated; nothing for codes outside 1..20
// and for 13, which names no instruction.
std::optional<InstructionType> InstructionTypeOf(float type);

// Field numbers (1 = para1 .. 10 = para10) by type.
struct MoveFields { static constexpr int x = 1, y = 2, z = 3, u = 4, speed = 5, uDirection = 6, axisMask = 7, a = 8, b = 9; };
struct WaitInputFields { static constexpr int input1 = 1, input2 = 2, input3 = 3, input4 = 4, input5 = 5; };
struct WindFields {
  static constexpr int totalTurns = 1, wireDiameter = 2, stopAngle = 3, spindleSpeed = 4, windDirection = 5,
                       windMode = 6, layerValue = 7, accelTime = 8, decelTime = 9, startAngles = 10;
};
struct WrapPinFields {
  static constexpr int turns = 1, spacing = 2, angle = 3, speed = 4, wrapPlane = 5, rotation = 6, centerX = 7,
                       centerY = 8, centerZ = 9;
};
struct OutputFields {
  static constexpr int output1 = 1, output2 = 2, output3 = 3, output4 = 4, output5 = 5;
  static constexpr int delay1 = 6, delay2 = 7, delay3 = 8, delay4 = 9, delay5 = 10;
};
struct SetVariableFields { static constexpr int targetVar = 1, sourceVar = 2, operator_ = 3, value = 4; };
struct PauseFields { static constexpr int pauseEnabled = 1; };
struct DelayFields { static constexpr int seconds = 1; };
struct SpindlePositionFields { static constexpr int relativeDegrees = 1, speed = 2; };
struct LoopFields { static constexpr int startLine = 1, count = 2; };
struct JumpFields { static constexpr int condition = 1, targetLine = 2, subject = 3, operand = 4, comparison = 5; };
struct SyncRunFields { static constexpr int startLine = 1, endLine = 2; };
struct WireBreakCheckFields { static constexpr int input = 1, alarmLevel = 2; };
struct SingleOutputFields { static constexpr int output = 1, state = 2, delay = 3, input = 4; };
struct MoveABFields { static constexpr int a = 1, b = 2, speed = 3, axisMask = 5; };
struct CallFileFields { static constexpr int fileId = 1; };
struct TapeCheckFields { static constexpr int detectOn = 1, alarmPulses = 2, countMode = 3, channelMask = 4; };
struct MoveOutputFields {
  static constexpr int bTarget = 1, switchPosition = 2, output = 3, state = 4, speed = 5, rampTime = 6;
};

// AxisMask bits.
inline constexpr int kAxisX = 0x8000, kAxisY = 0x4000, kAxisZ = 0x2000, kAxisU = 0x1000, kAxisA = 0x800,
                     kAxisB = 0x400;

struct InstructionRecord {
  // fields[0] is the type code, fields[n] is para n.
  std::array<float, kRecordFields> fields{};

  float type() const { return fields[0]; }
  void setType(InstructionType t) { fields[0] = static_cast<float>(static_cast<int>(t)); }
  float para(int n) const { return fields[n]; }
  float& para(int n) { return fields[n]; }

  // An all-zero record of the given type, as the instruction dialog starts.
  static InstructionRecord Of(InstructionType t) {
    InstructionRecord r;
    r.setType(t);
    return r;
  }
  bool operator==(const InstructionRecord&) const = default;
};

// OutputSwitch: output n >= 0 is n*10+1 ON, n*10 OFF; no output (n = -1) is
// -11 ON, -10 OFF.
float EncodeOutputSwitch(int output, bool on);
struct OutputSwitchValue {
  int output;  // below 0: no output is switched
  bool on;
};
OutputSwitchValue DecodeOutputSwitch(float value);

// startAngles = start idle angle x 1000 + chamfer angle.
float EncodeStartAngles(int idleAngle, int chamferAngle);
// Split on the value truncated to 64 bits, so that a value beyond the int
// range splits as its own digits (1e10: 10000000 and 0).
struct StartAngles {
  std::int64_t idleAngle;
  std::int64_t chamferAngle;
};
StartAngles SplitStartAngles(float value);

}  // namespace tolmek::program
