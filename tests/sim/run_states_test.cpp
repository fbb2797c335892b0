// Run states and the commands around them against a fake machine: start,
// pause, single step, homing and its heartbeat, the reset conditions,
// jogging, manual moves and the test run of one step.
#include <gtest/gtest.h>

#include "tests/sim/run_fake_machine.h"

namespace tolmek::sim::run::testing {
namespace {

namespace c = contract;
using T = program::InstructionType;

// Each test sets up a fake machine through its registers, bits and settings, sends it command
// codes, moves the simulated clock on with Advance (in milliseconds) and reads state, screen and
// positions back. A refused command shows up as a warning prompt plus a number, which this helper
// checks. A program start needs a reset first, so most tests begin with ResetNow; those about
// reset and homing leave it out or look at what it leads to. Editor commands read their step from
// the step record registers, which must be filled before the command is sent.
void ExpectWarning(const FakeIo& io, std::uint16_t number) {
  EXPECT_EQ(io.Register(c::kRegPromptRequest), c::kPromptWarning);
  EXPECT_EQ(io.Register(c::kRegWarningNumber), number);
}

TEST(RunStates, StartBeforeResetWarnsAndAnInvalidFileWarns) {
  FakeMachine m;
  m.io.program = {Step(T::Delay, {1})};
  m.Command(c::kCmdStart);
  ExpectWarning(m.io, c::kWarnNotReset);
  EXPECT_EQ(m.state(), c::kStateNotReset);
  // Without this reset the not-reset refusal would come up again and hide the one for the invalid
  // file.
  m.ResetNow();
  m.io.programValid = false;
  m.Command(c::kCmdStart);
  ExpectWarning(m.io, c::kWarnBadFile);
  EXPECT_EQ(m.state(), c::kStateIdle);
}

TEST(RunStates, CommandsOnTheWrongScreenOrStateWarnWithoutEffect) {
  FakeMachine m;
  m.io.program = {Step(T::Delay, {1})};
  m.ResetNow();
  struct Case {
    int screen;
    std::uint16_t code;
  } cases[] = {
      {c::kScreenManual, c::kCmdStart}, {c::kScreenRun, c::kCmdPause},  // not running
      {c::kScreenRun, c::kCmdManualMove},
      {c::kScreenRun, c::kCmdTestRun}, {c::kScreenEditor, c::kCmdStepMode},
      {c::kScreenRun, c::kCmdStepPosition}, {c::kScreenManual, c::kCmdToStart},
      {c::kScreenRun, c::kCmdWrapStart},
  };
  for (const Case& k : cases) {
    SetScreen(m.io, k.screen);
    // Zeroed before each command, so that the prompt of the previous case cannot pass for this
    // one's.
    m.io.SetRegister(c::kRegPromptRequest, 0);
    m.Command(k.code);
    ExpectWarning(m.io, c::kWarnBadState);
    EXPECT_EQ(m.state(), c::kStateIdle) << k.code;
    EXPECT_FALSE(m.io.Bit(c::kBitSingleStep));
  }
}

TEST(RunStates, LateHomingHeartbeatOnTheRunScreenIsIgnored) {
  FakeMachine m;
  m.io.program = {Step(T::Delay, {1})};
  m.ResetNow();
  SetScreen(m.io, c::kScreenRun);
  m.io.SetRegister(c::kRegPromptRequest, 0);
  m.Command(c::kCmdHomingHeartbeat);
  EXPECT_EQ(m.io.Register(c::kRegPromptRequest), 0);
  EXPECT_EQ(m.state(), c::kStateIdle);
}

TEST(RunStates, StartPauseResumeAndStop) {
  FakeMachine m;
  m.io.program = {Step(T::Move, {100, 0, 0, 0, 50, 0, 0x8000}), Step(T::Delay, {10})};
  m.io.settings.pauseMode = 1;  // pause at once
  m.ResetNow();
  m.Command(c::kCmdStart);
  m.Advance(1000);
  EXPECT_EQ(m.state(), c::kStateRunning);
  m.Command(c::kCmdPause);
  EXPECT_EQ(m.state(), c::kStatePaused);
  // Sampled after the pause, so any travel during the next second would show as a difference.
  const float x = m.io.Position(kAxisX);
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), x);
  m.Command(c::kCmdStart);
  EXPECT_EQ(m.state(), c::kStateRunning);
  // Only running time counts towards the move: 1000 ms before the pause and 1100 ms now make 2100
  // ms, which is enough to reach 100. The paused second adds nothing.
  m.Advance(1100);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 100.0f);
  EXPECT_EQ(m.line(), 2);
  m.Command(c::kCmdStop);
  EXPECT_EQ(m.state(), c::kStateIdle);
  m.Command(c::kCmdStart);  // from line 1 again
  EXPECT_EQ(m.line(), 1);
}

TEST(RunStates, PauseAtTheStepBoundaryLetsTheStepFinish) {
  FakeMachine m;
  m.io.program = {Step(T::Move, {100, 0, 0, 0, 50, 0, 0x8000}), Step(T::Move, {0, 0, 0, 0, 50, 0, 0x8000})};
  m.ResetNow();
  m.Command(c::kCmdStart);
  m.Advance(500);
  m.Command(c::kCmdPause);
  // The state turns to paused at once although the axis is still travelling; with this pause mode
  // the state alone does not tell that motion has ended.
  EXPECT_EQ(m.state(), c::kStatePaused);
  m.Advance(2000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 100.0f);
  EXPECT_EQ(m.line(), 2);
  // The second move would take X back to 0, so an X still at 100 shows that it has not begun.
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 100.0f);  // the next step waits for start
}

TEST(RunStates, SingleStepRunsOneStepPerStart) {
  FakeMachine m;
  // Step 3 builds on what step 1 left in variable 0: 1 becomes 2. The delay between them lasts 0.5
  // s, long enough to catch the machine in the middle of a step.
  m.io.program = {Step(T::SetVariable, {0, -1, 0, 1}), Step(T::Delay, {0.5f}), Step(T::SetVariable, {0, 0, 0, 1}),
                  Step(T::End)};
  m.ResetNow();
  m.Command(c::kCmdStepMode);
  EXPECT_TRUE(m.io.Bit(c::kBitSingleStep));
  m.Command(c::kCmdStart);
  m.Advance(20);
  EXPECT_EQ(m.state(), c::kStatePaused);
  EXPECT_EQ(m.line(), 2);
  m.Command(c::kCmdStart);
  m.Advance(300);
  EXPECT_EQ(m.state(), c::kStateRunning);
  m.Advance(300);
  EXPECT_EQ(m.state(), c::kStatePaused);
  EXPECT_EQ(m.line(), 3);
  m.Command(c::kCmdStart);
  m.Advance(20);
  EXPECT_FLOAT_EQ(m.control.variables()[0], 2.0f);
  // End is a step like the others here and needs its own start.
  m.Command(c::kCmdStart);
  m.Advance(20);  // End: the cycle is counted and the machine waits in 待機
  EXPECT_EQ(m.state(), c::kStateIdle);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 2);
  // The same command switches the mode off again; it toggles the bit.
  m.Command(c::kCmdStepMode);
  EXPECT_FALSE(m.io.Bit(c::kBitSingleStep));
}

TEST(RunStates, ResumeAfterTheLineWasChangedWhilePausedStartsThere) {
  FakeMachine m;
  m.io.program = {Step(T::Pause, {1}), Step(T::SetVariable, {0, -1, 0, 1}), Step(T::SetVariable, {1, -1, 0, 1}),
                  Step(T::Delay, {10})};
  m.ResetNow();
  m.Command(c::kCmdStart);
  m.Advance(20);
  ASSERT_EQ(m.state(), c::kStatePaused);
  m.io.SetRegister(c::kRegCurrentLine, 3);
  m.Command(c::kCmdStart);
  m.Advance(20);
  EXPECT_FLOAT_EQ(m.control.variables()[0], 0.0f);
  EXPECT_FLOAT_EQ(m.control.variables()[1], 1.0f);
}

TEST(RunStates, HomingWithHeartbeatsEndsAtZeroOnTheRunScreen) {
  FakeMachine m;
  m.io.SetPosition(kAxisX, 100.0f);  // 50 mm/s homing: 2 s
  m.io.SetPosition(kAxisU, 3700.0f);  // 100 degrees past ten turns: home the short way
  // Sent without a reset before it: homing is accepted in the not-reset state and leaves the
  // machine idle.
  m.Command(c::kCmdHome);
  EXPECT_EQ(Screen(m.io), c::kScreenHoming);
  EXPECT_EQ(m.state(), c::kStateHoming);
  // Five ticks of 600 ms make 3000 ms, more than the 2 s X needs, and each gap between heartbeats
  // stays far below the three-second limit.
  for (int tick = 0; tick < 5; ++tick) {
    m.Advance(600);
    m.Command(c::kCmdHomingHeartbeat);
  }
  EXPECT_EQ(Screen(m.io), c::kScreenRun);
  EXPECT_EQ(m.state(), c::kStateIdle);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 0.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisU), 0.0f);
}

TEST(RunStates, HomingWithoutHeartbeatForThreeSecondsStopsNotReset) {
  FakeMachine m;
  m.ResetNow();
  m.io.SetPosition(kAxisY, 900.0f);  // would take 18 s
  m.Command(c::kCmdHome);
  m.Advance(2500);
  // The heartbeat restarts the three seconds. At 2500 + 2900 = 5400 ms homing still runs, since
  // only 2900 ms have passed since this beat; 200 ms later the gap is 3100 ms and homing is given
  // up.
  m.Command(c::kCmdHomingHeartbeat);
  m.Advance(2900);
  EXPECT_EQ(m.state(), c::kStateHoming);
  m.Advance(200);
  EXPECT_EQ(m.state(), c::kStateNotReset);
  EXPECT_EQ(Screen(m.io), c::kScreenRun);
  // Y is above zero because homing was cut short, and it must hold this value from now on: the
  // timeout stops the axis as well as changing the state.
  const float y = m.io.Position(kAxisY);
  EXPECT_GT(y, 0.0f);
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisY), y);
}

TEST(RunStates, ResetWaitsForTheInputsOfTheResetMask) {
  FakeMachine m;
  // Each mask word covers 16 inputs, so bit b of word w stands for input 16 * w + b: 2 * 16 + 1 =
  // 33 and 3 * 16 + 15 = 63.
  m.io.settings.resetInputMask[2] = 0b10;   // input 33
  m.io.settings.resetInputMask[3] = 0x8000; // input 63
  // Input 63 is already on, which leaves 33 as the one input the reset can report as missing.
  m.io.SetBit(c::kBitInputBase + 63, true);
  m.Command(c::kCmdReset);
  m.Advance(2000);
  EXPECT_EQ(m.state(), c::kStateResetting);
  EXPECT_EQ(Screen(m.io), c::kScreenInputWait);
  EXPECT_EQ(m.io.Register(c::kRegMissingInput), 33);
  m.io.SetBit(c::kBitInputBase + 33, true);
  // The arrival of the input closes the wait screen at once, but the reset itself goes on and
  // becomes idle only during the following second.
  m.Advance(20);
  EXPECT_EQ(Screen(m.io), c::kScreenRun);
  EXPECT_EQ(m.state(), c::kStateResetting);
  m.Advance(1000);
  EXPECT_EQ(m.state(), c::kStateIdle);
}

TEST(RunStates, ResetHomesAfterwardsWhenTheParametersAskForIt) {
  FakeMachine m;
  m.io.settings.homeAfterReset = true;
  m.io.SetPosition(kAxisZ, 50.0f);
  m.ResetNow();
  EXPECT_EQ(m.state(), c::kStateHoming);
  // 50 mm at the homing speed of 50 mm/s take 1 s. That is below the heartbeat limit, so no
  // heartbeat is sent.
  m.Advance(1100);
  EXPECT_EQ(m.state(), c::kStateIdle);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisZ), 0.0f);
}

TEST(RunStates, JogMovesWhileTheBitIsHeldAtTheTeachSpeed) {
  FakeMachine m;
  m.ResetNow();
  m.io.SetBit(c::kBitJogFirst, true);  // X +, low teach speed 10 %: 10 mm/s
  m.Advance(1000);
  EXPECT_NEAR(m.io.Position(kAxisX), 10.0f, 1e-3f);
  m.io.SetBit(c::kBitJogFirst, false);
  m.io.SetRegister(c::kRegTeachSpeed, 3);  // high 50 %
  // Jog bits come in pairs per axis, plus before minus: Y is axis 1, so its minus bit is 2 * 1 + 1
  // = 3.
  m.io.SetBit(c::kBitJogFirst + 3, true);  // Y -
  m.Advance(1000);
  EXPECT_NEAR(m.io.Position(kAxisX), 10.0f, 1e-3f);
  EXPECT_NEAR(m.io.Position(kAxisY), -50.0f, 1e-3f);
  // Stop clears the jog bit itself. If the bit stayed set, the axis would move on with the next
  // Advance.
  m.Command(c::kCmdStop);
  EXPECT_FALSE(m.io.Bit(c::kBitJogFirst + 3));
  m.Advance(100);
  EXPECT_NEAR(m.io.Position(kAxisY), -50.0f, 1e-3f);
}

TEST(RunStates, ManualMoveGoesToTheSetPositionAndAxisHomingHomesOneAxis) {
  FakeMachine m;
  m.ResetNow();
  SetScreen(m.io, c::kScreenManual);
  // A float takes two registers, so axis n has its value at offset 2 * n: X at 0, Z at 4, U at 6.
  m.io.SetFloatRegister(c::kFloatManualSetPosition, 20.0f);      // X
  m.io.SetFloatRegister(c::kFloatManualSetPosition + 4, 10.0f);  // Z
  m.io.SetFloatRegister(c::kFloatManualSetPosition + 6, 270.0f); // U
  m.io.SetFloatRegister(c::kFloatManualSpeed, 100.0f);
  m.io.SetRegister(c::kRegManualSpindleDirection, 0xFFFF);       // clockwise
  m.Command(c::kCmdManualMove);
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 20.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisZ), 10.0f);
  // 270 degrees approached clockwise from 0 is a quarter turn in the negative direction: 270 - 360
  // = -90.
  EXPECT_FLOAT_EQ(m.io.Position(kAxisU), -90.0f);
  EXPECT_FLOAT_EQ(m.io.FloatRegister(c::kFloatMachineCoordinates + 4), 10.0f);
  // Command codes count one per axis, unlike the float registers with two, so Z is + 2 here and +
  // 4 above.
  m.Command(static_cast<std::uint16_t>(c::kCmdHomeAxisFirst + 2));  // Z
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisZ), 0.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 20.0f);
}

TEST(RunStates, WorkpieceZeroMoveGoesToTheZeroRegisters) {
  FakeMachine m;
  m.ResetNow();
  SetScreen(m.io, c::kScreenParameterFirst);
  m.io.SetFloatRegister(c::kFloatWorkpieceZero + 2, 12.5f);  // Y
  m.Command(c::kCmdWorkpieceZeroMove);
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisY), 12.5f);
}

TEST(RunStates, PinWrapPositioningGoesToTheWrapCentreOnTheEditor) {
  for (const std::uint16_t code : {c::kCmdStepPosition, c::kCmdToStart}) {
    // A new machine for each code, so the second command cannot find the axes already at the
    // target.
    FakeMachine m;
    m.ResetNow();
    SetScreen(m.io, c::kScreenEditor);
    // turns, spacing, angle, speed %, rotation, plane (positioning order), centre X, Y, Z
    const StepRecord r = Step(T::WrapPin, {3, 0.5f, 0, 100, 1, 0, 10, 20, 5});
    for (int f = 0; f < program::kRecordFields; ++f) {
      m.io.SetFloatRegister(c::kFloatStepRecord + 2 * f, r.fields[static_cast<std::size_t>(f)]);
    }
    // U starts away from 0 so that a turn of the spindle would show; positioning must leave it at
    // 30.
    m.io.SetPosition(kAxisU, 30.0f);
    m.Command(code);
    EXPECT_EQ(m.io.Register(c::kRegPromptRequest), 0) << code;
    m.Advance(2000);
    EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 10.0f) << code;
    EXPECT_FLOAT_EQ(m.io.Position(kAxisY), 20.0f) << code;
    EXPECT_FLOAT_EQ(m.io.Position(kAxisZ), 5.0f) << code;
    EXPECT_FLOAT_EQ(m.io.Position(kAxisU), 30.0f) << code;
    EXPECT_EQ(m.state(), c::kStateIdle) << code;
  }
}

TEST(RunStates, WrapStartOnTheEditorIsTakenWithoutMotion) {
  FakeMachine m;
  m.ResetNow();
  SetScreen(m.io, c::kScreenEditor);
  m.io.SetPosition(kAxisX, 7.0f);
  m.Command(c::kCmdWrapStart);
  m.Advance(500);
  // No prompt means the command was accepted here, while the same code on the run screen raises a
  // warning.
  EXPECT_EQ(m.io.Register(c::kRegPromptRequest), 0);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 7.0f);
}

class TestRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m.ResetNow();
    SetScreen(m.io, c::kScreenEditor);
  }
  // Puts one field into every second register, as floats take two. The status is written before
  // the command because some steps finish inside Command, and a later write would replace their
  // result.
  void Send(const StepRecord& r) {
    for (int f = 0; f < program::kRecordFields; ++f) {
      m.io.SetFloatRegister(c::kFloatStepRecord + 2 * f, r.fields[static_cast<std::size_t>(f)]);
    }
    m.io.SetRegister(c::kRegTestRunStatus, 1);
    m.Command(c::kCmdTestRun);
  }
  std::uint16_t Status() const { return m.io.Register(c::kRegTestRunStatus); }
  FakeMachine m;
};

TEST_F(TestRun, AMachineStepReportsRunningUntilItIsDone) {
  Send(Step(T::Move, {50, 0, 0, 0, 50, 0, 0x8000}));
  EXPECT_EQ(Status(), c::kTestRunRunning);
  m.Advance(600);
  EXPECT_EQ(Status(), c::kTestRunRunning);
  m.Advance(500);
  EXPECT_EQ(Status(), c::kTestRunDone);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 50.0f);
}

TEST_F(TestRun, StopEndsIt) {
  // Only 100 ms of the 5 s have passed when stop arrives, so the end cannot come from the delay
  // running out.
  Send(Step(T::Delay, {5}));
  m.Advance(100);
  m.Command(c::kCmdStop);
  EXPECT_EQ(Status(), c::kTestRunDone);
}

TEST_F(TestRun, StepsThatSteerAProgramEndAtOnce) {
  for (T type : {T::Pause, T::End, T::Loop, T::SyncRun, T::CallFile}) {
    Send(Step(type, {1, 2}));
    EXPECT_EQ(Status(), c::kTestRunDone) << static_cast<int>(type);
  }
  EXPECT_EQ(m.io.Register(c::kRegPromptRequest), 0);
}

TEST_F(TestRun, JumpReportsWhetherItsConditionHeld) {
  m.io.SetBit(c::kBitInputBase + 7, true);
  Send(Step(T::Jump, {2, 3, 7, 1, 0}));
  EXPECT_EQ(Status(), c::kTestRunDone);
  EXPECT_EQ(m.io.Register(c::kRegJumpTaken), 1);
  // With input 7 on, a fourth field of 1 holds and 0 does not. This order also shows that the
  // register goes back to 0 after a jump that was taken.
  Send(Step(T::Jump, {2, 3, 7, 0, 0}));
  EXPECT_EQ(m.io.Register(c::kRegJumpTaken), 0);
}

}  // namespace
}  // namespace tolmek::sim::run::testing
