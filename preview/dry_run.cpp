#include "preview/dry_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "link/contract.h"
#include "sim/run/machine_settings.h"
#include "sim/run/step_executor.h"
#include "text/number.h"

namespace tolmek::preview {

namespace c = contract;
namespace run = sim::run;
using program::InstructionType;

namespace {

constexpr int kTapeChannels = 16;
// A point that lies this close (mm) to the straight line from the point
// before it to the next one adds nothing to the drawing.
constexpr double kStraightTolerance = 1e-4;
// Points of a circle in the envelope of a wrap.
constexpr int kEnvelopeCirclePoints = 72;

int Int(float v) { return text::TruncateToInt(v); }

PathPoint PointOf(const AxisPosition& p) { return PathPoint{p[run::kAxisX], p[run::kAxisY], p[run::kAxisZ]}; }

bool AllFinite(const AxisPosition& p) {
  return std::all_of(p.begin(), p.end(), [](float v) { return std::isfinite(v); });
}

// The first parameter (1 to 10) of a step that is not a finite number; 0
// when all are.
int NonFiniteParameter(const StepRecord& step) {
  for (int n = 1; n < program::kRecordFields; ++n) {
    if (!std::isfinite(step.para(n))) return n;
  }
  return 0;
}

// Appends p unless it is the point before.
void AddPoint(std::vector<PathPoint>& points, const PathPoint& p) {
  if (points.empty() || !(points.back() == p)) points.push_back(p);
}

// Whether b lies on the way from a to p: close to the line and not turning back.
bool OnTheWay(const PathPoint& a, const PathPoint& b, const PathPoint& p) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = p.x - b.x, vy = p.y - b.y, vz = p.z - b.z;
  if (ux * vx + uy * vy + uz * vz < 0) return false;
  const double wx = p.x - a.x, wy = p.y - a.y, wz = p.z - a.z;
  const double len = std::sqrt(wx * wx + wy * wy + wz * wz);
  if (len == 0) return false;
  // |(b - a) x (p - a)| / |p - a| is b's distance from the line a-p.
  const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
  return std::sqrt(cx * cx + cy * cy + cz * cz) / len <= kStraightTolerance;
}

// The machine of the dry run: plain memory, the program and its files, a
// clock, and answers for the inputs that keep the program going; it records
// the path of every step as the run library moves its axes.
class DryRunMachine final : public run::MachineIo, public run::StepObserver {
 public:
  DryRunMachine(const std::vector<StepRecord>& program, const DryRunOptions& options, DryRunResult& result)
      : program_(program), options_(options), result_(result), regs_(65536, 0), bits_(65536, 0) {
    positions_ = options.start;
    lastGood_ = options.start;
    regs_[c::kRegScreenCode] = c::kScreenRun;
    result_.runsPerLine.assign(program.size() + 1, 0);
  }

  // MachineIo.
  std::uint16_t Register(std::uint32_t n) const override {
    // The pulse counts of a tape check are taken as plenty.
    if (n >= c::kRegTapeCounts && n < c::kRegTapeCounts + kTapeChannels) return 0xFFFF;
    return regs_[n & 0xFFFFu];
  }
  void SetRegister(std::uint32_t n, std::uint16_t value) override { regs_[n & 0xFFFFu] = value; }
  bool Bit(std::uint32_t n) const override {
    if (n >= c::kBitInputBase && n < c::kBitInputBase + run::kIoCount) return InputLevel(static_cast<int>(n - c::kBitInputBase));
    return bits_[n & 0xFFFFu] != 0;
  }
  void SetBit(std::uint32_t n, bool value) override { bits_[n & 0xFFFFu] = value ? 1 : 0; }
  float FloatRegister(std::uint32_t n) const override {
    const std::uint32_t bits = static_cast<std::uint32_t>(regs_[n & 0xFFFFu]) |
                               (static_cast<std::uint32_t>(regs_[(n + 1) & 0xFFFFu]) << 16);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  void SetFloatRegister(std::uint32_t n, float value) override {
    if (n == c::kRegTurns) CountTurns(value);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    regs_[n & 0xFFFFu] = static_cast<std::uint16_t>(bits & 0xFFFFu);
    regs_[(n + 1) & 0xFFFFu] = static_cast<std::uint16_t>(bits >> 16);
  }
  float Position(int axis) const override { return positions_[static_cast<std::size_t>(axis)]; }
  void SetPosition(int axis, float value) override { positions_[static_cast<std::size_t>(axis)] = value; }
  bool CurrentProgramValid() const override { return true; }
  int CurrentStepCount() const override { return static_cast<int>(program_.size()); }
  StepRecord CurrentStep(int row) const override { return program_[static_cast<std::size_t>(row)]; }
  bool ReadProgramFile(int fileId, run::ProgramImage* image) const override {
    std::vector<StepRecord> steps;
    const FileLookup found = options_.files ? options_.files(fileId, &steps) : FileLookup::kUnknown;
    if (found == FileLookup::kMissing) return false;
    if (found == FileLookup::kUnknown) {
      steps.clear();
      Assume(Assumption::kCalledFileUnknown, fileId);
    }
    if (image != nullptr) image->steps = std::move(steps);
    return true;
  }
  MachineSettings Settings() const override { return options_.settings; }
  bool OnEditorScreen() const override { return false; }
  std::uint64_t NowMs() const override { return nowMs_; }
  std::uint32_t Random() override { return static_cast<std::uint32_t>(random_()); }
  void RaiseWarning(std::uint16_t) override {}
  void RaiseTapeRequest() override {}
  bool TapeRequestOpen() const override { return false; }

  // StepObserver.
  void OnStep(const run::StepPlace& place, const StepRecord& step) override {
    // Past a step with a number that is not finite nothing is recorded: the
    // run stops at the end of this scan.
    if (halted_) return;
    ++stepsStarted_;
    where_ = StepWhere{place.shownLine, place.fileId, place.line};
    step_ = step;
    if (recording_) ++result_.stepsRun;
    if (recording_ && place.fileId == 0 && place.line >= 1 &&
        place.line < static_cast<int>(result_.runsPerLine.size())) {
      ++result_.runsPerLine[static_cast<std::size_t>(place.line)];
    }
    const auto type = program::InstructionTypeOf(step.type());
    type_ = type.value_or(InstructionType::Reserved13);
    if (const int bad = NonFiniteParameter(step); bad != 0) {
      Halt(bad, step.para(bad));
      return;
    }
    if (recording_ && type && run::StepExecutor::IsMachineStep(*type)) OpenSegment();
    if (type == InstructionType::WrapPin) wrap_ = run::PlanWrapPin(step, *this);
    if (!type) return;
    switch (*type) {
      case InstructionType::WaitInput: {
        bool any = false;
        for (int k = 0; k < 5; ++k) any |= run::IsIoNumber(Int(step.para(program::WaitInputFields::input1 + k)));
        if (any) Assume(Assumption::kInputsPresent);
        break;
      }
      case InstructionType::Jump: {
        const int condition = Int(step.para(program::JumpFields::condition));
        if (condition != 0 && condition != 1 && run::IsIoNumber(Int(step.para(program::JumpFields::subject)))) {
          Assume(Assumption::kJumpOnInputNotTaken);
        }
        break;
      }
      case InstructionType::WireBreakCheck: {
        const int input = Int(step.para(program::WireBreakCheckFields::input));
        if (run::IsIoNumber(input)) {
          // Alarm level 0: high is a break, so low is the good level.
          wireGoodLevel_[static_cast<std::size_t>(input)] =
              step.para(program::WireBreakCheckFields::alarmLevel) == 0.0f ? 0 : 1;
          Assume(Assumption::kNoWireBreak);
        }
        break;
      }
      case InstructionType::TapeCheck:
        if (step.para(program::TapeCheckFields::detectOn) != 1.0f) Assume(Assumption::kTapeCountsEnough);
        break;
      case InstructionType::Pause:
        if (step.para(program::PauseFields::pauseEnabled) == 1.0f) Assume(Assumption::kPauseResumed);
        break;
      default:
        break;
    }
  }

  void Tick() { nowMs_ += run::kScanPeriodMs; }
  // After each scan: the point the axes reached joins the step's path. A
  // segment at its most points keeps moving its last point along.
  void AfterScan() {
    if (halted_) return;
    if (!AllFinite(positions_)) {
      const auto bad = std::find_if(positions_.begin(), positions_.end(), [](float v) { return !std::isfinite(v); });
      Halt(0, *bad);
      return;
    }
    RecordPoint();
  }
  // The first cycle is over: its path, its counts and where it left the
  // axes are the result's; the cycles after it are only timed.
  void EndRecording() {
    CloseSegment(positions_);
    result_.finalPosition = positions_;
    recording_ = false;
  }
  void Finish() {
    CloseSegment(lastGood_);
    if (recording_) result_.finalPosition = lastGood_;
  }
  const StepWhere& where() const { return where_; }
  bool halted() const { return halted_; }
  const NonFiniteStep& halt() const { return halt_; }
  int stepsStarted() const { return stepsStarted_; }

 private:
  // The axes' finite position joins the open segment.
  void RecordPoint() {
    lastGood_ = positions_;
    if (!segment_) return;
    const PathPoint p = PointOf(positions_);
    minX_ = std::min(minX_, p.x);
    maxX_ = std::max(maxX_, p.x);
    auto& pts = segment_->points;
    if (p == pts.back()) return;
    if (pts.size() >= 2 && OnTheWay(pts[pts.size() - 2], pts.back(), p)) {
      pts.back() = p;
    } else if (static_cast<int>(pts.size()) >= std::max(2, options_.maxSegmentPoints)) {
      pts.back() = p;
      overflowed_ = true;
    } else {
      pts.push_back(p);
    }
    segment_->endMs = nowMs_;
  }

  bool InputLevel(int input) const {
    // The step that asks decides the level that keeps the program going.
    switch (type_) {
      case InstructionType::WaitInput:
        return true;
      case InstructionType::Jump:
        if (Int(step_.para(program::JumpFields::subject)) == input) {
          return step_.para(program::JumpFields::operand) == 0.0f;  // the level the jump does not test for
        }
        break;
      default:
        break;
    }
    const auto good = wireGoodLevel_[static_cast<std::size_t>(input)];
    return good == 1;
  }

  void CountTurns(float turns) {
    if (halted_ || !recording_) return;
    // Each Wind step counts its turns up from 0.
    if (turns > lastTurns_) result_.spindleTurns += static_cast<double>(turns) - lastTurns_;
    lastTurns_ = turns;
  }

  // result_ is the caller's: noting an assumption changes no state of the machine.
  void Assume(Assumption assumption, int fileId = 0) const {
    if (!recording_) return;
    for (AssumedStep& a : result_.assumed) {
      if (a.where == where_ && a.assumption == assumption && a.fileId == fileId) {
        ++a.times;
        return;
      }
    }
    result_.assumed.push_back(AssumedStep{where_, type_, assumption, fileId, 1});
  }

  // The step cannot be run on: a parameter (1 to 10) or, for 0, a position
  // of its path is not a finite number. What was drawn up to it stays.
  void Halt(int parameter, float value) {
    if (AllFinite(positions_)) RecordPoint();
    CloseSegment(lastGood_);
    halted_ = true;
    halt_ = NonFiniteStep{where_, type_, parameter, value};
  }

  void OpenSegment() {
    CloseSegment(positions_);
    Segment s;
    s.where = where_;
    s.type = type_;
    s.points.push_back(PointOf(positions_));
    s.startMs = nowMs_ >= run::kScanPeriodMs ? nowMs_ - run::kScanPeriodMs : 0;
    s.endMs = nowMs_;
    segment_ = std::move(s);
    minX_ = maxX_ = segment_->points.front().x;
    overflowed_ = false;
  }
  void CloseSegment(const AxisPosition& at) {
    if (!segment_) return;
    Segment& s = *segment_;
    s.end = at;
    if (s.type == InstructionType::Wind) s.turns = lastTurns_;
    if (s.type == InstructionType::WrapPin) s.turns = std::fabs(wrap_.sweep) * WrapFraction() / (2 * std::numbers::pi);
    if (overflowed_ && s.type == InstructionType::Wind) WindEnvelope(s);
    if (overflowed_ && s.type == InstructionType::WrapPin) WrapEnvelope(s);
    if (s.points.size() >= 2) {
      s.points.shrink_to_fit();
      result_.pathBytes += sizeof(Segment) + s.points.capacity() * sizeof(PathPoint);
      result_.segments.push_back(std::move(s));
    }
    segment_.reset();
  }

  // The share of a wrap made by now: all of it once the step is over.
  double WrapFraction() const {
    if (wrap_.durationMs <= 0) return 1.0;
    return std::min(1.0, static_cast<double>(nowMs_ - segment_->startMs) / wrap_.durationMs);
  }

  // A wind lays the wire back and forth along X: its envelope is the width
  // it covered, from where it started to where it ended.
  void WindEnvelope(Segment& s) const {
    const PathPoint first = s.points.front(), last = s.points.back();
    std::vector<PathPoint> env;
    AddPoint(env, first);
    AddPoint(env, PathPoint{maxX_, first.y, first.z});
    AddPoint(env, PathPoint{minX_, first.y, first.z});
    AddPoint(env, last);
    s.points = std::move(env);
    s.envelope = true;
  }

  // A wrap turns around its pin while it rises: its envelope is the circle
  // at the start, the rise along the side where it started, the circle at
  // the height it reached, and on to where it ended.
  void WrapEnvelope(Segment& s) const {
    const run::WrapPinPath& w = wrap_;
    const double top = w.rise * WrapFraction();
    const double direction = w.sweep < 0 ? -1.0 : 1.0;
    const PathPoint first = s.points.front(), last = s.points.back();
    AxisPosition p{};
    p[run::kAxisX] = first.x;
    p[run::kAxisY] = first.y;
    p[run::kAxisZ] = first.z;
    std::vector<PathPoint> env;
    auto circle = [&](double level) {
      for (int k = 0; k <= kEnvelopeCirclePoints; ++k) {
        const double theta = w.theta0 + direction * 2 * std::numbers::pi * k / kEnvelopeCirclePoints;
        if (w.radius > 0) {
          p[static_cast<std::size_t>(w.a1)] = text::NarrowToFloat(w.c1 + w.radius * std::cos(theta));
          p[static_cast<std::size_t>(w.a2)] = text::NarrowToFloat(w.c2 + w.radius * std::sin(theta));
        }
        p[static_cast<std::size_t>(w.a3)] = text::NarrowToFloat(w.start3 + level);
        AddPoint(env, PointOf(p));
      }
    };
    AddPoint(env, first);
    circle(0);
    circle(top);
    AddPoint(env, last);
    s.points = std::move(env);
    s.envelope = true;
  }

  const std::vector<StepRecord>& program_;
  const DryRunOptions& options_;
  DryRunResult& result_;
  std::vector<std::uint16_t> regs_;
  std::vector<std::uint8_t> bits_;
  AxisPosition positions_{};
  std::uint64_t nowMs_ = 0;
  std::mt19937 random_{1};
  float lastTurns_ = 0.0f;
  StepWhere where_;
  StepRecord step_;
  InstructionType type_ = InstructionType::Reserved13;
  std::array<std::int8_t, run::kIoCount> wireGoodLevel_{};  // 0: low is good (or unwatched), 1: high
  std::optional<Segment> segment_;
  bool overflowed_ = false;     // the open segment reached its most points
  float minX_ = 0, maxX_ = 0;   // the open segment's reach along X
  run::WrapPinPath wrap_;       // the last WrapPin step's helix
  AxisPosition lastGood_{};     // the axes after the last scan with finite positions
  bool halted_ = false;
  NonFiniteStep halt_;
  bool recording_ = true;  // the first cycle: its path and counts are kept
  int stepsStarted_ = 0;   // in every cycle
};

}  // namespace

bool DryRunResult::StoppedEarly() const {
  return end == DryRunEnd::kStepBudget || end == DryRunEnd::kTimeBudget || end == DryRunEnd::kMemoryBudget ||
         end == DryRunEnd::kCancelled;
}

std::vector<const Segment*> DryRunResult::SegmentsOfLine(int listingLine) const {
  std::vector<const Segment*> out;
  for (const Segment& s : segments) {
    if (s.where.listingLine == listingLine) out.push_back(&s);
  }
  return out;
}

MachineSettings SettingsFor(const params::ParameterBlock& block, int axisCount) {
  return run::SettingsFromBlock(block, axisCount);
}

std::vector<StepRecord> StepsOf(const program::ProgramBlock& block) {
  const int count = program::StepCountOf(block.totalLines());
  std::vector<StepRecord> steps(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) steps[static_cast<std::size_t>(r)] = block.Step(r);
  return steps;
}

DryRunResult DryRun(const std::vector<StepRecord>& program, const DryRunOptions& options) {
  DryRunResult result;
  DryRunMachine machine(program, options, result);
  run::Variables variables{};
  run::CycleRunner runner(machine, variables);
  runner.SetObserver(&machine);
  runner.StartCycle();
  using O = run::CycleRunner::Outcome;
  const int progressPeriod = std::max(1, options.progressPeriodScans);
  int scan = 0;

  // Scans until the cycle under way ends, each cycle with budgets of its
  // own; a fault names its alarm and step in fault and where.
  auto runCycle = [&](int cycle, Fault& fault, StepWhere& where) {
    const std::uint64_t startMs = machine.NowMs();
    const int startSteps = machine.stepsStarted();
    for (;;) {
      ++scan;
      machine.Tick();
      const O outcome = runner.Scan(run::kScanPeriodMs, run::CycleRunner::Mode::kAutomatic);
      machine.AfterScan();
      if (machine.halted()) {
        where = machine.halt().where;
        return DryRunEnd::kNonFinite;
      }
      if (outcome == O::kCycleEnd || outcome == O::kTargetReached) return DryRunEnd::kCycleEnd;
      if (outcome == O::kProgramEnd) return DryRunEnd::kProgramEnd;
      if (outcome == O::kFault) {
        fault = runner.fault();
        where = machine.where();
        return DryRunEnd::kFault;
      }
      // A pause that takes effect: the operator is taken to start again at once.
      if (outcome == O::kPaused) runner.Resume();
      const int steps = machine.stepsStarted() - startSteps;
      const std::uint64_t ms = machine.NowMs() - startMs;
      if (steps > options.stepBudget) return DryRunEnd::kStepBudget;
      if (ms > options.timeBudgetMs) return DryRunEnd::kTimeBudget;
      if (result.pathBytes > options.memoryBudgetBytes) return DryRunEnd::kMemoryBudget;
      if (options.progress && scan % progressPeriod == 0) {
        DryRunProgress p{steps, ms, result.pathBytes, 0.0, cycle};
        auto share = [](double used, double budget) { return budget > 0 ? used / budget : 1.0; };
        p.fraction = std::clamp(std::max({share(p.steps, options.stepBudget),
                                          share(static_cast<double>(ms), static_cast<double>(options.timeBudgetMs)),
                                          share(static_cast<double>(p.pathBytes),
                                                static_cast<double>(options.memoryBudgetBytes))}),
                                0.0, 1.0);
        if (!options.progress(p)) return DryRunEnd::kCancelled;
      }
    }
  };

  result.end = runCycle(1, result.fault, result.faultWhere);
  result.cycleMs = machine.NowMs();
  if (result.end == DryRunEnd::kNonFinite) result.nonFinite = machine.halt();
  if (result.end == DryRunEnd::kCycleEnd) {
    // A running machine goes on with the next cycle from where this one
    // left the axes, the variables and the outputs.
    machine.EndRecording();
    RepeatCycle repeat;
    repeat.end = runCycle(2, repeat.fault, repeat.faultWhere);
    if (repeat.end == DryRunEnd::kCycleEnd) repeat.ms = machine.NowMs() - result.cycleMs;
    if (repeat.end == DryRunEnd::kNonFinite) repeat.nonFinite = machine.halt();
    result.repeat = repeat;
  }
  runner.Stop();
  machine.Finish();
  return result;
}

}  // namespace tolmek::preview
