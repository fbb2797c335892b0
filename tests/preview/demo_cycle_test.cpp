// The dry run against the virtual controller at the same parameters and
// from the same start position: the cycle time of the demo programs that
// the controller reports in registers 33 and 34, and the fault a bad
// program stops with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "link/contract.h"
#include "params/parameter_block.h"
#include "preview/dry_run.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "sim/virtual_controller.h"
#include "tests/preview/slow_parameters.h"
#include "tests/support/records.h"

namespace tolmek::preview {
namespace {

namespace c = contract;

// Used for the flash, the controller and the dry run's settings alike; the comparison needs all
// three to agree.
constexpr int kAxes = 6;


struct DemoCase {
  const char* name;
  // The number under which the default flash holds the demo program.
  std::uint32_t fileId;
};

// The virtual controller with the demo flash at the slow parameters.
class OnTheController : public ::testing::Test {
 protected:
  // The order counts: the slow parameters replace those of the default flash, and the controller
  // boots once both are in place.
  void SetUp() override {
    ASSERT_EQ(sim::WriteDefaultFlash(vc.flashForSetup(), kAxes, sim::Passwords{0, 0, 0}), link::kOk);
    ASSERT_EQ(vc.FlashWriteFloats(c::kBlockParameters, params::kBlockFloats, parameters.data()), link::kOk);
    vc.Boot();
  }
  // Commands are given the way a host gives them, as script text that sets register 164. A failed
  // ASSERT here ends this helper but not the test that called it.
  void Post(int code) { ASSERT_EQ(vc.Execute("modbus_reg(164) = " + std::to_string(code), nullptr), link::kOk); }
  // The count is spread over two registers, low word first: 1 in the first and 1 in the second
  // make 65537.
  std::uint32_t Production() const {
    return vc.Register(c::kRegProduction) | (static_cast<std::uint32_t>(vc.Register(c::kRegProduction + 1)) << 16);
  }
  // Reads a program back from the controller's own flash, so the dry run gets the very steps the
  // controller executes. The callers take an empty list to mean that the file is missing.
  std::vector<StepRecord> FileSteps(std::uint32_t id) {
    auto block = std::make_unique<program::ProgramBlock>();
    std::uint32_t count = 0;
    EXPECT_EQ(vc.FlashReadFloats(id, c::kProgramBlockFloats, block->floats.data(), &count), link::kOk);
    return StepsOf(*block);
  }

  // Goes into the controller's flash and into the dry run's settings, so both sides reckon with
  // the same speeds.
  params::ParameterBlock parameters = testing::SlowDemoParameters(kAxes);
  sim::VirtualController vc{sim::ControllerOptions{kAxes, true, 3}};
};

class DemoCycle : public OnTheController, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoCycle, EstimateIsWithinFivePercentOfTheControllersCycleTime) {
  const std::uint32_t id = GetParam().fileId;
  vc.SetCurrentFile(id);
  Post(c::kCmdReset);
  // The reset gets 1100 ms of controller time. The state is in the low byte of its register, hence
  // the mask, and the test goes on only from idle.
  vc.Advance(1100);
  ASSERT_EQ(vc.Register(c::kRegSystemState) & 0xFF, c::kStateIdle);

  DryRunOptions options;
  options.settings = SettingsFor(parameters, kAxes);
  // Taken after the reset and before the start, because the length of the first move, and with it
  // the cycle time, depends on where the axes stand.
  for (int a = 0; a < kAxes; ++a) options.start[static_cast<std::size_t>(a)] = vc.Position(static_cast<std::uint32_t>(a));
  options.files = [this](int fileId, std::vector<StepRecord>* steps) {
    *steps = FileSteps(static_cast<std::uint32_t>(fileId));
    return steps->empty() ? FileLookup::kMissing : FileLookup::kFound;
  };
  const DryRunResult estimate = DryRun(FileSteps(id), options);
  ASSERT_EQ(estimate.end, DryRunEnd::kCycleEnd);

  // One cycle on the controller, scan by scan, bounded at ten minutes.
  Post(c::kCmdStart);
  // Checked before the loop; a start that was refused would otherwise run through the whole ten
  // minutes.
  ASSERT_EQ(vc.Register(c::kRegSystemState) & 0xFF, c::kStateRunning);
  std::uint64_t ranMs = 0;
  // One scan per pass, so ranMs goes past the end of the cycle by less than a scan. The finer
  // comparison at the end relies on this.
  while (Production() == 0 && ranMs < 600'000) {
    vc.Advance(sim::kScanPeriodMs);
    ranMs += sim::kScanPeriodMs;
  }
  ASSERT_EQ(Production(), 1u) << "no cycle ended";
  // The registers hold minutes and seconds: 1 and 25 give 85 s.
  const double reported = vc.Register(c::kRegCycleMinutes) * 60.0 + vc.Register(c::kRegCycleSeconds);
  // Whole seconds can be off by nearly one. From 20 s on, five percent is at least 1 s, so the
  // tolerance covers that coarseness.
  ASSERT_GE(reported, 20.0);

  const double estimated = static_cast<double>(estimate.cycleMs) / 1000.0;
  EXPECT_LE(std::fabs(estimated - reported), 0.05 * reported)
      << "estimated " << estimated << " s, the controller reports " << reported << " s";
  // Both run the same steps at the same scan: the cycles agree to a scan.
  EXPECT_NEAR(static_cast<double>(estimate.cycleMs), static_cast<double>(ranMs), sim::kScanPeriodMs);
}

TEST_P(DemoCycle, RepeatingCycleIsWithinFivePercentOfTheControllersSecondCycle) {
  const std::uint32_t id = GetParam().fileId;
  vc.SetCurrentFile(id);
  Post(c::kCmdReset);
  vc.Advance(1100);
  ASSERT_EQ(vc.Register(c::kRegSystemState) & 0xFF, c::kStateIdle);

  DryRunOptions options;
  options.settings = SettingsFor(parameters, kAxes);
  for (int a = 0; a < kAxes; ++a) options.start[static_cast<std::size_t>(a)] = vc.Position(static_cast<std::uint32_t>(a));
  const DryRunResult estimate = DryRun(FileSteps(id), options);
  ASSERT_EQ(estimate.end, DryRunEnd::kCycleEnd);
  // Checked before the dereferences below; the repeat is absent when the machine would not go on
  // from the first cycle.
  ASSERT_TRUE(estimate.repeat.has_value());
  ASSERT_EQ(estimate.repeat->end, DryRunEnd::kCycleEnd);

  // Two cycles on the controller, scan by scan, bounded at twenty minutes;
  // the second is timed from the first cycle's End.
  Post(c::kCmdStart);
  std::uint64_t ranMs = 0, firstEndMs = 0;
  while (Production() < 2 && ranMs < 1'200'000) {
    vc.Advance(sim::kScanPeriodMs);
    ranMs += sim::kScanPeriodMs;
    // Keeps the time of the first scan that shows one finished cycle. Zero can stand for "not yet
    // seen" because ranMs has already been advanced by then.
    if (Production() == 1 && firstEndMs == 0) firstEndMs = ranMs;
  }
  ASSERT_EQ(Production(), 2u) << "no second cycle ended";
  // By now the registers hold the time of the second cycle, so they are compared with the repeat
  // and not with cycleMs.
  const double reported = vc.Register(c::kRegCycleMinutes) * 60.0 + vc.Register(c::kRegCycleSeconds);
  const double estimated = static_cast<double>(estimate.repeat->ms) / 1000.0;
  // The loop demo's second cycle finds X where it goes and takes well under
  // a second, below what the whole seconds of the registers resolve.
  EXPECT_LE(std::fabs(estimated - reported), std::max(0.05 * reported, 1.0))
      << "estimated " << estimated << " s, the controller reports " << reported << " s";
  // The scan count does not suffer from the whole seconds of the registers, so this is the sharper
  // check for a short cycle.
  EXPECT_NEAR(static_cast<double>(estimate.repeat->ms), static_cast<double>(ranMs - firstEndMs), sim::kScanPeriodMs);
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoCycle, ::testing::Values(DemoCase{"Winding", 1}, DemoCase{"Loops", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad program stops the controller with the alarm and warning the dry run
// names, at the same line.
using tolmek::testing::Step;

struct BadProgram {
  const char* name;
  std::vector<StepRecord> steps;
};

class BadProgramOnTheController : public OnTheController, public ::testing::WithParamInterface<BadProgram> {};

TEST_P(BadProgramOnTheController, StopsWithTheFaultOfTheDryRun) {
  using T = program::InstructionType;
  const auto& steps = GetParam().steps;
  auto block = std::make_unique<program::ProgramBlock>();
  block->InitHeader(kAxes, "BAD");
  // Steps are stored from index 0, while jumps, loops and the reported line count from 1.
  for (std::size_t r = 0; r < steps.size(); ++r) block->SetStep(static_cast<int>(r), steps[r]);
  block->setTotalLines(static_cast<int>(steps.size()));
  ASSERT_EQ(vc.FlashWriteFloats(7, c::kProgramBlockFloats, block->floats.data()), link::kOk);
  // File 8 calls itself.
  auto self = std::make_unique<program::ProgramBlock>();
  self->InitHeader(kAxes, "SELF");
  self->SetStep(0, Step(T::CallFile, {8}));
  self->SetStep(1, Step(T::End));
  self->setTotalLines(2);
  // Stored for all cases, although only CallsNestedTooDeep calls it.
  ASSERT_EQ(vc.FlashWriteFloats(8, c::kProgramBlockFloats, self->floats.data()), link::kOk);

  // The start position is left at its default: these programs contain no move, so it has no
  // bearing on the fault.
  DryRunOptions options;
  options.settings = SettingsFor(parameters, kAxes);
  options.files = [this](int fileId, std::vector<StepRecord>* found) {
    *found = FileSteps(static_cast<std::uint32_t>(fileId));
    return found->empty() ? FileLookup::kMissing : FileLookup::kFound;
  };
  // The dry run goes first because its result tells which alarm, warning and line to look for on
  // the controller.
  const DryRunResult dry = DryRun(steps, options);
  ASSERT_EQ(dry.end, DryRunEnd::kFault);

  vc.SetCurrentFile(7);
  Post(c::kCmdReset);
  vc.Advance(1100);
  Post(c::kCmdStart);
  // Ends when the controller leaves the running state, or after 6000 scans if it never does; the
  // alarm check below then fails.
  for (int t = 0; t < 6000 && (vc.Register(c::kRegSystemState) & 0xFF) == c::kStateRunning; ++t) {
    vc.Advance(sim::kScanPeriodMs);
  }
  EXPECT_TRUE(vc.Bit(dry.fault.alarm)) << "alarm " << dry.fault.alarm;
  // All other alarm coils must be off. A controller that raised the right alarm along with further
  // ones would not match the dry run.
  for (int coil = c::kBitAlarmFirst; coil <= c::kBitAlarmLast; ++coil) {
    if (coil != dry.fault.alarm) EXPECT_FALSE(vc.Bit(static_cast<std::uint32_t>(coil))) << "alarm " << coil;
  }
  // A warning number of 0 means that the fault has none, and the prompt registers are then left
  // unchecked.
  if (dry.fault.warning != 0) {
    EXPECT_EQ(vc.Register(c::kRegPromptRequest), c::kPromptWarning);
    EXPECT_EQ(vc.Register(c::kRegWarningNumber), dry.fault.warning);
  }
  EXPECT_EQ(vc.Register(c::kRegCurrentLine), dry.faultWhere.listingLine);
}

using T = program::InstructionType;
INSTANTIATE_TEST_SUITE_P(
    Faults, BadProgramOnTheController,
    ::testing::Values(BadProgram{"JumpPastTheEnd", {Step(T::Delay, {0.2f}), Step(T::Jump, {0, 9}), Step(T::End)}},
                      BadProgram{"LoopStartAfterTheLoop", {Step(T::Delay, {0.1f}), Step(T::Loop, {3, 2}), Step(T::End)}},
                      BadProgram{"MissingFile", {Step(T::Delay, {0.1f}), Step(T::CallFile, {99}), Step(T::End)}},
                      BadProgram{"CallsNestedTooDeep", {Step(T::CallFile, {8}), Step(T::End)}},
                      BadProgram{"SixNestedLoops",
                                 {Step(T::Delay, {0}), Step(T::Loop, {1, 2}), Step(T::Loop, {1, 2}), Step(T::Loop, {1, 2}),
                                  Step(T::Loop, {1, 2}), Step(T::Loop, {1, 2}), Step(T::Loop, {1, 2}), Step(T::End)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmek::preview
