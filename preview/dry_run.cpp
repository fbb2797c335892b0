#include "preview/dry_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

int Int(float v) { return text::TruncateToInt(v); }

PathPoint PointOf(const AxisPosition& p) { return PathPoint{p[run::kAxisX], p[run::kAxisY], p[run::kAxisZ]}; }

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
    ++result_.stepsRun;
    where_ = StepWhere{place.shownLine, place.fileId, place.line};
    step_ = step;
    if (place.fileId == 0 && place.line >= 1 && place.line < static_cast<int>(result_.runsPerLine.size())) {
      ++result_.runsPerLine[static_cast<std::size_t>(place.line)];
    }
    const auto type = program::InstructionTypeOf(step.type());
    type_ = type.value_or(InstructionType::Reserved13);
    if (type && run::StepExecutor::IsMachineStep(*type)) OpenSegment();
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
  // After each scan: the point the axes reached joins the step's path.
  void AfterScan() {
    if (!segment_) return;
    const PathPoint p = PointOf(positions_);
    auto& pts = segment_->points;
    if (p == pts.back()) return;
    if (pts.size() >= 2 && OnTheWay(pts[pts.size() - 2], pts.back(), p)) {
      pts.back() = p;
    } else {
      pts.push_back(p);
    }
    segment_->endMs = nowMs_;
  }
  void Finish() {
    CloseSegment();
    result_.finalPosition = positions_;
  }
  const StepWhere& where() const { return where_; }

 private:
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
    // Each Wind step counts its turns up from 0.
    if (turns > lastTurns_) result_.spindleTurns += static_cast<double>(turns) - lastTurns_;
    lastTurns_ = turns;
  }

  // result_ is the caller's: noting an assumption changes no state of the machine.
  void Assume(Assumption assumption, int fileId = 0) const {
    for (AssumedStep& a : result_.assumed) {
      if (a.where == where_ && a.assumption == assumption && a.fileId == fileId) {
        ++a.times;
        return;
      }
    }
    result_.assumed.push_back(AssumedStep{where_, type_, assumption, fileId, 1});
  }

  void OpenSegment() {
    CloseSegment();
    Segment s;
    s.where = where_;
    s.type = type_;
    s.points.push_back(PointOf(positions_));
    s.startMs = nowMs_ >= run::kScanPeriodMs ? nowMs_ - run::kScanPeriodMs : 0;
    s.endMs = nowMs_;
    segment_ = std::move(s);
  }
  void CloseSegment() {
    if (!segment_) return;
    segment_->end = positions_;
    if (segment_->points.size() >= 2) result_.segments.push_back(std::move(*segment_));
    segment_.reset();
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
};

}  // namespace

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
  for (;;) {
    machine.Tick();
    const O outcome = runner.Scan(run::kScanPeriodMs, run::CycleRunner::Mode::kAutomatic);
    machine.AfterScan();
    if (outcome == O::kCycleEnd || outcome == O::kTargetReached) {
      result.end = DryRunEnd::kCycleEnd;
      break;
    }
    if (outcome == O::kProgramEnd) {
      result.end = DryRunEnd::kProgramEnd;
      break;
    }
    if (outcome == O::kFault) {
      result.end = DryRunEnd::kFault;
      result.fault = runner.fault();
      result.faultWhere = machine.where();
      break;
    }
    // A pause that takes effect: the operator is taken to start again at once.
    if (outcome == O::kPaused) runner.Resume();
    if (result.stepsRun > options.stepBudget) {
      result.end = DryRunEnd::kStepBudget;
      break;
    }
    if (machine.NowMs() > options.timeBudgetMs) {
      result.end = DryRunEnd::kTimeBudget;
      break;
    }
  }
  result.cycleMs = machine.NowMs();
  runner.Stop();
  machine.Finish();
  return result;
}

}  // namespace tolmek::preview
