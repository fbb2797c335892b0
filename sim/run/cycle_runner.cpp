/*
 * Works through a program one line at a time, driven by calls to Scan. Each scan either ticks the
 * machine step in executor_ or fetches the step at line_; RunFlowStep carries out the steps that
 * take no time and sets the next line itself, while after a machine step Scan calls NextLine. The
 * source, line, loop frames and synchronous block describe the file being run: CallFile saves them
 * as a frame on calls_ and ReturnFromCall restores them. StartCycle sets all this up before a
 * first scan, and Resume keeps it unless another line was chosen.
 */
#include "sim/run/cycle_runner.h"

#include <algorithm>

#include "text/number.h"

namespace tolmek::sim::run {

namespace c = contract;
using program::InstructionType;

namespace {

int Int(float v) { return text::TruncateToInt(v); }

// Steps that take no time (variables, jumps, loops, ...) run one after the
// other inside a scan; this many at most, so that a program that jumps in a
// circle without a machine step still gives the scan back.
constexpr int kMaxStepsPerScan = 1000;

}  // namespace

CycleRunner::CycleRunner(MachineIo& io, Variables& variables)
    : io_(io), variables_(variables), executor_(io) {}

int CycleRunner::StepCount() const {
  return source_.current ? io_.CurrentStepCount() : static_cast<int>(source_.image.steps.size());
}

// Lines count from 1 and rows from 0. The caller must have checked the line against StepCount,
// because a called file's steps are indexed here without a range check.
StepRecord CycleRunner::Fetch(int line) const {
  const int row = line - 1;
  return source_.current ? io_.CurrentStep(row) : source_.image.steps[static_cast<std::size_t>(row)];
}

int CycleRunner::ShownLine() const {
  // A called file runs under the line of its CallFile step.
  return calls_.empty() ? line_ : calls_.front().line;
}

void CycleRunner::PublishLine() {
  io_.SetRegister(c::kRegCurrentLine, static_cast<std::uint16_t>(std::clamp(ShownLine(), 0, 0xFFFF)));
}

void CycleRunner::Notify(const StepRecord& step) {
  if (observer_ == nullptr) return;
  observer_->OnStep(StepPlace{ShownLine(), source_.current ? 0 : source_.fileId, line_, static_cast<int>(calls_.size())},
                    step);
}

void CycleRunner::StartCycle() {
  Stop();
  source_ = Source{};
  calls_.clear();
  loops_.clear();
  sync_.reset();
  line_ = 1;
  cycleStartMs_ = io_.NowMs();
  PublishLine();
}

// If the register still holds the published line, nothing is touched, so a held step, the loop
// passes and open calls carry on. A register of 0 is ignored. A line past the end is accepted here
// and makes the next scan report kProgramEnd.
void CycleRunner::Resume() {
  const int shown = io_.Register(c::kRegCurrentLine);
  const int ours = ShownLine();
  if (shown != ours && shown >= 1) {
    // The operator chose another line while paused: go on from there in the
    // current program.
    executor_.Cancel();
    source_ = Source{};
    calls_.clear();
    loops_.clear();
    sync_.reset();
    line_ = shown;
  }
}

void CycleRunner::Stop() {
  executor_.Cancel();
  executor_.ResetMonitors();
}

// An alarm or warning number of 0 means there is none to raise. The fault is kept in fault_ so
// that the caller can read it after the outcome.
CycleRunner::Outcome CycleRunner::RaiseFault(Fault f) {
  Stop();
  fault_ = f;
  if (f.alarm != 0) io_.SetBit(f.alarm, true);
  if (f.warning != 0) io_.RaiseWarning(f.warning);
  return Outcome::kFault;
}

void CycleRunner::NextLine() {
  if (sync_ && line_ == sync_->endLine) {
    line_ = sync_->returnLine;
    sync_.reset();
  } else {
    ++line_;
  }
  PublishLine();
}

void CycleRunner::GoTo(int line) {
  // Loops whose body the target leaves are over; so is a synchronous block.
  std::erase_if(loops_, [line](const LoopFrame& f) { return line < f.startLine || line > f.loopLine; });
  if (sync_ && (line < sync_->startLine || line > sync_->endLine)) sync_.reset();
  line_ = line;
  PublishLine();
}

// The saved line is that of the CallFile step, so NextLine has to move past it. The caller's sync_
// must be back before that: a CallFile on the last line of a synchronous block then still goes to
// the block's return line.
bool CycleRunner::ReturnFromCall() {
  if (calls_.empty()) return false;
  CallFrame frame = std::move(calls_.back());
  calls_.pop_back();
  source_ = std::move(frame.source);
  line_ = frame.line;
  loops_ = std::move(frame.loops);
  sync_ = frame.sync;
  NextLine();
  return true;
}

// One scan can finish a machine step and run the flow steps after it, but it never gives time to
// two machine steps. In kFinishStep the monitor is left out and no new step is started.
CycleRunner::Outcome CycleRunner::Scan(std::uint32_t dtMs, Mode mode) {
  if (mode != Mode::kFinishStep && executor_.Monitor(dtMs) == StepExecutor::Status::kFault) {
    return RaiseFault(executor_.fault());
  }
  bool ticked = false;  // a machine step gets one tick per scan
  for (int n = 0; n < kMaxStepsPerScan; ++n) {
    StepExecutor::Status st;
    if (executor_.Active()) {
      if (ticked) return Outcome::kRunning;
      st = executor_.Tick(dtMs);
      ticked = true;
    } else {
      if (mode == Mode::kFinishStep) return Outcome::kStepDone;
      if (line_ < 1 || line_ > StepCount()) {
        // A called file that runs out of lines without End returns to its caller just the same;
        // the caller's next line is then checked from the top of the loop.
        if (ReturnFromCall()) continue;
        return Outcome::kProgramEnd;
      }
      const StepRecord step = Fetch(line_);
      const auto type = program::InstructionTypeOf(step.type());
      const bool machineStep = type && StepExecutor::IsMachineStep(*type);
      // The next machine step starts on the next scan.
      if (machineStep && ticked) return Outcome::kRunning;
      // Comes after the check above, so a step put off to the next scan is reported once, and
      // before the type check, so the observer also sees a step of unknown type.
      Notify(step);
      if (!type) return RaiseFault(kFaultStepType);
      if (!machineStep) {
        switch (RunFlowStep(*type, step)) {
          case Flow::kNext: break;
          case Flow::kPaused: return Outcome::kPaused;
          case Flow::kCycleEnd: return Outcome::kCycleEnd;
          case Flow::kTargetReached: return Outcome::kTargetReached;
          case Flow::kFault: return RaiseFault(fault_);
        }
        if (mode == Mode::kSingleStep) return Outcome::kStepDone;
        continue;
      }
      st = executor_.Begin(step, dtMs);
      // Begin uses up this scan's time even if the step finishes at once, so a following machine
      // step waits for the next scan.
      ticked = true;
    }
    if (st == StepExecutor::Status::kRunning) return Outcome::kRunning;
    if (st == StepExecutor::Status::kFault) return RaiseFault(executor_.fault());
    NextLine();
    if (mode != Mode::kAutomatic) return Outcome::kStepDone;
  }
  // The step limit was reached. line_ already stands on the next step, so the next scan goes on
  // from there.
  return Outcome::kRunning;
}

// Every case that does not fail must leave line_ on the step to run next, because Scan does not
// advance it after a flow step. A failing case leaves its fault in fault_ for Scan to raise.
CycleRunner::Flow CycleRunner::RunFlowStep(InstructionType type, const StepRecord& step) {
  const int count = StepCount();
  auto fail = [this](Fault f) {
    fault_ = f;
    return Flow::kFault;
  };
  switch (type) {
    case InstructionType::SetVariable: {
      const Fault f = ApplySetVariable(step, variables_);
      if (f.alarm != 0) return fail(f);
      NextLine();
      return Flow::kNext;
    }
    case InstructionType::Pause:
      // Moves on before pausing; otherwise Resume would meet the same Pause step again.
      NextLine();
      return step.para(program::PauseFields::pauseEnabled) == 1.0f ? Flow::kPaused : Flow::kNext;
    case InstructionType::Loop: {
      // The body (startLine up to the line before the Loop step) has just run
      // once more; go round again until it has run count times.
      const int start = Int(step.para(program::LoopFields::startLine));
      const int passes = Int(step.para(program::LoopFields::count));
      if (start < 1 || start >= line_) return fail(kFaultLine);
      const int here = line_;
      auto it = std::find_if(loops_.begin(), loops_.end(), [here](const LoopFrame& f) { return f.loopLine == here; });
      if (it != loops_.end()) {
        // Drops the frames above this one, so that loops_.back() below is this loop's own frame.
        loops_.erase(it + 1, loops_.end());
        ++loops_.back().passes;
      } else {
        std::erase_if(loops_, [here](const LoopFrame& f) { return here < f.startLine || here >= f.loopLine; });
        if (static_cast<int>(loops_.size()) >= kMaxLoopDepth) return fail(kFaultNesting);
        // Starts at 1 because the body has already run once on the way here. With a count of 3,
        // passes is 1, 2 and 3 on successive arrivals: the first two go back and the third goes
        // on. A count of 0 or 1 never goes back.
        loops_.push_back(LoopFrame{here, start, 1});
      }
      if (loops_.back().passes < passes) {
        line_ = start;
        PublishLine();
      } else {
        loops_.pop_back();
        NextLine();
      }
      return Flow::kNext;
    }
    case InstructionType::Jump: {
      const int target = Int(step.para(program::JumpFields::targetLine));
      // Checked before the condition, so a bad target is a fault even when the jump would not be
      // taken.
      if (target < 1 || target > count) return fail(kFaultLine);
      bool holds = false;
      const Fault f = JumpConditionHolds(io_, variables_, step, &holds);
      if (f.alarm != 0) return fail(f);
      if (holds) GoTo(target); else NextLine();
      return Flow::kNext;
    }
    case InstructionType::SyncRun: {
      const int start = Int(step.para(program::SyncRunFields::startLine));
      const int end = Int(step.para(program::SyncRunFields::endLine));
      // A block may not start inside another one, nor contain its own SyncRun step. A called file
      // starts with sync_ empty, so it may run a block of its own.
      if (sync_ || (start <= line_ && line_ <= end)) return fail(kFaultSyncNested);
      if (start < 1 || end > count || start > end) return fail(kFaultLine);
      sync_ = SyncFrame{start, end, line_ + 1};
      line_ = start;
      PublishLine();
      return Flow::kNext;
    }
    case InstructionType::CallFile: {
      // The depth limit also ends a file that keeps calling itself.
      if (static_cast<int>(calls_.size()) >= kMaxCallDepth) return fail(kFaultNesting);
      Source called;
      called.current = false;
      called.fileId = Int(step.para(program::CallFileFields::fileId));
      // Read before anything is moved, so a file that cannot be read leaves the caller's state
      // whole.
      if (!io_.ReadProgramFile(called.fileId, &called.image)) {
        return fail(kFaultBadFile);
      }
      calls_.push_back(CallFrame{std::move(source_), line_, std::move(loops_), sync_});
      source_ = std::move(called);
      // A vector that was moved from has no guaranteed content, so it is cleared explicitly.
      loops_.clear();
      sync_.reset();
      line_ = 1;
      return Flow::kNext;
    }
    case InstructionType::End:
      // The End of a called file returns to the caller.
      if (ReturnFromCall()) return Flow::kNext;
      return FinishCycle();
    default:
      return fail(kFaultStepType);
  }
}

// Reached only with no call open, so source_ is already the current program. Line, loops and start
// time are set for a new cycle here, which lets automatic running go on without StartCycle.
CycleRunner::Flow CycleRunner::FinishCycle() {
  const MachineSettings s = io_.Settings();
  const std::uint32_t heads = static_cast<std::uint32_t>(std::max(0, s.headCount));
  const std::uint32_t produced = Register32(io_, c::kRegProduction) + heads;
  SetRegister32(io_, c::kRegProduction, produced);
  // Nothing is taken off for pauses. 754 seconds are shown as 12 minutes and 34 seconds.
  const std::uint64_t seconds = (io_.NowMs() - cycleStartMs_) / 1000;
  io_.SetRegister(c::kRegCyclePieces, static_cast<std::uint16_t>(std::min<std::uint32_t>(heads, 0xFFFF)));
  io_.SetRegister(c::kRegCycleMinutes, static_cast<std::uint16_t>(std::min<std::uint64_t>(seconds / 60, 0xFFFF)));
  io_.SetRegister(c::kRegCycleSeconds, static_cast<std::uint16_t>(seconds % 60));
  executor_.ResetMonitors();
  loops_.clear();
  sync_.reset();
  line_ = 1;
  cycleStartMs_ = io_.NowMs();
  PublishLine();
  const std::uint32_t target = Register32(io_, c::kRegProductionTarget);
  // A target of 0 means no target. The count is not cleared here, so while it stays at or above
  // the target, each further End reports it again.
  if (target != 0 && produced >= target) {
    io_.SetBit(c::kAlarmProductionReached, true);
    return Flow::kTargetReached;
  }
  return Flow::kCycleEnd;
}

}  // namespace tolmek::sim::run
