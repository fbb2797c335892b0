// What the operator program relies on beyond the screen table: the editor
// lock's end, the answer to a refused test run, the homing heartbeat in wall
// time, the interlocks while a program runs or the machine homes, and alarms
// that hold while their cause is there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "params/parameter_block.h"
#include "tests/sim/booted_controller.h"
#include "tests/sim/run_fake_machine.h"

namespace tolmek::sim {
namespace {

namespace c = contract;
using T = program::InstructionType;
using run::testing::Step;

// Ties the controller's wall clock to wallMs, so that a test moves wall time and simulated time
// separately.
class ContractPoints : public testing::BootedController {
 protected:
  ContractPoints() { vc.SetWallClock([this] { return wallMs; }); }
  bool Warned(int number) const {
    // Both registers count: the request says that a warning is asked for, the number says which
    // one.
    return vc.Register(c::kRegPromptRequest) == c::kPromptWarning && vc.Register(c::kRegWarningNumber) == number;
  }
  void ClearWarning() { Post(c::kCmdDismiss); }
  std::uint64_t wallMs = 1000;
};

enum class LeavePause { kStop, kReset, kResume, kAlarm };

struct LockCase {
  const char* name;
  LeavePause how;
};

class EditorLock : public ContractPoints, public ::testing::WithParamInterface<LockCase> {};

TEST_P(EditorLock, EndsWhenTheStateLeavesPaused) {
  // The long delay step keeps the program from ending by itself while the test acts.
  WriteProgram(9, "SLOW", {Step(T::Delay, {30.0f}), Step(T::End)});
  vc.SetCurrentFile(9);
  ResetAndStart();
  vc.Advance(100);
  Post(c::kCmdPause);
  ASSERT_EQ(State(), c::kStatePaused);
  Post(c::kCmdEditFile);
  // The lock has to be seen on first, or the check for 0 at the end would prove nothing.
  ASSERT_EQ(vc.Register(c::kRegEditorLock), 1);
  switch (GetParam().how) {
    case LeavePause::kStop:
      Post(c::kCmdStop);
      break;
    case LeavePause::kReset:
      Post(c::kCmdReset);
      break;
    case LeavePause::kResume:
      vc.SetRegister(c::kRegScreenCode, static_cast<std::uint16_t>(c::kScreenRun));
      Post(c::kCmdStart);
      ASSERT_EQ(State(), c::kStateRunning);
      break;
    case LeavePause::kAlarm:
      // The one way out that posts no command: the cause is set inside the machine, and the step
      // after it lets the alarm take effect.
      vc.WithMachine([](MachineProgram& m) {
        m.SetAlarmCause(370, true);
        return 0;
      });
      vc.Advance(10);
      break;
  }
  EXPECT_NE(State(), c::kStatePaused);
  EXPECT_EQ(vc.Register(c::kRegEditorLock), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorLock,
                         ::testing::Values(LockCase{"Stop", LeavePause::kStop}, LockCase{"Reset", LeavePause::kReset},
                                           LockCase{"Resume", LeavePause::kResume},
                                           LockCase{"Alarm", LeavePause::kAlarm}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(ContractPoints, ARefusedTestRunReportsItsEnd) {
  // On the run screen a test run is not allowed.
  vc.SetRegister(c::kRegTestRunStatus, 1);  // what the operator program writes before asking
  // The ask is refused, yet the status must move from 1 to done: left at 1 it would look like a
  // run still under way.
  Post(c::kCmdTestRun);
  EXPECT_TRUE(Warned(c::kWarnBadState));
  EXPECT_EQ(vc.Register(c::kRegTestRunStatus), c::kTestRunDone);
  // Nor while a program runs.
  ClearWarning();
  WriteProgram(9, "SLOW", {Step(T::Delay, {30.0f}), Step(T::End)});
  vc.SetCurrentFile(9);
  ResetAndStart();
  vc.SetRegister(c::kRegTestRunStatus, 1);
  Post(c::kCmdTestRun);
  EXPECT_TRUE(Warned(c::kWarnBadState));
  EXPECT_EQ(vc.Register(c::kRegTestRunStatus), c::kTestRunDone);
  EXPECT_EQ(State(), c::kStateRunning);
}

TEST_F(ContractPoints, TheHomingHeartbeatIsTimedInWallTime) {
  // Puts the axis so far from home that homing outlasts the ten simulated seconds below.
  vc.SetPosition(run::kAxisX, 5000.0f);
  Post(c::kCmdHome);
  ASSERT_EQ(State(), c::kStateHoming);
  // Ten simulated seconds go by in no wall time (a fast --speed): no
  // heartbeat was due.
  vc.Advance(10000);
  EXPECT_EQ(State(), c::kStateHoming);
  wallMs += 2500;
  Post(c::kCmdHomingHeartbeat);
  // Wall time now stands 5400 ms after the start but only 2900 ms after the heartbeat. Homing goes
  // on, so a heartbeat restarts the count.
  wallMs += 2900;
  vc.Advance(10);
  EXPECT_EQ(State(), c::kStateHoming);
  // 3100 ms without a heartbeat ends the homing, so the limit lies between 2900 and 3100 ms. A
  // short Advance follows each change of the clock to give the machine a step in which to notice
  // it.
  wallMs += 200;
  vc.Advance(10);
  EXPECT_EQ(State(), c::kStateNotReset);
  EXPECT_EQ(Screen(), c::kScreenRun);
}

struct BusyCase {
  const char* name;
  int code;
};

class Interlock : public ContractPoints, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(Interlock, RefusesTheCommandWhileAProgramRuns) {
  WriteProgram(9, "SLOW", {Step(T::Delay, {30.0f}), Step(T::End)});
  vc.SetCurrentFile(9);
  ResetAndStart();
  vc.Advance(100);
  const auto positions = std::vector<float>{vc.Position(0), vc.Position(1), vc.Position(2)};
  // Gives a manual move somewhere to go: if the command got through, the positions compared below
  // could change.
  vc.SetFloat(c::kFloatManualSetPosition, 50.0f);
  Post(GetParam().code);
  EXPECT_TRUE(Warned(c::kWarnBadState)) << GetParam().code;
  EXPECT_EQ(State(), c::kStateRunning);
  EXPECT_EQ(Screen(), c::kScreenRun);
  EXPECT_EQ(vc.Register(c::kRegCurrentFile), 9);
  vc.Advance(500);
  EXPECT_EQ((std::vector<float>{vc.Position(0), vc.Position(1), vc.Position(2)}), positions);
}

// Home itself is among the commands, so a second Home is refused instead of starting the homing
// over.
TEST_P(Interlock, RefusesTheCommandWhileTheMachineHomes) {
  vc.SetPosition(run::kAxisX, 5000.0f);
  Post(c::kCmdHome);
  ASSERT_EQ(State(), c::kStateHoming);
  Post(GetParam().code);
  EXPECT_TRUE(Warned(c::kWarnBadState)) << GetParam().code;
  EXPECT_EQ(State(), c::kStateHoming);
  EXPECT_EQ(Screen(), c::kScreenHoming);
}

// The same list serves both tests above: each command is tried against a running program and
// against a homing machine.
INSTANTIATE_TEST_SUITE_P(
    Commands, Interlock,
    ::testing::Values(BusyCase{"Reset", c::kCmdReset}, BusyCase{"Start", c::kCmdStart}, BusyCase{"Home", c::kCmdHome},
                      BusyCase{"EditFile", c::kCmdEditFile}, BusyCase{"Manual", c::kCmdManual},
                      BusyCase{"IoTest", c::kCmdIoTest}, BusyCase{"Parameters", c::kCmdParameters},
                      BusyCase{"FileManager", c::kCmdFileManager}, BusyCase{"Back", c::kCmdBack},
                      BusyCase{"ManualMove", c::kCmdManualMove}, BusyCase{"HomeAxisX", c::kCmdHomeAxisFirst},
                      BusyCase{"WorkpieceZeroMove", c::kCmdWorkpieceZeroMove},
                      BusyCase{"EditChosenFile", c::kCmdEditChosenFile}, BusyCase{"TestRun", c::kCmdTestRun}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

TEST_F(ContractPoints, JoggingMovesNoAxisWhileAProgramRuns) {
  WriteProgram(9, "SLOW", {Step(T::Delay, {30.0f}), Step(T::End)});
  vc.SetCurrentFile(9);
  ResetAndStart();
  const float x = vc.Position(run::kAxisX);
  // Jogging is a bit held on, not a command posted to the mailbox, so the test looks for a lack of
  // movement instead of a warning.
  vc.SetBit(c::kBitJogFirst, true);
  vc.Advance(500);
  EXPECT_EQ(vc.Position(run::kAxisX), x);
  EXPECT_EQ(State(), c::kStateRunning);
}

TEST_F(ContractPoints, AWireBreakHoldsItsAlarmAndLampUntilTheInputIsBack) {
  const std::uint32_t wire = c::kBitInputBase + 5;
  const std::uint32_t lamp = c::kBitOutputBase + c::kOutputWireBreakLamp;
  // Input 5 on is a break (alarm level 0).
  WriteProgram(9, "WIRE", {Step(T::WireBreakCheck, {5.0f, 0.0f}), Step(T::Delay, {30.0f}), Step(T::End)});
  vc.SetCurrentFile(9);
  ResetAndStart();
  vc.Advance(100);
  EXPECT_FALSE(vc.Bit(lamp));
  vc.SetBit(wire, true);
  vc.Advance(20);
  ASSERT_TRUE(vc.Bit(c::kAlarmWireBreak));
  EXPECT_EQ(Screen(), c::kScreenAlarm);
  EXPECT_TRUE(vc.Bit(lamp));
  Post(c::kCmdLeaveAlarm);  // the wire is still broken
  vc.Advance(20);
  EXPECT_TRUE(vc.Bit(c::kAlarmWireBreak));
  EXPECT_TRUE(vc.Bit(lamp));
  EXPECT_EQ(Screen(), c::kScreenAlarm);
  vc.SetBit(wire, false);
  // With the cause gone, a single command clears the alarm bit and the lamp and brings back the
  // run screen.
  Post(c::kCmdLeaveAlarm);
  EXPECT_FALSE(vc.Bit(c::kAlarmWireBreak));
  EXPECT_FALSE(vc.Bit(lamp));
  EXPECT_EQ(Screen(), c::kScreenRun);
}

TEST_F(ContractPoints, ASoftLimitAlarmHoldsWhileTheAxisIsBeyondTheLimit) {
  params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0.0f, 0.0f, 0.0f);
  block.axis(6, params::AxisArray::softLimitSwitch, run::kAxisX) = 0.0f;  // on
  block.axis(6, params::AxisArray::softLimitPlus, run::kAxisX) = 100.0f;
  // The limits go in by way of the flash, and the controller is booted again to take them up
  // before the move is asked for.
  ASSERT_EQ(vc.FlashWriteFloats(c::kBlockParameters, c::kParameterBlockFloats, block.data()), link::kOk);
  vc.Boot();
  Post(c::kCmdManual);
  vc.SetFloat(c::kFloatManualSetPosition, 200.0f);
  vc.SetFloat(c::kFloatManualSpeed, 50.0f);
  Post(c::kCmdManualMove);
  vc.Advance(10);
  ASSERT_TRUE(vc.Bit(c::kAlarmSoftLimitPlusFirst));
  ASSERT_EQ(Screen(), c::kScreenAlarm);
  // The cause is now the position: 150 is beyond the limit of 100, and the alarm cannot be left
  // until the axis is back at 50.
  vc.SetPosition(run::kAxisX, 150.0f);  // the axis stands beyond the limit
  Post(c::kCmdLeaveAlarm);
  EXPECT_TRUE(vc.Bit(c::kAlarmSoftLimitPlusFirst));
  EXPECT_EQ(Screen(), c::kScreenAlarm);
  vc.SetPosition(run::kAxisX, 50.0f);
  Post(c::kCmdLeaveAlarm);
  EXPECT_FALSE(vc.Bit(c::kAlarmSoftLimitPlusFirst));
  // Leaving goes back to the screen in use before the alarm, here the manual screen and not the
  // run screen.
  EXPECT_EQ(Screen(), c::kScreenManual);
}

TEST_F(ContractPoints, AProgramErrorClearsAtOnce) {
  // The jump aims at 9 in a program of two lines, which raises the line number alarm.
  WriteProgram(9, "BAD", {Step(T::Jump, {0, 9}), Step(T::End)});
  vc.SetCurrentFile(9);
  ResetAndStart();
  vc.Advance(20);
  ASSERT_TRUE(vc.Bit(c::kAlarmLineNumber));
  // Nothing in the program is put right first: the error is an event without a standing cause, so
  // one command is enough.
  Post(c::kCmdLeaveAlarm);
  EXPECT_FALSE(vc.Bit(c::kAlarmLineNumber));
  EXPECT_EQ(Screen(), c::kScreenRun);
}

}  // namespace
}  // namespace tolmek::sim
