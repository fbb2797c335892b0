#pragma once
// The machine's run states and the commands that drive them: start, pause,
// single step, homing with its heartbeat, the reset conditions and homing
// after reset, manual moves and axis homing, the move to the workpiece
// zero, jogging and the test run of one step. The screens, prompts and the
// reset timing itself belong to the machine program that calls this.
#include <cstdint>

#include "link/contract.h"
#include "sim/run/axis_move.h"
#include "sim/run/flow_steps.h"
#include "sim/run/input_wait.h"
#include "sim/run/machine_io.h"
#include "sim/run/cycle_runner.h"
#include "sim/run/step_executor.h"

namespace tolmek::sim::run {

inline constexpr std::uint32_t kHomingHeartbeatMs = contract::kHomingHeartbeatTimeoutMs;

class RunControl {
 public:
  explicit RunControl(MachineIo& io);

  // Offered every command code first; true when it was one of ours (done,
  // or refused with warning 2). Reset (1) and stop (4) are not ours: the
  // machine program runs them and calls PrepareReset / Stop.
  bool OnCommand(std::uint16_t code);
  // A reset was asked for on a screen that allows it.
  void PrepareReset();
  // The program scan while the state is 3.
  void RunScan(std::uint32_t dtMs);
  // Every scan: pause completion, homing, moves, jogging, test run.
  void OnScan(std::uint32_t dtMs);
  // Every motion, jog, wait and test run ends.
  void Stop();
  // While a reset-condition input is missing the reset is held (screen 12).
  bool ResetMayProceed(std::uint32_t dtMs);
  void AfterReset();

  const Variables& variables() const { return variables_; }

 private:
  enum class Motion { kNone, kHoming, kResetHoming, kAxisHoming, kManualMove, kZeroMove, kWrapStartMove };

  void Refuse();
  void Start();
  void Pause();
  void StartHoming(Motion kind, AxisSet axes);
  void StartManualMove();
  void StartZeroMove();
  void StartWrapStartMove();
  void StartTestRun();
  void TickMotion(std::uint32_t dtMs);
  void TickJog(std::uint32_t dtMs);
  void TickTestRun(std::uint32_t dtMs);
  void EndTestRun();
  void RaiseFault(Fault f);
  void Publish();

  MachineIo& io_;
  Variables variables_{};
  CycleRunner runner_;
  bool finishHeldStep_ = false;  // paused at a step boundary: the step under way ends first

  Motion motion_ = Motion::kNone;
  AxisMove move_;
  std::uint64_t lastHeartbeatMs_ = 0;

  bool resetCheckArmed_ = false;
  InputWait resetWait_;

  StepExecutor testStep_;
  bool testRunning_ = false;

  // The workpiece zero the positions are measured from, as last published.
  AxisValues zero_{};
  bool zeroKnown_ = false;
};

}  // namespace tolmek::sim::run
