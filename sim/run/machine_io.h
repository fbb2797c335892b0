#pragma once
// What the machine program works through: the controller's memory, the axis
// positions, the programs in memory and in flash, the machine parameters,
// the simulated clock and a repeatable random generator. The virtual
// controller implements it over its own memory; tests use a small fake.
#include <array>
#include <cstdint>
#include <vector>

#include "link/contract.h"
#include "program/instruction.h"

namespace tolmek::sim::run {

inline constexpr int kMaxAxes = 6;
// The machine program scans every 10 ms of simulated time.
inline constexpr std::uint32_t kScanPeriodMs = 10;
enum Axis : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2, kAxisU = 3, kAxisA = 4, kAxisB = 5 };

// One program step as stored: fields[0] the type, para(n) the n-th parameter.
using StepRecord = program::InstructionRecord;

// A whole program file as the machine runs it.
struct ProgramImage {
  std::vector<StepRecord> steps;  // exactly the step count of the file
};

// The parameter block values the machine program uses, already taken from
// their axis-count dependent places.
struct MachineSettings {
  int axisCount = 6;
  std::array<float, kMaxAxes> maxSpeed{};        // r/min
  std::array<float, kMaxAxes> homingSpeed{};     // r/min
  std::array<float, kMaxAxes> lead{};            // mm per motor revolution
  std::array<float, kMaxAxes> softLimitPlus{};   // mm
  std::array<float, kMaxAxes> softLimitMinus{};  // mm
  std::array<bool, kMaxAxes> softLimitOn{};      // the axis's software limit switch is on
  std::array<float, kMaxAxes> workpieceZero{};   // machine coordinates of the workpiece zero (U in degrees)
  float moveRefSpeed = 0.0f;                     // mm/s
  float wrapRefSpeed = 0.0f;                     // mm/s
  float teachSpeedHigh = 0.0f;                   // percent
  float teachSpeedMedium = 0.0f;
  float teachSpeedLow = 0.0f;
  int headCount = 0;
  int pauseMode = 0;  // 0 at the step boundary, 1 at once
  bool homeAfterReset = false;
  float notInPlaceTime = 0.0f;  // s
  std::array<std::uint16_t, 4> resetInputMask{};  // [2]: inputs 32..47, [3]: inputs 48..63
};

class MachineIo {
 public:
  virtual ~MachineIo() = default;

  virtual std::uint16_t Register(std::uint32_t n) const = 0;
  virtual void SetRegister(std::uint32_t n, std::uint16_t value) = 0;
  virtual bool Bit(std::uint32_t n) const = 0;
  virtual void SetBit(std::uint32_t n, bool value) = 0;
  // The float over registers n (low half) and n + 1.
  virtual float FloatRegister(std::uint32_t n) const = 0;
  virtual void SetFloatRegister(std::uint32_t n, float value) = 0;

  // MPOS(0) .. MPOS(5).
  virtual float Position(int axis) const = 0;
  virtual void SetPosition(int axis, float value) = 0;

  // The current program (the one g_curfileid names), read row by row so
  // that an edit made while paused is seen on resume.
  virtual bool CurrentProgramValid() const = 0;
  virtual int CurrentStepCount() const = 0;
  virtual StepRecord CurrentStep(int row) const = 0;
  // The program file of an id from flash; false when it is no valid file.
  virtual bool ReadProgramFile(int fileId, ProgramImage* image) const = 0;

  virtual MachineSettings Settings() const = 0;
  // Whether register 450 shows one of the program editor's screens.
  virtual bool OnEditorScreen() const = 0;

  // Simulated time in milliseconds.
  virtual std::uint64_t NowMs() const = 0;
  // Wall-clock time in milliseconds, for what is timed by the operator
  // program's ticks rather than by the machine (the homing heartbeat).
  // A machine without a wall clock of its own runs on its simulated time.
  virtual std::uint64_t WallMs() const { return NowMs(); }
  // Repeatable random numbers (the same start value gives the same sequence).
  virtual std::uint32_t Random() = 0;

  // Prompt requests: a warning (request 54 with its number in register 104)
  // and request 62 (tape and wire). They stay asserted until answered.
  virtual void RaiseWarning(std::uint16_t number) = 0;
  virtual void RaiseTapeRequest() = 0;
  virtual bool TapeRequestOpen() const = 0;
  // A WireBreakCheck raises the wire break alarm for this input (activeHigh:
  // on is a break), so that the alarm can hold until the input is back.
  virtual void WireBreakSeen(int /*input*/, bool /*activeHigh*/) {}
};

// Small helpers over the interface.
inline bool Input(const MachineIo& io, int n) { return io.Bit(contract::kBitInputBase + static_cast<std::uint32_t>(n)); }
inline bool Output(const MachineIo& io, int n) { return io.Bit(contract::kBitOutputBase + static_cast<std::uint32_t>(n)); }
inline void SetOutput(MachineIo& io, int n, bool on) { io.SetBit(contract::kBitOutputBase + static_cast<std::uint32_t>(n), on); }
inline int Screen(const MachineIo& io) { return io.Register(contract::kRegScreenCode); }
inline void SetScreen(MachineIo& io, int screen) { io.SetRegister(contract::kRegScreenCode, static_cast<std::uint16_t>(screen)); }
inline std::uint16_t State(const MachineIo& io) { return io.Register(contract::kRegSystemState) & 0xFFu; }
inline void SetState(MachineIo& io, std::uint16_t state) {
  io.SetRegister(contract::kRegSystemState, static_cast<std::uint16_t>((io.Register(contract::kRegSystemState) & 0xFF00u) | state));
}
inline std::uint32_t Register32(const MachineIo& io, std::uint32_t low) {
  return static_cast<std::uint32_t>(io.Register(low)) | (static_cast<std::uint32_t>(io.Register(low + 1)) << 16);
}
inline void SetRegister32(MachineIo& io, std::uint32_t low, std::uint32_t value) {
  io.SetRegister(low, static_cast<std::uint16_t>(value & 0xFFFFu));
  io.SetRegister(low + 1, static_cast<std::uint16_t>(value >> 16));
}

// Input and output numbers the machine has (bits 10000+n and 20000+n).
inline constexpr int kIoCount = 128;
inline bool IsIoNumber(int n) { return n >= 0 && n < kIoCount; }

}  // namespace tolmek::sim::run
