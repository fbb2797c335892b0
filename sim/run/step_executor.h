#pragma once
// Runs the steps that act on the machine (motion, outputs, waits, checks) in
// simulated time, scan by scan. The steps that steer the program (variables,
// loops, jumps, blocks, calls, pause, end) belong to the program runner.
#include <array>
#include <cstdint>

#include "program/instruction.h"
#include "sim/run/axis_move.h"
#include "sim/run/input_wait.h"
#include "sim/run/machine_io.h"
#include "sim/run/run_faults.h"

namespace tolmek::sim::run {

// The helix of a WrapPin step from where the axes stand when it starts: a
// circle in the plane of axes a1 and a2 around (c1, c2) through the start,
// swept by sweep radians while a3 rises by rise, in durationMs.
struct WrapPinPath {
  int a1 = kAxisX, a2 = kAxisY, a3 = kAxisZ;  // circle plane a1/a2, advance along a3
  double c1 = 0, c2 = 0, radius = 0, theta0 = 0, sweep = 0, start3 = 0, rise = 0;
  double durationMs = 0;

  // Where a1, a2 and a3 stand at fraction f (0 to 1) of the way; at radius
  // 0 the axes a1 and a2 stay where they are (given in p1, p2).
  std::array<double, 3> At(double f, double p1, double p2) const;
};
WrapPinPath PlanWrapPin(const StepRecord& step, const MachineIo& io);

class StepExecutor {
 public:
  enum class Status { kRunning, kDone, kFault };

  explicit StepExecutor(MachineIo& io) : io_(io) {}

  static bool IsMachineStep(program::InstructionType type);

  // Starts a machine step and gives it the rest of the current scan.
  Status Begin(const StepRecord& step, std::uint32_t dtMs);
  Status Tick(std::uint32_t dtMs);
  // Ends the step at once: motion stops where it is, the spindle stops,
  // screen 12 goes away.
  void Cancel();
  bool Active() const { return active_; }
  Fault fault() const { return fault_; }

  // Watches that outlive their step while a program runs: the wire break
  // input armed by WireBreakCheck and the pulse counting of TapeCheck.
  Status Monitor(std::uint32_t dtMs);
  void ResetMonitors();

 private:
  Status Fail(Fault f);
  Status Finish();

  Status BeginMove(const StepRecord& s);
  Status BeginWind(const StepRecord& s);
  Status TickWind(std::uint32_t dtMs);
  Status BeginWrapPin(const StepRecord& s);
  Status TickWrapPin(std::uint32_t dtMs);
  Status BeginOutput(const StepRecord& s);
  Status TickOutput(std::uint32_t dtMs);
  Status BeginWaitInput(const StepRecord& s);
  Status BeginWireBreakCheck(const StepRecord& s);
  Status BeginTapeCheck(const StepRecord& s);
  Status TickTapeCheck();
  Status BeginMoveOutput(const StepRecord& s);
  Status TickMoveOutput(std::uint32_t dtMs);
  Status StartMove(AxisSet axes, const AxisValues& target, const AxisValues& speed);

  MachineIo& io_;
  bool active_ = false;
  program::InstructionType type_ = program::InstructionType::Move;
  Fault fault_{};
  AxisMove move_;
  InputWait wait_;

  // Output, SingleOutput, Delay: timed switching.
  struct Switch {
    int output = -1;
    bool on = false;
    std::uint32_t delayMs = 0;
  };
  Switch switches_[5];
  int switchCount_ = 0;
  int switchIndex_ = 0;
  std::uint32_t timerMs_ = 0;

  // Wind.
  struct Winding {
    double totalTurns = 0, turns = 0, revPerSec = 0, targetRevPerSec = 0;
    double accelRevPerSec2 = 0, decelRevPerSec2 = 0;
    double wire = 0, x0 = 0, u0 = 0, uSign = 1;
    int mode = 0;
    double layerValue = 0, layerPos = 0;  // position in the layer, in turns
    int layerIndex = 0, layerDir = 1;
  } wind_;

  // WrapPin.
  WrapPinPath wrap_;
  double wrapElapsedMs_ = 0;

  // MoveOutput.
  double switchPosition_ = 0, bStart_ = 0;
  int moveOutput_ = -1;
  bool moveOutputOn_ = false, switched_ = false;

  // Monitors.
  int wireInput_ = -1;
  bool wireActiveHigh_ = true;
  bool tapeOn_ = false;
  std::uint32_t tapeMask_ = 0;
  int tapeMode_ = 0;
};

}  // namespace tolmek::sim::run
