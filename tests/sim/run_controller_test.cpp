// The machine running programs inside the virtual controller, driven the way
// the operator program drives it: commands through register 164, reads of
// registers and bits, simulated time.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/sim/booted_controller.h"
#include "tests/sim/run_fake_machine.h"

namespace tolmek::sim {
namespace {

namespace c = contract;
using T = program::InstructionType;
using run::testing::Step;

class RunController : public testing::BootedController {
 protected:
  // The count is 32 bits wide, held in two 16-bit registers with the low word first: a low word of
  // 1 and a high word of 1 read as 65537.
  std::uint32_t Production() const {
    return vc.Register(c::kRegProduction) | (static_cast<std::uint32_t>(vc.Register(c::kRegProduction + 1)) << 16);
  }
  // Writes a program file into block id and makes it the current file.
  void UseProgram(std::uint32_t id, const std::vector<run::StepRecord>& steps) {
    WriteProgram(id, "T", steps);
    // A fatal assertion inside WriteProgram returns only from WriteProgram. Without this check a
    // block whose writing failed would still become the current file. The calling test goes on
    // either way.
    if (HasFatalFailure()) return;
    vc.SetCurrentFile(id);
  }
};

TEST_F(RunController, DemoGoesFromResetToRunningAndCountsACycle) {
  Post(c::kCmdReset);
  EXPECT_EQ(State(), c::kStateResetting);
  vc.Advance(500);
  EXPECT_EQ(State(), c::kStateResetting);
  vc.Advance(600);
  EXPECT_EQ(State(), c::kStateIdle);
  Post(c::kCmdStart);
  EXPECT_EQ(State(), c::kStateRunning);

  std::set<int> lines;
  float mostTurns = 0.0f;
  for (int t = 0; t < 1200 && Production() == 0; ++t) {  // at most 120 s
    vc.Advance(100);
    // Line and turns are sampled every 100 ms, so a line that is over between two samples leaves
    // no trace in the set. The peak of the turns is kept because the loop ends only after the
    // cycle, whatever the register holds by then.
    lines.insert(vc.Register(c::kRegCurrentLine));
    mostTurns = std::max(mostTurns, vc.Float(c::kRegTurns));
  }
  EXPECT_EQ(Production(), 1u);  // one head
  EXPECT_EQ(vc.Register(c::kRegCyclePieces), 1);
  EXPECT_TRUE(lines.count(1) && lines.count(2) && lines.count(3) && lines.count(5));
  EXPECT_FLOAT_EQ(mostTurns, 20.0f);
  EXPECT_EQ(State(), c::kStateRunning);  // automatic: the next cycle is under way
  EXPECT_FALSE(vc.Bit(c::kAlarmStepType));

  Post(c::kCmdPause);
  EXPECT_EQ(State(), c::kStatePaused);
  Post(c::kCmdStop);
  EXPECT_EQ(State(), c::kStateIdle);
}

TEST_F(RunController, ReachingTheProductionTargetShowsTheAlarmScreen) {
  // Low word first, so {1, 0} is a target of 1 and a single End of a one-head program reaches it.
  const std::uint16_t target[2] = {1, 0};
  ASSERT_EQ(vc.SetRegisters(c::kRegProductionTarget, 2, target), link::kOk);
  UseProgram(9, {Step(T::Delay, {0.2f}), Step(T::End)});
  ResetAndStart();
  vc.Advance(300);
  EXPECT_TRUE(vc.Bit(c::kAlarmProductionReached));
  EXPECT_EQ(Screen(), c::kScreenAlarm);
  EXPECT_EQ(State(), c::kStateIdle);
  EXPECT_EQ(Production(), 1u);
}

TEST_F(RunController, TheProductionAlarmStaysWhileTheTargetIsReached) {
  const std::uint16_t target[2] = {1, 0};
  ASSERT_EQ(vc.SetRegisters(c::kRegProductionTarget, 2, target), link::kOk);
  UseProgram(9, {Step(T::Delay, {0.2f}), Step(T::End)});
  ResetAndStart();
  vc.Advance(300);
  ASSERT_EQ(Screen(), c::kScreenAlarm);
  Post(c::kCmdLeaveAlarm);  // count 1, target 1: still reached
  EXPECT_TRUE(vc.Bit(c::kAlarmProductionReached));
  EXPECT_EQ(Screen(), c::kScreenAlarm);
  const std::uint16_t higher[2] = {5, 0};
  ASSERT_EQ(vc.SetRegisters(c::kRegProductionTarget, 2, higher), link::kOk);
  Post(c::kCmdLeaveAlarm);  // below the target now
  EXPECT_FALSE(vc.Bit(c::kAlarmProductionReached));
  EXPECT_EQ(Screen(), c::kScreenRun);
}

TEST_F(RunController, AProgramErrorShowsItsAlarmAndWarning) {
  UseProgram(9, {Step(T::Jump, {0, 9}), Step(T::End)});
  ResetAndStart();
  vc.Advance(20);
  EXPECT_TRUE(vc.Bit(c::kAlarmLineNumber));
  EXPECT_EQ(Screen(), c::kScreenAlarm);
  EXPECT_EQ(vc.Register(c::kRegPromptRequest), c::kPromptWarning);
  EXPECT_EQ(vc.Register(c::kRegWarningNumber), c::kWarnLineNumber);
  EXPECT_EQ(State(), c::kStateIdle);
}

TEST_F(RunController, WaitInputShowsScreen12AfterTheNotInPlaceTime) {
  UseProgram(9, {Step(T::WaitInput, {40, -1, -1, -1, -1}), Step(T::Delay, {10})});
  ResetAndStart();
  vc.Advance(2500);  // the default not-in-place time is 3 s
  EXPECT_EQ(Screen(), c::kScreenRun);
  // 2500 ms and 3100 ms lie on either side of the 3 s, so the screen has to come up between these
  // two reads.
  vc.Advance(600);
  EXPECT_EQ(Screen(), c::kScreenInputWait);
  EXPECT_EQ(vc.Register(c::kRegMissingInput), 40);
  vc.SetBit(c::kBitInputBase + 40, true);
  vc.Advance(20);
  EXPECT_EQ(Screen(), c::kScreenRun);
  EXPECT_EQ(vc.Register(c::kRegCurrentLine), 2);
}

TEST_F(RunController, HomingStopsWhenTheHeartbeatStops) {
  // The heartbeat is timed in wall time; here wall time and simulated time
  // go at the same pace.
  std::uint64_t wall = 0;
  // The clock reads the test's own variable, so the heartbeat timeout doesn't depend on how fast
  // the test really runs.
  vc.SetWallClock([&wall] { return wall; });
  auto advance = [&](std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 10) {
      // Wall time moves before the scan, so each 10 ms scan already sees the new time. One large
      // step would let the timeout see a jump instead of a steady clock.
      wall += 10;
      vc.Advance(10);
    }
  };
  // X starts far enough from zero that homing is still under way after 4 s; if it had finished,
  // the state would no longer show whether the heartbeat kept it alive.
  vc.SetPosition(run::kAxisX, 500.0f);
  Post(c::kCmdHome);
  EXPECT_EQ(Screen(), c::kScreenHoming);
  EXPECT_EQ(State(), c::kStateHoming);
  advance(2000);
  // The heartbeat at 2 s is 2 s old at the next check, where homing still runs, and 3.1 s old at
  // the last one, where it has stopped. The timeout therefore lies between these ages and counts
  // from the latest heartbeat.
  Post(c::kCmdHomingHeartbeat);
  advance(2000);
  EXPECT_EQ(State(), c::kStateHoming);
  advance(1100);
  // Broken-off homing ends in the not-reset state and not in idle, so a start needs a reset first.
  EXPECT_EQ(State(), c::kStateNotReset);
  EXPECT_EQ(Screen(), c::kScreenRun);
}

TEST_F(RunController, StartBeforeResetAsksForTheReset) {
  Post(c::kCmdStart);
  vc.Advance(10);
  EXPECT_EQ(vc.Register(c::kRegPromptRequest), c::kPromptWarning);
  EXPECT_EQ(vc.Register(c::kRegWarningNumber), c::kWarnNotReset);
  EXPECT_EQ(State(), c::kStateNotReset);
}

}  // namespace
}  // namespace tolmek::sim
