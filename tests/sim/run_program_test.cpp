// Program execution in simulated time against a fake machine: each step
// type's effect on memory, program flow and its errors, the cycle's end.
#include <gtest/gtest.h>

#include "tests/sim/run_fake_machine.h"

namespace tolmek::sim::run::testing {
namespace {

namespace c = contract;
using T = program::InstructionType;

class RunProgram : public ::testing::Test {
 protected:
  // Reset, then start the program given.
  void Run(std::vector<StepRecord> program) {
    m.io.program = std::move(program);
    // The reset uses up 1.1 s of simulated time before the start, so settings and inputs a test
    // needs from the first line on must be set before Run. The times in the tests count from the
    // start command.
    m.ResetNow();
    m.Command(c::kCmdStart);
    ASSERT_EQ(m.state(), c::kStateRunning);
  }
  float Var(int n) const { return m.control.variables()[static_cast<std::size_t>(n)]; }
  bool Out(int n) const { return Output(m.io, n); }
  // Checks that the fault stopped the program as well as raised its alarm. A warning of 0 stands
  // for an alarm that comes without a warning prompt, and then the prompt must be absent.
  void ExpectFault(std::uint16_t alarm, std::uint16_t warning) {
    EXPECT_TRUE(m.io.Bit(alarm)) << "alarm " << alarm;
    EXPECT_EQ(m.state(), c::kStateIdle);
    if (warning != 0) {
      EXPECT_EQ(m.io.Register(c::kRegPromptRequest), c::kPromptWarning);
      EXPECT_EQ(m.io.Register(c::kRegWarningNumber), warning);
    } else {
      EXPECT_NE(m.io.Register(c::kRegPromptRequest), c::kPromptWarning);
    }
  }
  FakeMachine m;
};

// The last parameter is the mask of the ticked axes: 0x8000 is X and 0x4000 is Y. Z has a target
// of 80 but no tick, so any movement of Z would show that the mask was ignored.
TEST_F(RunProgram, MoveInterpolatesTheTickedAxesAtTheirSpeedPercentage) {
  // 50 % of 100 mm/s: X 0 -> 50 takes 1 s, Y 0 -> 25 arrives together; Z is
  // not ticked and stays.
  Run({Step(T::Move, {50, 25, 80, 0, 50, 0, 0x8000 | 0x4000}), Step(T::Delay, {10})});
  m.Advance(500);
  // At 50 mm/s a scan moves X by 0.5 mm, so the tolerance of 0.6 allows for one scan more or less.
  EXPECT_NEAR(m.io.Position(kAxisX), 25.0f, 0.6f);
  EXPECT_NEAR(m.io.Position(kAxisY), 12.5f, 0.3f);
  EXPECT_EQ(m.line(), 1);
  m.Advance(520);
  // The end is compared without a tolerance: the last scan has to land on the target and not one
  // step short of it or beyond.
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 50.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisY), 25.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisZ), 0.0f);
  EXPECT_EQ(m.line(), 2);
}

TEST_F(RunProgram, MoveTurnsUTheChosenWayRound) {
  // U at 100 % turns 3600 degrees/s: after 30 ms the short way round is done,
  // the long way is a third of the way.
  struct Case {
    // 30 ms at 3600 degrees/s is 108 degrees. From 10 that gives 118 on the long way up, while the
    // 20 degrees down to 350 are already done. Only 1 and -1 count as a direction.
    float direction, target, after30ms, atEnd;
  } cases[] = {
      {1.0f, 350.0f, 118.0f, 350.0f},  // counter-clockwise: up by 340 degrees
      {-1.0f, 350.0f, 350.0f, 350.0f}, // clockwise: down by 20 degrees, through 0
      {-1.0f, 5.0f, 5.0f, 5.0f},
      {0.5f, 350.0f, 10.0f, 10.0f},    // no exact direction: U takes no part
  };
  for (const Case& k : cases) {
    // Each case gets a new machine, so no position, alarm or variable is carried over from the
    // case before.
    FakeMachine f;
    f.io.SetPosition(kAxisU, 10.0f);
    f.io.program = {Step(T::Move, {0, 0, 0, k.target, 100, k.direction, 0x1000}), Step(T::Delay, {10})};
    f.ResetNow();
    f.Command(c::kCmdStart);
    f.Advance(30);
    EXPECT_NEAR(f.io.Position(kAxisU), k.after30ms, 0.5f) << "direction " << k.direction;
    // By now 230 ms have passed, enough for 828 degrees, so even the way of 340 degrees is
    // finished.
    f.Advance(200);
    EXPECT_FLOAT_EQ(f.io.Position(kAxisU), k.atEnd) << "direction " << k.direction;
  }
}

TEST_F(RunProgram, MoveBeyondAnActiveSoftLimitRaisesTheLimitAlarm) {
  m.io.settings.softLimitOn[kAxisY] = true;
  m.io.settings.softLimitPlus[kAxisY] = 100.0f;
  Run({Step(T::Move, {0, 150, 0, 0, 100, 0, 0x4000})});
  m.Advance(20);
  ExpectFault(c::kAlarmSoftLimitPlusFirst + kAxisY, 0);
  // The target is checked before anything moves: Y stays at 0 and doesn't run up to the limit at
  // 100 first.
  EXPECT_FLOAT_EQ(m.io.Position(kAxisY), 0.0f);
}

TEST_F(RunProgram, WindCountsTurnsAndTraversesTheWidth) {
  // 10 % of 600 r/min = 1 turn a second; width 2 mm with a 0.5 mm wire is a
  // layer of 4 turns: X goes out to +2 and comes back.
  m.io.SetPosition(kAxisX, 10.0f);
  Run({Step(T::Wind, {10, 0.5f, 0, 10, 0, 0, 2, 0, 0}), Step(T::Delay, {10})});
  m.Advance(2000);
  // Each turn moves X by the wire's 0.5 mm: 2 turns give 11, 4 turns fill the layer at 12, and 6
  // turns are back at 11.
  EXPECT_NEAR(m.io.FloatRegister(c::kRegTurns), 2.0f, 0.05f);
  EXPECT_NEAR(m.io.FloatRegister(c::kRegSpindleSpeed), 60.0f, 0.01f);
  EXPECT_NEAR(m.io.Position(kAxisX), 11.0f, 0.05f);
  m.Advance(2000);
  EXPECT_NEAR(m.io.Position(kAxisX), 12.0f, 0.05f);
  m.Advance(2000);  // 6 turns: back by two turns
  EXPECT_NEAR(m.io.Position(kAxisX), 11.0f, 0.05f);
  m.Advance(4100);
  // The step ends on exactly 10 turns even when the last scan had time for more, and the spindle
  // speed must drop to 0 with it.
  EXPECT_FLOAT_EQ(m.io.FloatRegister(c::kRegTurns), 10.0f);
  EXPECT_FLOAT_EQ(m.io.FloatRegister(c::kRegSpindleSpeed), 0.0f);
  EXPECT_NEAR(m.io.Position(kAxisU), 0.0f, 0.01f);  // ten whole turns, kept within one turn
  EXPECT_EQ(m.line(), 2);
}

TEST_F(RunProgram, OutputSwitchesEachSlotAfterItsDelay) {
  // Output 3 ON after 0.5 s, then output 4 ON after 1 s more, output 5 OFF at once.
  SetOutput(m.io, 5, true);
  // A slot holds ten times the output number plus the state: 31 is output 3 ON, 50 is output 5
  // OFF, and -10 leaves the slot empty. The delays add up from slot to slot, so output 4 switches
  // at 0.5 + 1.0 = 1.5 s.
  Run({Step(T::Output, {31, 41, 50, -10, -10, 0.5f, 1.0f, 0, 0, 0}), Step(T::Delay, {10})});
  m.Advance(300);
  EXPECT_FALSE(Out(3));
  // 600 ms after the start: past the 0.5 s of output 3, well before the 1.5 s of output 4.
  m.Advance(300);
  EXPECT_TRUE(Out(3));
  EXPECT_FALSE(Out(4));
  m.Advance(1000);
  EXPECT_TRUE(Out(4));
  EXPECT_FALSE(Out(5));
  EXPECT_EQ(m.line(), 2);
}

TEST_F(RunProgram, SingleOutputSwitchesAfterItsDelayAndBadNumbersAlarm) {
  // The parameters begin with output, state and delay. The first step switches at 0.2 s, between
  // the reads at 150 and 250 ms; the second then fails on output 200.
  Run({Step(T::SingleOutput, {40, 1, 0.2f, 0}), Step(T::SingleOutput, {200, 1, 0, 0})});
  m.Advance(150);
  EXPECT_FALSE(Out(40));
  m.Advance(100);
  // The fault of the second step stops the program but doesn't take back the output that is
  // already on.
  EXPECT_TRUE(Out(40));
  ExpectFault(c::kAlarmIoPort, c::kWarnIoPort);
}

TEST_F(RunProgram, SetVariableComputesAndRejectsBadNumbers) {
  struct Case {
    // A source of -1 takes the value alone; otherwise the result is source, operator, value, with
    // 0 to 3 for add, subtract, multiply and divide: 6 / 4 = 1.5. Variable 10 is already out of
    // range as a target, and 12 as a source.
    float target, source, op, value;
    float expected;        // variable 1 afterwards
    std::uint16_t alarm;   // 0: no fault
    std::uint16_t warning;
  } cases[] = {
      {1, -1, 0, 7.5f, 7.5f, 0, 0},  // direct
      {1, 0, 0, 2, 8, 0, 0},         // v0 (6) + 2
      {1, 0, 1, 2, 4, 0, 0},
      {1, 0, 2, 2, 12, 0, 0},
      {1, 0, 3, 4, 1.5f, 0, 0},
      {10, -1, 0, 1, 0, c::kAlarmVariable, c::kWarnVariable},
      {1, 12, 0, 1, 0, c::kAlarmVariable, c::kWarnVariable},
      {1, 0, 4, 1, 0, c::kAlarmOperator, c::kWarnOperator},
      {1, 0, 3, 0, 0, c::kAlarmOperator, c::kWarnOperator},  // division by zero
  };
  for (const Case& k : cases) {
    FakeMachine f;
    f.io.program = {Step(T::SetVariable, {0, -1, 0, 6}), Step(T::SetVariable, {k.target, k.source, k.op, k.value}),
                    Step(T::Delay, {10})};
    f.ResetNow();
    f.Command(c::kCmdStart);
    f.Advance(20);
    // Both alarms are compared in every case, so a fault must raise its own alarm and leave the
    // other one off.
    EXPECT_EQ(f.io.Bit(c::kAlarmVariable), k.alarm == c::kAlarmVariable);
    EXPECT_EQ(f.io.Bit(c::kAlarmOperator), k.alarm == c::kAlarmOperator);
    if (k.alarm == 0) {
      EXPECT_FLOAT_EQ(f.control.variables()[1], k.expected);
      EXPECT_EQ(f.state(), c::kStateRunning);
    } else {
      EXPECT_EQ(f.io.Register(c::kRegWarningNumber), k.warning);
      EXPECT_EQ(f.state(), c::kStateIdle);
    }
  }
}

// A Loop names its first line and the total number of passes, the first one included. The inner
// loop has to count afresh in the second outer pass: 3 + 3 = 6. If it stayed finished, v0 would
// end at 3 + 1 = 4.
TEST_F(RunProgram, LoopsRepeatTheirBodyAndNest) {
  // v0 counts the inner body (3 passes per outer pass), v1 the outer body (2 passes).
  Run({Step(T::SetVariable, {0, -1, 0, 0}), Step(T::SetVariable, {1, -1, 0, 0}),
       Step(T::SetVariable, {1, 1, 0, 1}),  // line 3: outer body starts
       Step(T::SetVariable, {0, 0, 0, 1}),  // line 4: inner body
       Step(T::Loop, {4, 3}),               // line 5
       Step(T::Loop, {3, 2}),               // line 6
       Step(T::Delay, {10})});
  // 18 steps are done in these two scans, so steps that take no time must run on within one scan
  // and not wait for the next.
  m.Advance(20);
  EXPECT_FLOAT_EQ(Var(0), 6.0f);
  EXPECT_FLOAT_EQ(Var(1), 2.0f);
  EXPECT_EQ(m.line(), 7);
}

TEST_F(RunProgram, LoopsNestedMoreThanFiveDeepRaiseTheNestingAlarm) {
  // Six loops around one step, each with two passes.
  std::vector<StepRecord> p = {Step(T::SetVariable, {0, 0, 0, 1})};
  for (int k = 0; k < 6; ++k) p.push_back(Step(T::Loop, {1, 2}));
  Run(p);
  m.Advance(20);
  ExpectFault(c::kAlarmNestingTooDeep, 0);
}

TEST_F(RunProgram, LoopAndJumpLinesOutsideTheProgramRaiseTheLineAlarm) {
  // Lines count from 1, so 0 is outside. A loop must start on a line before its own, and the last
  // line of a SyncRun block has to exist too.
  const std::vector<StepRecord> bad[] = {
      {Step(T::Delay, {0}), Step(T::Loop, {2, 2})},         // start is the loop itself
      {Step(T::Delay, {0}), Step(T::Loop, {0, 2})},
      {Step(T::Jump, {0, 3}), Step(T::Delay, {0})},         // beyond the last line
      {Step(T::SyncRun, {2, 5}), Step(T::Delay, {0})},
  };
  for (const auto& program : bad) {
    FakeMachine f;
    f.io.program = program;
    f.ResetNow();
    f.Command(c::kCmdStart);
    f.Advance(20);
    EXPECT_TRUE(f.io.Bit(c::kAlarmLineNumber));
    EXPECT_EQ(f.io.Register(c::kRegWarningNumber), c::kWarnLineNumber);
    EXPECT_EQ(f.state(), c::kStateIdle);
  }
}

TEST_F(RunProgram, JumpFollowsItsCondition) {
  struct Case {
    // Condition 0 always jumps, 1 compares variable `subject` with `operand`, and 2 compares the
    // level of input `subject` with `operand`. `comparison` picks the relation for variables.
    float condition, subject, operand, comparison;
    bool inputOn;
    bool taken;
  } cases[] = {
      {0, 0, 0, 0, false, true},
      {1, 0, 5, 0, false, true},   // v0 (5) = 5
      {1, 0, 5, 1, false, false},  // !=
      {1, 0, 4, 2, false, true},   // >
      {1, 0, 4, 3, false, false},  // <
      {1, 0, 5, 4, false, true},   // >=
      {1, 0, 4, 5, false, false},  // <=
      {2, 40, 1, 0, true, true},   // input 40 high
      {2, 40, 1, 0, false, false},
      {2, 40, 0, 0, false, true},  // input 40 low
  };
  for (const Case& k : cases) {
    FakeMachine f;
    f.io.SetBit(c::kBitInputBase + 40, k.inputOn);
    // Line 3 marks v1 = 1 unless the jump skips it to line 4.
    f.io.program = {Step(T::SetVariable, {0, -1, 0, 5}), Step(T::Jump, {k.condition, 4, k.subject, k.operand, k.comparison}),
                    Step(T::SetVariable, {1, -1, 0, 1}), Step(T::Delay, {10})};
    f.ResetNow();
    f.Command(c::kCmdStart);
    f.Advance(20);
    EXPECT_EQ(f.control.variables()[1] == 0.0f, k.taken) << k.condition << " " << k.operand << " " << k.comparison;
    EXPECT_EQ(f.line(), 4);
  }
}

TEST_F(RunProgram, SyncRunRunsItsBlockBeforeGoingOn) {
  // Line 1 runs lines 4..5 first, then line 2 and 3: v0 = (0 + 1) * 10 + 2 = 12.
  Run({Step(T::SyncRun, {4, 5}), Step(T::SetVariable, {0, 0, 2, 10}), Step(T::SetVariable, {0, 0, 0, 2}),
       Step(T::SetVariable, {0, -1, 0, 0}), Step(T::SetVariable, {0, 0, 0, 1}), Step(T::Delay, {10})});
  m.Advance(20);
  // Then it falls into the block again: 12 -> 0 -> 1, and waits in line 6.
  EXPECT_FLOAT_EQ(Var(0), 1.0f);
  EXPECT_EQ(m.line(), 6);
}

TEST_F(RunProgram, SyncRunInsideItsOwnBlockIsANestingFault) {
  Run({Step(T::SyncRun, {1, 2}), Step(T::Delay, {0})});
  m.Advance(20);
  ExpectFault(c::kAlarmSyncNested, 0);
}

TEST_F(RunProgram, CallFileRunsTheFileAndReturns) {
  // Variables are shared between the files: the called file sets v1 to 9, and the caller works out
  // v2 = 9 + 1 = 10 after the return.
  m.io.files[7] = {Step(T::SetVariable, {1, -1, 0, 9}), Step(T::End)};
  Run({Step(T::CallFile, {7}), Step(T::SetVariable, {2, 1, 0, 1}), Step(T::Delay, {10})});
  m.Advance(20);
  EXPECT_FLOAT_EQ(Var(1), 9.0f);
  EXPECT_FLOAT_EQ(Var(2), 10.0f);
  // After the return the register shows the caller's line again.
  EXPECT_EQ(m.line(), 3);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 0);  // the called file's End is no cycle end
}

TEST_F(RunProgram, CallFileOfAnInvalidFileFails) {
  Run({Step(T::CallFile, {8})});
  m.Advance(20);
  // No file 8 is stored, so reading it fails. The alarm is the one unknown step types raise too;
  // the warning number tells the two apart.
  ExpectFault(c::kAlarmStepType, c::kWarnBadFile);
}

TEST_F(RunProgram, CallFileCallingItselfStopsAtTheNestingLimit) {
  // Each call opens another level before the last one has returned, so only the nesting limit can
  // end this.
  m.io.files[7] = {Step(T::CallFile, {7})};
  Run({Step(T::CallFile, {7})});
  m.Advance(20);
  ExpectFault(c::kAlarmNestingTooDeep, 0);
}

TEST_F(RunProgram, UnknownTypesRaiseTheTypeAlarm) {
  for (float type : {0.0f, 13.0f, 21.0f}) {
    FakeMachine f;
    StepRecord r;
    // The type is written straight into field 0, because these numbers are meant to have no step
    // behind them.
    r.fields[0] = type;
    f.io.program = {r};
    f.ResetNow();
    f.Command(c::kCmdStart);
    f.Advance(20);
    EXPECT_TRUE(f.io.Bit(c::kAlarmStepType)) << type;
    EXPECT_EQ(f.state(), c::kStateIdle);
  }
}

TEST_F(RunProgram, WaitInputShowsTheMissingInputAfterTheNotInPlaceTime) {
  m.io.settings.notInPlaceTime = 0.5f;
  Run({Step(T::WaitInput, {40, 41, -1, -1, -1}), Step(T::Delay, {10})});
  m.Advance(300);
  EXPECT_EQ(Screen(m.io), c::kScreenRun);
  m.Advance(300);
  EXPECT_EQ(Screen(m.io), c::kScreenInputWait);
  EXPECT_EQ(m.io.Register(c::kRegMissingInput), 40);
  // Missing inputs are shown one at a time in the order of their slots. With 40 present the screen
  // stays up for 41, and the line doesn't change until both are there.
  m.io.SetBit(c::kBitInputBase + 40, true);
  m.Advance(20);
  EXPECT_EQ(m.io.Register(c::kRegMissingInput), 41);
  EXPECT_EQ(m.line(), 1);
  m.io.SetBit(c::kBitInputBase + 41, true);
  m.Advance(20);
  EXPECT_EQ(Screen(m.io), c::kScreenRun);
  EXPECT_EQ(m.line(), 2);
}

TEST_F(RunProgram, WaitInputExcludeTakesTheInputAsPresentAndSkipEndsTheStep) {
  Run({Step(T::WaitInput, {40, 41, -1, -1, -1}), Step(T::WaitInput, {42, -1, -1, -1, -1}), Step(T::Delay, {10})});
  m.Advance(20);
  ASSERT_EQ(m.io.Register(c::kRegMissingInput), 40);
  m.io.SetBit(c::kBitInputExclude, true);
  // The button is held for two scans, yet only input 40 is taken as present: holding it doesn't
  // run on through input 41.
  m.Advance(20);
  EXPECT_EQ(m.io.Register(c::kRegMissingInput), 41);
  EXPECT_EQ(Screen(m.io), c::kScreenInputWait);
  m.io.SetBit(c::kBitInputExclude, false);
  m.io.SetBit(c::kBitInputSkip, true);
  m.Advance(20);
  EXPECT_EQ(m.line(), 2);
  // The skip button still held when the next wait comes up counts only when pressed again.
  m.Advance(20);
  EXPECT_EQ(Screen(m.io), c::kScreenInputWait);
  EXPECT_EQ(m.io.Register(c::kRegMissingInput), 42);
  // The button has to be seen released for at least a scan before it counts as pressed again.
  m.io.SetBit(c::kBitInputSkip, false);
  m.Advance(20);
  m.io.SetBit(c::kBitInputSkip, true);
  m.Advance(20);
  EXPECT_EQ(Screen(m.io), c::kScreenRun);
  EXPECT_EQ(m.line(), 3);
}

TEST_F(RunProgram, WireBreakCheckWatchesItsInputForTheRestOfTheCycle) {
  // The step only switches the watch on and goes straight to the next line, so the break is found
  // while the Delay runs. With 0 as second parameter a high input is the alarm.
  Run({Step(T::WireBreakCheck, {45, 0}), Step(T::Delay, {5})});
  m.Advance(500);
  EXPECT_EQ(m.state(), c::kStateRunning);
  m.io.SetBit(c::kBitInputBase + 45, true);
  m.Advance(20);
  ExpectFault(c::kAlarmWireBreak, 0);
}

TEST_F(RunProgram, WireBreakCheckOnTheLowLevelAlarmsAtOnceWhenTheInputIsOff) {
  Run({Step(T::WireBreakCheck, {45, 1}), Step(T::Delay, {5})});
  // Inputs start low in the fake memory, so the alarm level is there from the first scan on.
  m.Advance(20);
  ExpectFault(c::kAlarmWireBreak, 0);
}

TEST_F(RunProgram, TapeCheckLightsTheChannelsUnderTheAlarmCountAndWaitsForTheOperator) {
  // Channels 1 and 2 count for 2 s (about 40 pulses, 80 edges each); the
  // alarm count of 1000 fails both, channel 3 was not ticked.
  Run({Step(T::TapeCheck, {1, 0, 0, 0b011}), Step(T::Delay, {2}), Step(T::TapeCheck, {0, 1000, 0, 0b011}),
       Step(T::Delay, {10})});
  // A first parameter of 1 starts the count, and 0 checks it against the alarm count. The last
  // parameter ticks the channels, lowest bit first, so 0b011 is channels 1 and 2.
  m.Advance(2100);
  // The bound is kept well below the expected 40 pulses, so the test doesn't depend on their exact
  // timing.
  EXPECT_GT(m.io.Register(c::kRegTapeCounts), 20);
  EXPECT_GT(m.io.Register(c::kRegTapeCounts + 1), 20);
  EXPECT_EQ(m.io.Register(c::kRegTapeCounts + 2), 0);
  EXPECT_TRUE(Out(96));
  EXPECT_TRUE(Out(97));
  EXPECT_FALSE(Out(98));
  EXPECT_EQ(m.io.Register(c::kRegPromptRequest), c::kPromptTapeWire);
  m.Advance(500);
  EXPECT_EQ(m.line(), 3);
  // Writing 0 makes TapeRequestOpen false, and the step waits for nothing else.
  m.io.SetRegister(c::kRegPromptRequest, 0);  // the operator closes the dialog
  m.Advance(20);
  EXPECT_EQ(m.line(), 4);
}

TEST_F(RunProgram, TapeCheckWithEnoughPulsesGoesOnWithoutARequest) {
  // The alarm count is only 5, which two seconds of pulses exceed, so the check lights no output
  // and asks for nothing.
  Run({Step(T::TapeCheck, {1, 0, 1, 0b1}), Step(T::Delay, {2}), Step(T::TapeCheck, {0, 5, 1, 0b1}),
       Step(T::Delay, {10})});
  m.Advance(2100);
  EXPECT_FALSE(Out(96));
  EXPECT_EQ(m.io.Register(c::kRegPromptRequest), 0);
  EXPECT_EQ(m.line(), 4);
}

TEST_F(RunProgram, MoveOutputSwitchesWhenBPassesTheSwitchPosition) {
  // B 0 -> 20 at 10 mm/s; output 50 goes on at B = 10.
  Run({Step(T::MoveOutput, {20, 10, 50, 1, 10, 0}), Step(T::Delay, {10})});
  // B stands at 9 after 900 ms and at 11 after 1100 ms, so the output has to switch between the
  // two reads, while B is still moving.
  m.Advance(900);
  EXPECT_FALSE(Out(50));
  m.Advance(200);
  EXPECT_TRUE(Out(50));
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisB), 20.0f);
  EXPECT_EQ(m.line(), 2);
}

TEST_F(RunProgram, MoveOutputWithTheSwitchPositionOutsideTheMoveFails) {
  // B moves from 0 to 20 and would never pass 25. The step fails at the start instead of finishing
  // with the output never switched.
  Run({Step(T::MoveOutput, {20, 25, 50, 1, 10, 0})});
  m.Advance(20);
  ExpectFault(c::kAlarmMoveOutputParam, 0);
}

TEST_F(RunProgram, SpindlePositionAndMoveAbAreRelative) {
  m.io.SetPosition(kAxisA, 5.0f);
  m.io.SetPosition(kAxisU, 90.0f);
  // The targets are distances from where the axes stand: U goes from 90 to 90 - 45 = 45, A from 5
  // to 5 + 3 = 8, and B from 0 to 4. Mask bits 0x800 and 0x400 tick A and B.
  Run({Step(T::SpindlePosition, {-45, 10}), Step(T::MoveAB, {3, 4, 100, 0, 0x800 | 0x400}), Step(T::Delay, {10})});
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisU), 45.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisA), 8.0f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisB), 4.0f);
}

TEST_F(RunProgram, WrapPinCirclesTheCentreAndRisesByTheSpacing) {
  // Radius 5 around (0, 0) in the horizontal plane, two turns rising 1 mm each.
  m.io.SetPosition(kAxisX, 5.0f);
  Run({Step(T::WrapPin, {2, 1, 0, 100, 0, 1, 0, 0, 0}), Step(T::Delay, {10})});
  m.Advance(3000);
  EXPECT_EQ(m.line(), 2);
  // Two whole turns end where they began, so X and Y return to (5, 0) and only Z keeps a change: 2
  // * 1 mm.
  EXPECT_NEAR(m.io.Position(kAxisX), 5.0f, 1e-3f);
  EXPECT_NEAR(m.io.Position(kAxisY), 0.0f, 1e-3f);
  EXPECT_NEAR(m.io.Position(kAxisZ), 2.0f, 1e-4f);
}

TEST_F(RunProgram, EndCountsTheCycleAndAutomaticRunningStartsAgain) {
  m.io.settings.headCount = 4;
  Run({Step(T::Delay, {61.5f}), Step(T::End)});
  // 61.5 s show as 1 minute and 1 second, the fraction dropped. The extra 100 ms already belong to
  // the next cycle, which is why the line is 1 and the state still running.
  m.Advance(61600);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 4);
  EXPECT_EQ(m.io.Register(c::kRegCyclePieces), 4);
  EXPECT_EQ(m.io.Register(c::kRegCycleMinutes), 1);
  EXPECT_EQ(m.io.Register(c::kRegCycleSeconds), 1);
  EXPECT_EQ(m.state(), c::kStateRunning);
  EXPECT_EQ(m.line(), 1);
  // Two cycles take 123 s of the 123.2 s passed, so exactly two times four heads are counted.
  m.Advance(61600);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 8);
}

TEST_F(RunProgram, ProductionCountCarriesIntoTheHighWord) {
  SetRegister32(m.io, c::kRegProduction, 0xFFFF);
  Run({Step(T::End)});
  // Just one scan: the cycle that starts again waits for the next scan, so End counts once. 65535
  // + 2 heads = 65537, which is 0x10001.
  m.Advance(10);
  EXPECT_EQ(Register32(m.io, c::kRegProduction), 0x10001u);
}

TEST_F(RunProgram, ReachingTheProductionTargetRaisesAlarm340AndStops) {
  // Two heads a cycle reach 4 in the second cycle, at about 0.2 s. In the tests that leave the
  // target at 0 the program runs on, so 0 sets no target.
  SetRegister32(m.io, c::kRegProductionTarget, 4);
  Run({Step(T::Delay, {0.1f}), Step(T::End)});
  m.Advance(150);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 2);
  EXPECT_EQ(m.state(), c::kStateRunning);
  m.Advance(150);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 4);
  ExpectFault(c::kAlarmProductionReached, 0);
  m.Advance(500);
  // The count stands still for 500 ms, time for several more cycles: automatic running doesn't
  // start again after the target.
  EXPECT_EQ(m.io.Register(c::kRegProduction), 4);
}

TEST_F(RunProgram, PauseStepPausesOnlyWhenEnabled) {
  Run({Step(T::Pause, {0}), Step(T::Pause, {1}), Step(T::SetVariable, {0, -1, 0, 3}), Step(T::Delay, {10})});
  m.Advance(20);
  EXPECT_EQ(m.state(), c::kStatePaused);
  EXPECT_EQ(m.line(), 3);
  EXPECT_FLOAT_EQ(Var(0), 0.0f);
  m.Command(c::kCmdStart);
  m.Advance(20);
  EXPECT_EQ(m.state(), c::kStateRunning);
  EXPECT_FLOAT_EQ(Var(0), 3.0f);
}

TEST_F(RunProgram, RunningPastTheLastLineWithoutEndGoesIdle) {
  Run({Step(T::Delay, {0.05f})});
  m.Advance(100);
  EXPECT_EQ(m.state(), c::kStateIdle);
  // The line goes back to 1 as for a new start, but without an End nothing is counted and
  // automatic running doesn't begin another cycle.
  EXPECT_EQ(m.line(), 1);
  EXPECT_EQ(m.io.Register(c::kRegProduction), 0);
}

}  // namespace
}  // namespace tolmek::sim::run::testing
