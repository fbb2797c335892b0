#pragma once
// Runs the current program in simulated time: the line in register 26, the
// machine steps through the step executor, and the steps that steer the
// program (variables, loops, jumps, synchronous blocks, file calls, pause,
// end) here. A cycle ends at End: the production count grows by the head
// count and the cycle's pieces and time are shown.
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/run/flow_steps.h"
#include "sim/run/machine_io.h"
#include "sim/run/step_executor.h"

namespace tolmek::sim::run {

// Where a step runs: the line shown in register 26 (a called file runs under
// the line of its CallFile step), and the file and line the step itself sits
// in (file 0: the current program).
struct StepPlace {
  int shownLine = 0;
  int fileId = 0;
  int line = 0;
  int callDepth = 0;
};

// Told of every step as it starts, before it acts.
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual void OnStep(const StepPlace& place, const StepRecord& step) = 0;
};

class CycleRunner {
 public:
  enum class Outcome {
    kRunning,         // a step is under way
    kStepDone,        // single step: one step finished; or the held step finished
    kPaused,          // a Pause step that takes effect
    kCycleEnd,        // End: the cycle was counted
    kTargetReached,   // End: the production target was reached (alarm 340 raised)
    kProgramEnd,      // ran past the last line without End
    kFault,           // a program error (alarm and warning raised)
  };
  enum class Mode { kAutomatic, kSingleStep, kFinishStep };

  CycleRunner(MachineIo& io, Variables& variables);

  // A new cycle from line 1.
  void StartCycle();
  // Continues where it stopped; a line put into register 26 meanwhile (the
  // editor's browse while paused) becomes the next line.
  void Resume();
  Outcome Scan(std::uint32_t dtMs, Mode mode);
  // Ends the step under way and every watch.
  void Stop();
  bool StepActive() const { return executor_.Active(); }
  int line() const { return line_; }
  // The fault of the last kFault outcome.
  Fault fault() const { return fault_; }
  void SetObserver(StepObserver* observer) { observer_ = observer; }

 private:
  struct Source {
    bool current = true;  // the current program, read row by row
    ProgramImage image;   // a called file
    int fileId = 0;       // the called file's id
  };
  struct LoopFrame {
    int loopLine, startLine, passes;
  };
  struct SyncFrame {
    int startLine, endLine, returnLine;
  };
  struct CallFrame {
    Source source;
    int line;
    std::vector<LoopFrame> loops;
    std::optional<SyncFrame> sync;
  };
  enum class Flow { kNext, kPaused, kCycleEnd, kTargetReached, kFault };

  int StepCount() const;
  StepRecord Fetch(int line) const;
  void NextLine();
  void GoTo(int line);
  void PublishLine();
  int ShownLine() const;
  void Notify(const StepRecord& step);
  Outcome RaiseFault(Fault f);
  Flow RunFlowStep(program::InstructionType type, const StepRecord& step);
  Flow FinishCycle();
  bool ReturnFromCall();

  MachineIo& io_;
  Variables& variables_;
  StepExecutor executor_;
  Source source_;
  int line_ = 1;
  std::vector<LoopFrame> loops_;
  std::optional<SyncFrame> sync_;
  std::vector<CallFrame> calls_;
  std::uint64_t cycleStartMs_ = 0;
  Fault fault_{};
  StepObserver* observer_ = nullptr;
};

}  // namespace tolmek::sim::run
