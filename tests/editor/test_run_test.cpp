// The editor's test run of one step against the in-process virtual
// controller: what reaches registers 810 .. 841 and the command mailbox, the
// refusals and their messages, and where the selection goes afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "session/shared_state.h"
#include "editor/core/test_run.h"
#include "link/contract.h"
#include "sim/default_flash.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/controller_calls.h"
#include "tests/support/records.h"

namespace tolmek {
namespace {

using editor::StepSelection;
using program::InstructionRecord;

using testing::Rec;

// The editor list's selection over a program of `count` lines.
class ListSelection final : public StepSelection {
 public:
  // The count must match the program's step count, because MoveSelection uses it to decide which
  // target rows exist.
  explicit ListSelection(int count) : count_(count) {}
  std::vector<int> SelectedRows() const override { return {rows.begin(), rows.end()}; }
  // The old row goes first, and the new one is added only if it lies in 0 .. count_ - 1. A move
  // past either end therefore leaves the set empty: with 5 rows, moving from 4 to 5 erases 4 and
  // inserts nothing.
  void MoveSelection(int from, int to) override {
    rows.erase(from);
    if (to >= 0 && to < count_) rows.insert(to);
  }
  std::set<int> rows;

 private:
  int count_;
};

// Fixture shared by most tests here. Member order matters: library is built on controller and link
// on library, so each must be declared after the one it refers to. Destruction then runs in the
// reverse order.
struct Controller {
  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library{controller};
  link::ControllerLink link{library};
  std::unique_ptr<app::SharedState> state = std::make_unique<app::SharedState>();

  // Opens the in-process connection and hands the handle to the link, so a test can use the link
  // at once. The check is EXPECT_EQ because the ASSERT macros return from the function, which a
  // constructor does not allow.
  Controller() {
    link::ControllerHandle handle = nullptr;
    EXPECT_EQ(library.MC_OpenEth("127.0.0.1", &handle), link::kOk);
    link.Adopt(handle);
  }
  // A program of `count` delay steps with `step` at row.
  void Program(int count, int row, const InstructionRecord& step) {
    // Every row first gets a type 8 filler, then the step under test overwrites its own row. The
    // row is zero-based and must be below count, or the step would lie outside the program. Only
    // the shared state is filled; nothing goes to the controller here.
    for (int r = 0; r < count; ++r) state->currentProgram.block.SetStep(r, Rec(8, {0.5f}));
    state->currentProgram.block.SetStep(row, step);
    state->currentProgram.stepCount = static_cast<std::uint16_t>(count);
  }
  int Posted(int code) const { return tolmek::testing::PostedCount(controller, code); }
  // Counts writes to the command register whatever their code, since rfind at position 0 tests for
  // a prefix. Used beside Posted, it shows that no other command was sent along with the expected
  // one.
  int Commands() const {
    int n = 0;
    for (const sim::CallEntry& call : controller.Calls())
      if (call.kind == sim::CallKind::ExecuteNoAck && call.command.rfind("modbus_reg(164)", 0) == 0) ++n;
    return n;
  }
  // A float fills two 16-bit registers, so element i sits at the base plus 2 * i. The last of the
  // eleven, i = 10, is read at offset 20.
  std::array<float, 11> StepRegisters() const {
    std::array<float, 11> floats{};
    for (std::uint32_t i = 0; i < 11; ++i) floats[i] = controller.Float(contract::kFloatStepRecord + 2 * i);
    return floats;
  }
};

TEST(TestRunExchange, ElevenFloatsThenStatusWordsThenCommand) {
  Controller c;
  // Preset to 1 so that the 0 read afterwards can only come from the exchange clearing it.
  c.controller.SetRegister(contract::kRegJumpTaken, 1);
  // The type number becomes the first float and the ten parameters follow, which fills all eleven
  // fields. Distinct, mostly fractional values make a swapped or rounded field show up.
  const InstructionRecord step = Rec(3, {1234.5f, 0.125f, 45, 60.25f, 1, 2, 7.5f, 0.02f, 0.03f, 90045});
  EXPECT_EQ(editor::TestRunExchange(c.link, step), link::kOk);
  EXPECT_EQ(c.StepRegisters(), step.fields);
  EXPECT_EQ(c.controller.Register(contract::kRegTestRunStatus), 1);
  EXPECT_EQ(c.controller.Register(contract::kRegJumpTaken), 0);
  // Order: the floats, one write of 840 and 841, then command 289.
  const std::vector<sim::CallEntry> calls = c.controller.Calls();
  // Eleven floats, one register write and one command make 13 calls. This has to be an ASSERT,
  // because the checks below index entries 11 and 12.
  ASSERT_EQ(calls.size(), 13u);
  EXPECT_EQ(calls[11].kind, sim::CallKind::SetRegisters);
  EXPECT_EQ(calls[11].start, contract::kRegTestRunStatus);
  EXPECT_EQ(calls[11].count, 2u);
  EXPECT_EQ(calls[11].values, (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(calls[12].command, "modbus_reg(164) = 289");
}

// One call of the exchange to break, and how far the exchange must have come by then.
struct FailCase {
  const char* name;
  sim::CallKind kind;
  std::optional<std::uint32_t> start;
  int floatWrites;  // float writes that reach the controller
  bool statusWritten;
};

class ExchangeFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(ExchangeFailure, EndsTheExchange) {
  const FailCase& f = GetParam();
  Controller c;
  sim::Fault fault;
  fault.kind = f.kind;
  fault.start = f.start;
  fault.status = link::ERR_TIMEOUT;
  // Narrows the fault to the first float: a type 1 step writes 1.000000 to register 810. Since
  // that call fails, the expected count of zero float writes also shows that the exchange does not
  // carry on with the other ten.
  if (f.kind == sim::CallKind::ExecuteNoAck) fault.command = "modbus_ieee(810)=1.000000";
  c.controller.AddFault(fault);
  EXPECT_NE(editor::TestRunExchange(c.link, Rec(1, {})), link::kOk);
  int floats = 0;
  bool status = false;
  for (const sim::CallEntry& call : c.controller.Calls()) {
    // Each log entry carries the status of its call, so an attempt ended by the fault is not
    // counted as a write that arrived.
    if (call.kind == sim::CallKind::ExecuteNoAck && call.command.rfind("modbus_ieee", 0) == 0 &&
        call.status == link::kOk)
      ++floats;
    if (call.kind == sim::CallKind::SetRegisters && call.status == link::kOk) status = true;
  }
  EXPECT_EQ(floats, f.floatWrites);
  EXPECT_EQ(status, f.statusWritten);
  // Whichever write fails, the command must stay unsent, or the controller would be told to run a
  // step it holds only in part.
  EXPECT_EQ(c.Posted(contract::kCmdTestRun), 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, ExchangeFailure,
                         ::testing::Values(FailCase{"FloatWrite", sim::CallKind::ExecuteNoAck, std::nullopt, 0, false},
                                           FailCase{"StatusWrite", sim::CallKind::SetRegisters,
                                                    contract::kRegTestRunStatus, 11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last call of the exchange fails here, and its own status must come back unchanged, not just
// some error.
TEST(TestRunExchange, FailedPostIsReported) {
  Controller c;
  sim::Fault fault;
  fault.kind = sim::CallKind::ExecuteNoAck;
  fault.command = "modbus_reg(164) = 289";
  fault.status = link::ERR_TIMEOUT;
  c.controller.AddFault(fault);
  EXPECT_EQ(editor::TestRunExchange(c.link, Rec(8, {1})), link::ERR_TIMEOUT);
}

// The switch position must lie strictly inside the travel from the live position to the target.
// From 10 to 20, 15 passes, while 25 overshoots and 20 fails because the end point is excluded.
// The rule holds in both directions: from 10 down to 0, 5 passes and the starting point 10 does
// not.
TEST(SwitchPosition, StrictlyBetweenLiveBAndTarget) {
  auto step = [](float target, float at, float output) { return Rec(20, {target, at, output, 1, 50, 0.1f}); };
  EXPECT_TRUE(editor::SwitchPositionAllowed(step(20, 15, 3), 10));
  EXPECT_FALSE(editor::SwitchPositionAllowed(step(20, 25, 3), 10));
  EXPECT_FALSE(editor::SwitchPositionAllowed(step(20, 20, 3), 10));
  EXPECT_TRUE(editor::SwitchPositionAllowed(step(0, 5, 3), 10));   // moving down
  EXPECT_FALSE(editor::SwitchPositionAllowed(step(0, 10, 3), 10));
  EXPECT_FALSE(editor::SwitchPositionAllowed(step(10, 10, 3), 10)); // no travel
  EXPECT_TRUE(editor::SwitchPositionAllowed(step(20, 25, -1), 10)); // no output: no check
}

// ------------------------------------------------------------ StartTestRun

struct StartCase {
  const char* name;
  InstructionRecord step;
  int row;
  int count;
  const char* message;  // "" for none
  bool sent;
  int selectedAfter;  // -1: nothing selected
};

class StartTestRunCase : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTestRunCase, RunsOrRefuses) {
  const StartCase& k = GetParam();
  Controller c;
  c.Program(k.count, k.row, k.step);
  // Live position for the type 20 cases in the table: with 10 here, a switch at 15 on the way to
  // 20 is allowed and one at 25 is refused. It must be set before the start, which reads it from
  // the shared state.
  c.state->positionCache[5] = 10.0f;
  ListSelection selection(k.count);
  selection.rows = {k.row};
  const editor::TestRunStart start = editor::StartTestRun(c.link, *c.state, selection);
  EXPECT_EQ(start.message, k.message);
  EXPECT_EQ(start.sent, k.sent);
  EXPECT_EQ(c.Posted(contract::kCmdTestRun), k.sent ? 1 : 0);
  // Together with the line above, this requires exactly one command for a step that is sent, and
  // none for one that is refused or merely skipped.
  EXPECT_EQ(c.Commands(), k.sent ? 1 : 0);
  // The pending row is recorded only for a step that was really sent.
  EXPECT_EQ(c.state->testRunPending, k.sent ? k.row : app::kTestRunNone);
  if (k.sent) {
    EXPECT_EQ(c.StepRegisters(), k.step.fields);
  }
  if (k.selectedAfter < 0) {
    EXPECT_TRUE(selection.rows.empty());
  } else {
    EXPECT_EQ(selection.rows, std::set<int>{k.selectedAfter});
  }
}

const StartCase kStartCases[] = {
    {"Move", Rec(1, {1, 2, 3, 0, 30, 0, 0xE000, 0, 0}), 2, 5, "", true, 2},
    {"Wind", Rec(3, {100, 1, 0, 50, 0, 0, 10, 0.02f, 0.02f, 0}), 0, 5, "", true, 0},
    {"WaitInput", Rec(2, {3, -1, -1, -1, -1}), 1, 5, "", true, 1},
    {"SetVariable", Rec(6, {1, -1, 0, 4}), 1, 5, "", true, 1},
    {"TapeCheck", Rec(19, {1, 1, 0, 0}), 1, 5, "", true, 1},
    {"PauseMovesOn", Rec(7, {1}), 1, 5, "", false, 2},
    {"EndMovesOn", Rec(18, {}), 3, 5, "", false, 4},
    {"PauseOnTheLastRowStays", Rec(7, {1}), 4, 5, "", false, 4},
    {"LoopBodyBefore", Rec(10, {3, 2}), 4, 6, editor::kMsgLoop, false, 4},
    {"LoopStartAfter", Rec(10, {5, 2}), 4, 6, editor::kMsgLineNumber, false, 4},
    {"LoopStartZero", Rec(10, {0, 2}), 4, 6, editor::kMsgLineNumber, false, 4},
    {"SyncRun", Rec(12, {1, 2}), 2, 5, editor::kMsgSyncRun, false, 2},
    {"CallFile", Rec(17, {3}), 2, 5, editor::kMsgCallFile, false, 2},
    {"Reserved13", Rec(13, {}), 2, 5, "", false, 2},
    {"TypeZero", Rec(0, {}), 2, 5, "", false, 2},
    {"Type21", Rec(21, {}), 2, 5, "", false, 2},
    {"JumpToTheStepCount", Rec(11, {1, 5, 2, 3, 0}), 1, 5, "", true, 1},
    {"JumpBeyondTheProgram", Rec(11, {1, 6, 2, 3, 0}), 1, 5, editor::kMsgJumpLine, false, 1},
    {"JumpToLineZero", Rec(11, {0, 0, 0, 0, 0}), 1, 5, editor::kMsgJumpLine, false, 1},
    {"JumpToANegativeLine", Rec(11, {0, -2, 0, 0, 0}), 1, 5, editor::kMsgJumpLine, false, 1},
    {"UnconditionalJumpMovesTheSelection", Rec(11, {0, 1, 0, 0, 0}), 3, 5, "", false, 0},
    {"JumpVariable10", Rec(11, {1, 2, 10, 0, 0}), 1, 5, editor::kMsgVariable, false, 1},
    {"JumpOperator6", Rec(11, {1, 2, 9, 0, 6}), 1, 5, editor::kMsgOperator, false, 1},
    {"JumpInput94", Rec(11, {2, 2, 94, 1, 0}), 1, 5, "", true, 1},
    {"JumpInput95", Rec(11, {2, 2, 95, 1, 0}), 1, 5, editor::kMsgPort, false, 1},
    {"MoveOutputBetween", Rec(20, {20, 15, 3, 1, 50, 0.1f}), 1, 5, "", true, 1},
    {"MoveOutputBeyond", Rec(20, {20, 25, 3, 1, 50, 0.1f}), 1, 5, editor::kMsgStepParameter, false, 1},
    {"MoveOutputAtTheTarget", Rec(20, {20, 20, 3, 1, 50, 0.1f}), 1, 5, editor::kMsgStepParameter, false, 1},
    {"MoveOutputWithoutOutput", Rec(20, {20, 25, -1, 1, 50, 0.1f}), 1, 5, "", true, 1},
};

INSTANTIATE_TEST_SUITE_P(Steps, StartTestRunCase, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty selection and a double one get different messages, and both are refused before any call
// reaches the controller.
TEST(StartTestRun, NeedsExactlyOneSelectedLine) {
  Controller c;
  c.Program(5, 0, Rec(1, {}));
  ListSelection selection(5);
  EXPECT_EQ(editor::StartTestRun(c.link, *c.state, selection).message, editor::kMsgSelectStep);
  selection.rows = {1, 3};
  EXPECT_EQ(editor::StartTestRun(c.link, *c.state, selection).message, editor::kMsgOneStepOnly);
  EXPECT_EQ(c.controller.Calls().size(), 0u);
}

// The selection is left empty on purpose. Unlocked, that would give the select-a-step message, so
// the empty message shows that the lock is tested first.
TEST(StartTestRun, DoesNothingWhileTheEditorIsLocked) {
  Controller c;
  c.Program(5, 0, Rec(10, {3, 1}));
  c.state->editorLock = 1;
  ListSelection selection(5);
  const editor::TestRunStart start = editor::StartTestRun(c.link, *c.state, selection);
  EXPECT_TRUE(start.message.empty());  // not even the missing selection is reported
  EXPECT_FALSE(start.sent);
  EXPECT_EQ(c.controller.Calls().size(), 0u);
}

// The fault hits the final command, after the floats and status words have gone through. Even then
// no row may be marked as pending, so the mark has to depend on the whole exchange succeeding.
TEST(StartTestRun, AFailedExchangeLeavesNothingPending) {
  Controller c;
  c.Program(3, 1, Rec(1, {}));
  sim::Fault fault;
  fault.kind = sim::CallKind::ExecuteNoAck;
  fault.command = "modbus_reg(164) = 289";
  fault.status = link::ERR_TIMEOUT;
  c.controller.AddFault(fault);
  ListSelection selection(3);
  selection.rows = {1};
  EXPECT_FALSE(editor::StartTestRun(c.link, *c.state, selection).sent);
  EXPECT_EQ(c.state->testRunPending, app::kTestRunNone);
}

// An earlier pending row does not block a new run; it is overwritten with the row just sent.
TEST(StartTestRun, ANewRunReplacesThePendingRow) {
  Controller c;
  c.Program(5, 1, Rec(1, {}));
  c.state->testRunPending = 3;
  ListSelection selection(5);
  selection.rows = {1};
  EXPECT_TRUE(editor::StartTestRun(c.link, *c.state, selection).sent);
  EXPECT_EQ(c.state->testRunPending, 1);
}

// --------------------------------------------------------- AdvanceAfterTest

struct AdvanceCase {
  const char* name;
  InstructionRecord step;
  int row;
  int count;
  std::uint16_t jumpTaken;
  bool failJumpRead;
  int selectedAfter;
};

class AdvanceAfterTestCase : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceAfterTestCase, SelectsTheStepThatWouldRunNext) {
  const AdvanceCase& k = GetParam();
  Controller c;
  c.Program(k.count, k.row, k.step);
  // The test sets the jump result itself, as no exchange runs in this case.
  c.controller.SetRegister(contract::kRegJumpTaken, k.jumpTaken);
  // The failure case also presets the register to 1, so the selection stays put because the read
  // failed and not because the jump was not taken.
  if (k.failJumpRead) {
    sim::Fault fault;
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegJumpTaken;
    fault.status = link::ERR_TIMEOUT;
    c.controller.AddFault(fault);
  }
  ListSelection selection(k.count);
  selection.rows = {k.row};
  editor::AdvanceAfterTest(c.link, c.state->currentProgram, k.row, selection);
  if (k.selectedAfter < 0) {
    EXPECT_TRUE(selection.rows.empty());
  } else {
    EXPECT_EQ(selection.rows, std::set<int>{k.selectedAfter});
  }
}

const AdvanceCase kAdvanceCases[] = {
    {"MoveToTheNextLine", Rec(1, {}), 2, 5, 0, false, 3},
    {"LastLineLeavesNothingSelected", Rec(1, {}), 4, 5, 0, false, -1},
    {"JumpTakenGoesToItsTarget", Rec(11, {1, 2, 0, 0, 0}), 3, 5, 1, false, 1},
    {"JumpBackToTheLoopStart", Rec(11, {2, 1, 40, 1, 0}), 4, 5, 1, false, 0},
    {"JumpNotTakenStays", Rec(11, {1, 2, 0, 0, 0}), 3, 5, 0, false, 3},
    {"JumpReadFailureStays", Rec(11, {1, 2, 0, 0, 0}), 3, 5, 1, true, 3},
    {"JumpTakenValueTwoStays", Rec(11, {1, 2, 0, 0, 0}), 3, 5, 2, false, 3},
};

INSTANTIATE_TEST_SUITE_P(Steps, AdvanceAfterTestCase, ::testing::ValuesIn(kAdvanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The machine program runs a tested move and reports the run in 840.
TEST(TestRunOnTheMachine, MoveArrivesAndTheStatusReturnsToZero) {
  sim::VirtualController controller{sim::ControllerOptions{6, true, 0}};
  // The flash has to be filled before Boot. The setup checks are ASSERTs because every later step
  // depends on them.
  ASSERT_EQ(sim::WriteDefaultFlash(controller.flashForSetup(), 6, {}), link::kOk);
  controller.Boot();
  sim::InProcessLibrary library{controller};
  link::ControllerLink link{library};
  link::ControllerHandle handle = nullptr;
  ASSERT_EQ(library.MC_OpenEth("127.0.0.1", &handle), link::kOk);
  link.Adopt(handle);
  ASSERT_EQ(link.PostCommand(contract::kCmdEditFile), link::kOk);
  // The posted command is handled only as simulated time advances, so the screen code is checked
  // after this and not right after posting.
  controller.Advance(50);
  ASSERT_EQ(controller.Register(contract::kRegScreenCode), contract::kScreenEditor);
  ASSERT_EQ(editor::TestRunExchange(link, Rec(1, {12.5f, -4, 3, 0, 100, 0, 0xE000, 0, 0})), link::kOk);
  bool sawRunning = false;
  // The bound of 600 passes of 50 makes a run that never ends fail the checks below instead of
  // hanging the test. The exchange has already written 1 to the status register, so the loop does
  // not stop on a leftover zero from before the run.
  for (int i = 0; i < 600 && controller.Register(contract::kRegTestRunStatus) != contract::kTestRunDone; ++i) {
    if (controller.Register(contract::kRegTestRunStatus) == contract::kTestRunRunning) sawRunning = true;
    controller.Advance(50);
  }
  EXPECT_TRUE(sawRunning);
  EXPECT_EQ(controller.Register(contract::kRegTestRunStatus), contract::kTestRunDone);
  // The first three parameters of the move are the targets of axes 0 to 2. The tolerance of 0.01
  // allows for rounding in the simulated travel.
  EXPECT_NEAR(controller.Position(0), 12.5f, 0.01f);
  EXPECT_NEAR(controller.Position(1), -4.0f, 0.01f);
  EXPECT_NEAR(controller.Position(2), 3.0f, 0.01f);
}

}  // namespace
}  // namespace tolmek
