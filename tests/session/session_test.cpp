// The controller session without any widget, against the in-process virtual
// controller as a passive register store: the calls of a tick in their
// order, the link-lost path, the listing and handshake states, the teach
// speed, and the entry bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/controller_session.h"
#include "editor/editor_duty.h"
#include "session/page_duties.h"
#include "run/run_duty.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"

namespace tolmek::session {
namespace {

using namespace tolmek::contract;

// The view's side as a log of what the session asked for.
class LogView final : public SessionView {
 public:
  explicit LogView(ControllerSession& session) : session_(session) {}
  // Entering the screen is the view's job: the tick only asks for the show, and the entry work
  // runs when this calls back into EnterScreen. Without that call a tick would log "show" but load
  // nothing.
  void ShowScreen() override {
    events.push_back("show");
    session_.EnterScreen();
  }
  void LinkLost() override { events.push_back("lost"); }
  void TickRead() override { events.push_back("read"); }
  void DispatchPrompt() override { events.push_back("prompt"); }
  // Names in the order the session asked for them. Tests clear the log after the first tick when
  // they care only about later ones.
  std::vector<std::string> events;

 private:
  ControllerSession& session_;
};

// Holds a controller with a six-axis parameter block in flash, showing the run screen, and a
// session with its view and four page duties in place but no link yet. Tests that need another
// axis count or first screen set it before Link or the first tick.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller_.flashForSetup().Write(kBlockParameters, params::kBlockFloats, block.data());
    controller_.SetRegister(kRegScreenCode, kScreenRun);
    // The body runs after all members are constructed, so view_ and the duties can be handed over
    // although they are declared after session_.
    session_.SetView(&view_);
    session_.RegisterDuty(app::ScreenPage::Run, run_);
    session_.RegisterDuty(app::ScreenPage::Editor, editor_);
    session_.RegisterDuty(app::ScreenPage::Manual, manual_);
    session_.RegisterDuty(app::ScreenPage::Parameters, parameters_);
  }

  // The controller reports this axis count and holds a parameter block for it.
  void UseAxes(int axes) {
    // One bit stands for five axes and the next for six; with both clear the session takes four,
    // as the run screen test shows. Both are written each time so that an earlier choice does not
    // linger.
    controller_.SetBit(kBitAxisConfig, axes == 5);
    controller_.SetBit(kBitAxisConfig + 1, axes == 6);
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(axes, 0, 0, 0);
    controller_.flashForSetup().Write(kBlockParameters, params::kBlockFloats, block.data());
  }

  // Links and sets up, but makes no tick, so the first Tick of a test is also the first entry into
  // a screen. The calls of the setup are cleared and do not count in later checks. A failed ASSERT
  // here leaves only this helper; the test body goes on.
  void Link() {
    ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
    ASSERT_EQ(session_.ConnectSetup(), link::kOk);
    controller_.ClearCalls();
  }

  // The calls since the last ClearCalls, one short text each.
  std::vector<std::string> CallTexts() const {
    std::vector<std::string> out;
    for (const sim::CallEntry& call : controller_.Calls()) {
      std::string text = sim::CallKindName(call.kind);
      // The prefix is dropped so that expected lists can name a call as "GetBits" or "Execute".
      if (text.rfind("MC_", 0) == 0) text.erase(0, 3);
      if (call.kind == sim::CallKind::Execute || call.kind == sim::CallKind::ExecuteNoAck) {
        text += " " + call.command;
      } else {
        // Calls without a command text are told apart by start and count, for example
        // "GetRegisters 26/15".
        text += " " + std::to_string(call.start) + "/" + std::to_string(call.count);
      }
      out.push_back(text);
    }
    return out;
  }

  // Counts the posts of a command code since the last ClearCalls. A command can reach register 164
  // in two ways, as an unacknowledged text line or as a register write, and both are counted so
  // that tests need not know which one the session uses.
  int Posted(int code) const {
    int n = 0;
    for (const sim::CallEntry& call : controller_.Calls()) {
      if (call.kind == sim::CallKind::ExecuteNoAck &&
          call.command == "modbus_reg(164) = " + std::to_string(code)) {
        ++n;
      }
      // The empty check must come before values[0]. Only the first value is compared, as it is the
      // one that lands in kRegCommand.
      if (call.kind == sim::CallKind::SetRegisters && call.start == kRegCommand && !call.values.empty() &&
          call.values[0] == static_cast<std::uint32_t>(code)) {
        ++n;
      }
    }
    return n;
  }

  // The order of these members matters: the library refers to the controller, the session to the
  // library, and the view and the run duty to the session. Members are built in this order and
  // destroyed in reverse, so each one outlives those that refer to it.
  sim::VirtualController controller_{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library_{controller_};
  ControllerSession session_{library_};
  LogView view_{session_};
  RunDuty run_{session_};
  EditorDuty editor_;
  TeachSpeedDuty manual_;
  ParameterScreensDuty parameters_;
};

// Link is left out on purpose. The tick must neither call the controller nor ask the view for
// anything, and the screen code stays at its unlinked value.
TEST_F(SessionTest, WithoutALinkATickDoesNothing) {
  session_.Tick();
  EXPECT_TRUE(controller_.Calls().empty());
  EXPECT_TRUE(view_.events.empty());
  EXPECT_EQ(session_.state().screenCode, kScreenNotLinked);
}

// One bit inside the range and the last one are set beforehand, which would expose a clearing loop
// that stops one short.
TEST_F(SessionTest, ConnectSetupTakesTheAxisCountAndClearsEveryJogBit) {
  // The axis bits must be set before ConnectSetup, because that is where the session takes its
  // axis count.
  UseAxes(5);
  controller_.SetBit(kBitJogFirst + 3, true);
  controller_.SetBit(kBitJogLast, true);
  ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
  ASSERT_EQ(session_.ConnectSetup(), link::kOk);
  EXPECT_EQ(session_.axisCount(), 5);
  for (int bit = kBitJogFirst; bit <= kBitJogLast; ++bit) EXPECT_FALSE(controller_.Bit(bit)) << bit;
}

// Pins the calls of a settled tick: the screen code comes first, then one position query per axis,
// four here. Register 496 is still read because its zero has only armed the handshake and not
// latched it.
TEST_F(SessionTest, RunScreenTickMakesItsCallsInOrder) {
  UseAxes(4);
  Link();
  session_.Tick();  // the first tick shows the run screen and loads the listing
  controller_.ClearCalls();
  view_.events.clear();
  session_.Tick();
  const std::vector<std::string> expected = {
      "Execute ?modbus_reg(450)",
      "Execute ?MPOS(0)",
      "Execute ?MPOS(1)",
      "Execute ?MPOS(2)",
      "Execute ?MPOS(3)",
      "GetBits 93/2",
      "GetRegisters 26/15",
      "Execute ?g_curfileid",
      "GetRegisters 496/1",
      "GetRegisters 100/1",
  };
  EXPECT_EQ(CallTexts(), expected);
  // No "show" appears, as the screen did not change, and the view gets its read before the prompt.
  EXPECT_EQ(view_.events, (std::vector<std::string>{"read", "prompt"}));
}

TEST_F(SessionTest, AFailedScreenReadLosesTheLink) {
  Link();
  session_.Tick();
  // Set to a known state so that the reset to unknown, checked below, cannot pass by accident.
  session_.state().lastSystemState = kStateRunning;
  view_.events.clear();
  sim::Fault fault;
  fault.kind = sim::CallKind::Execute;
  fault.command = "?modbus_reg(450)";
  // The call itself does not report an error here; an empty reply to the screen query is enough to
  // lose the link.
  fault.emptyReply = true;
  controller_.AddFault(fault);
  controller_.ClearCalls();
  session_.Tick();
  EXPECT_FALSE(session_.linked());
  EXPECT_EQ(view_.events, std::vector<std::string>{"lost"});
  EXPECT_EQ(session_.state().screenCode, kScreenNotLinked);
  EXPECT_EQ(session_.state().lastSystemState, app::kSystemStateUnknown);
  EXPECT_EQ(controller_.Calls().size(), 1u);  // nothing after the failed read
  session_.Tick();
  // The count is still 1 after another tick: once the link is lost the session does not try the
  // controller again by itself.
  EXPECT_EQ(controller_.Calls().size(), 1u);
}

TEST_F(SessionTest, TheSameScreenShowsOnlyOnce) {
  Link();
  session_.Tick();
  session_.Tick();
  int shows = 0;
  // The comparison adds 1 for each "show" and 0 for other events.
  for (const std::string& e : view_.events) shows += e == "show";
  EXPECT_EQ(shows, 1);
}

// The first tick, which also enters the screen, posts a heartbeat too, hence two posts for two
// ticks.
TEST_F(SessionTest, HomingScreenPostsTheHeartbeatEveryTick) {
  controller_.SetRegister(kRegScreenCode, kScreenHoming);
  Link();
  session_.Tick();
  session_.Tick();
  EXPECT_EQ(Posted(kCmdHomingHeartbeat), 2);
}

// The register-496 handshake, tick by tick.
struct LatchCase {
  const char* name;
  std::vector<std::uint16_t> values;  // register 496 before each tick
  app::FileCommandLatch latch;        // afterwards
  int zeroWrites;                     // writes of 0 to register 496
};

class LatchTest : public SessionTest, public ::testing::WithParamInterface<LatchCase> {};

// Plays the controller's side of the handshake by setting register 496 afresh before each tick, so
// a zero the session wrote in answer is replaced by the next value. Calls are cleared per tick and
// the writes are summed over the whole sequence.
TEST_P(LatchTest, FollowsRegister496) {
  Link();
  int zeroWrites = 0;
  for (std::uint16_t value : GetParam().values) {
    controller_.SetRegister(kRegFileCommandHandshake, value);
    controller_.ClearCalls();
    session_.Tick();
    for (const sim::CallEntry& call : controller_.Calls()) {
      zeroWrites += call.kind == sim::CallKind::SetRegisters && call.start == kRegFileCommandHandshake;
    }
  }
  EXPECT_EQ(session_.state().fileCommandLatch, GetParam().latch);
  EXPECT_EQ(zeroWrites, GetParam().zeroWrites);
}

// A non-zero value counts only after a zero has been seen. In {5, 0, 3} the 5 is answered with a
// zero and the latch stays unseen, the 0 arms it and the 3 latches it, giving one write. In {0, 7,
// 0, 9} the latch is set at 7 and the later values change nothing.
INSTANTIATE_TEST_SUITE_P(
    Handshake, LatchTest,
    ::testing::Values(LatchCase{"NonZeroFirstIsAnsweredWithZero", {5}, app::FileCommandLatch::Unseen, 1},
                      LatchCase{"ZeroArms", {0}, app::FileCommandLatch::Armed, 0},
                      LatchCase{"ZeroThenNonZeroLatches", {0, 7}, app::FileCommandLatch::Latched, 0},
                      LatchCase{"LatchedStaysWhateverFollows", {0, 7, 0, 9}, app::FileCommandLatch::Latched, 0},
                      LatchCase{"AnsweredThenArmedThenLatched", {5, 0, 3}, app::FileCommandLatch::Latched, 1}),
    [](const ::testing::TestParamInfo<LatchCase>& info) { return std::string(info.param.name); });

// Zero and then one latch the handshake in two ticks; the third tick must leave the register
// alone.
TEST_F(SessionTest, LatchedHandshakeNoLongerReadsRegister496) {
  Link();
  controller_.SetRegister(kRegFileCommandHandshake, 0);
  session_.Tick();
  controller_.SetRegister(kRegFileCommandHandshake, 1);
  session_.Tick();
  controller_.ClearCalls();
  session_.Tick();
  for (const sim::CallEntry& call : controller_.Calls()) {
    EXPECT_FALSE(call.kind == sim::CallKind::GetRegisters && call.start == kRegFileCommandHandshake);
  }
}

TEST_F(SessionTest, AFileIdBeyondSixteenBitsDoesNotReloadTheListingEveryTick) {
  // 65537 is 0x10001, so its low sixteen bits are 1, the id the session keeps. Comparing the full
  // number with the kept 1 would find a new program at every tick and load the listing again.
  controller_.SetCurrentFile(65537);
  Link();
  session_.Tick();
  session_.Tick();
  EXPECT_EQ(session_.state().currentProgram.fileId, 1);
  controller_.ClearCalls();
  session_.Tick();
  int headerQueries = 0;
  for (const sim::CallEntry& call : controller_.Calls()) {
    // rfind with position 0 tests for a prefix, so header queries match whatever follows the name.
    headerQueries += call.kind == sim::CallKind::Execute && call.command.rfind("?g_fileflag", 0) == 0;
  }
  EXPECT_EQ(headerQueries, 0);
}

// Teach speed: the operator's pick is stepped towards one post a tick, and
// a register value without an item neither blanks the selector nor floods.
struct TeachCase {
  const char* name;
  int registerBefore;
  int picked;  // -1: the operator picks nothing
  // Written before each tick. The controller is passive and does not act on a posted step, so the
  // test itself supplies the register's answer to it.
  std::vector<int> registerEachTick;
  int posts;
  int selectedAfter;
};

class TeachSpeedTest : public SessionTest, public ::testing::WithParamInterface<TeachCase> {};

// The register counts from 1 and the selector from 0. With register 1 and item 2 picked, the ticks
// see 1, 2, 3, 3: the first two are short of the pick and post one step each, the third matches
// and the posts stop at two.
TEST_P(TeachSpeedTest, KeepsRegister87InStep) {
  const TeachCase& c = GetParam();
  controller_.SetRegister(kRegScreenCode, kScreenManual);
  controller_.SetRegister(kRegTeachSpeed, static_cast<std::uint16_t>(c.registerBefore));
  Link();
  session_.Tick();  // entry takes the controller's speed
  // The pick goes in after the entry tick, since entry takes the speed from the controller and
  // would replace it.
  if (c.picked >= 0) manual_.teachSpeed().selected = c.picked;
  controller_.ClearCalls();
  for (int value : c.registerEachTick) {
    controller_.SetRegister(kRegTeachSpeed, static_cast<std::uint16_t>(value));
    session_.Tick();
  }
  EXPECT_EQ(Posted(kCmdTeachSpeedStep), c.posts);
  EXPECT_EQ(manual_.teachSpeed().selected, c.selectedAfter);
  EXPECT_GE(manual_.teachSpeed().selected, 0);
  EXPECT_LT(manual_.teachSpeed().selected, kTeachSpeedItems);
}

// Without a pick the selector follows the register: 3 gives item 2. Values past the items, such as
// 4 and 9, also end on item 2 and post nothing, and a return to 1 gives item 0.
INSTANTIATE_TEST_SUITE_P(
    Selector, TeachSpeedTest,
    ::testing::Values(TeachCase{"HighPickedFromLowPostsTwice", 1, 2, {1, 2, 3, 3}, 2, 2},
                      TeachCase{"ControllerChangeIsFollowed", 1, -1, {3, 3}, 0, 2},
                      TeachCase{"ValueBeyondTheItemsNeitherBlanksNorFloods", 1, -1, {4, 4, 4, 9}, 0, 2},
                      TeachCase{"BackInRangeAfterAnOddValue", 5, -1, {5, 5, 1, 1}, 0, 0}),
    [](const ::testing::TestParamInfo<TeachCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ParameterScreensReadTheMachineCoordinates) {
  controller_.SetRegister(kRegScreenCode, kScreenParameterFirst);
  controller_.SetFloat(kFloatMachineCoordinates, 12.5f);
  // A float fills two registers, hence the factor 2 on the axis index.
  controller_.SetFloat(kFloatMachineCoordinates + 2 * kIndexU, -3.0f);
  Link();
  session_.Tick();
  ASSERT_TRUE(parameters_.machineCoordinatesRead());
  EXPECT_FLOAT_EQ(parameters_.machineCoordinates()[0], 12.5f);
  EXPECT_FLOAT_EQ(parameters_.machineCoordinates()[kIndexU], -3.0f);  // not normalised
  // The positions of the run screen's snapshot are a separate read, which this screen does not
  // make.
  EXPECT_FALSE(session_.snapshot().positionsRead);
}

// Entry bookkeeping of the loaded data set, screen by screen.
struct EntryCase {
  const char* name;
  std::vector<int> screens;
  app::LoadedDataSet loaded;
  int parameterLoads;  // flash reads of block 0 after linking
};

class EntryTest : public SessionTest, public ::testing::WithParamInterface<EntryCase> {};

// The calls are not cleared between the screens, so the loads add up over the whole sequence, one
// tick per screen.
TEST_P(EntryTest, LoadedDataSetFollowsTheScreens) {
  Link();
  for (int screen : GetParam().screens) {
    controller_.SetRegister(kRegScreenCode, static_cast<std::uint16_t>(screen));
    session_.Tick();
  }
  EXPECT_EQ(session_.state().loadedDataSet, GetParam().loaded);
  int loads = 0;
  for (const sim::CallEntry& call : controller_.Calls()) {
    loads += call.kind == sim::CallKind::FlashRead && call.start == kBlockParameters;
  }
  EXPECT_EQ(loads, GetParam().parameterLoads);
}

// In {13, 14, 25, 13} only the first entry reads the block, as the later screens find it loaded.
// In {13, 11} the block is read on entry and again on the way back, after which no data set counts
// as loaded. Screens 38 and 12 keep the program loaded by 32, while 27 drops it.
INSTANTIATE_TEST_SUITE_P(
    Screens, EntryTest,
    ::testing::Values(EntryCase{"ParametersLoadOnce", {13, 14, 25, 13}, app::LoadedDataSet::Parameters, 1},
                      EntryCase{"BackToRunReloads", {13, 11}, app::LoadedDataSet::None, 2},
                      EntryCase{"EditorKeepsProgramThroughIoTest", {32, 38, 32}, app::LoadedDataSet::Program, 0},
                      EntryCase{"InputWaitKeepsProgram", {32, 12}, app::LoadedDataSet::Program, 0},
                      EntryCase{"FileManagerClears", {32, 27}, app::LoadedDataSet::None, 0}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Going to the IO test marks the idle listing for a local redraw. Back on the run screen the
// listing is cleared and filled again without asking for the current file id in that tick.
TEST_F(SessionTest, IoTestScreenRedrawsAnIdleListingFromMemory) {
  Link();
  session_.Tick();
  ASSERT_EQ(session_.state().listingSync, app::ListingSync::Idle);
  controller_.SetRegister(kRegScreenCode, kScreenIoTest);
  session_.Tick();
  EXPECT_EQ(session_.state().listingSync, app::ListingSync::RenderLocal);
  controller_.SetRegister(kRegScreenCode, kScreenRun);
  controller_.ClearCalls();
  session_.Tick();
  const ListingUpdate update = run_.TakeListingUpdate();
  EXPECT_TRUE(update.changed && update.clear);
  for (const sim::CallEntry& call : controller_.Calls()) EXPECT_NE(call.command, "?g_curfileid");
}

// The editor duty's test-run watch: 840 at 2 keeps the notice, 0 ends it.
TEST_F(SessionTest, EditorWatchesAPendingTestRun) {
  controller_.SetRegister(kRegScreenCode, kScreenEditor);
  Link();
  session_.Tick();
  session_.state().testRunPending = 3;
  controller_.SetRegister(kRegTestRunStatus, kTestRunRunning);
  session_.Tick();
  EXPECT_TRUE(session_.snapshot().testRunNotice);
  EXPECT_FALSE(editor_.events().testRunEnded);
  controller_.SetRegister(kRegTestRunStatus, kTestRunDone);
  session_.Tick();
  EXPECT_FALSE(session_.snapshot().testRunNotice);
  EXPECT_TRUE(editor_.events().testRunEnded);
  // The tick that sees the run done also clears the pending mark, along with the notice.
  EXPECT_EQ(session_.state().testRunPending, app::kTestRunNone);
}

TEST_F(SessionTest, EditorAnswersRequestsAndTakesTheTestRunAsk) {
  controller_.SetRegister(kRegScreenCode, kScreenEditor);
  Link();
  controller_.SetRegister(kRegEditorRequest, kEditorRequestAsk);
  controller_.SetRegister(kRegTestRunAsk, 1);
  // Only the low byte is the lock: 0x0101 is kept as 1.
  controller_.SetRegister(kRegEditorLock, 0x0101);
  session_.Tick();
  EXPECT_EQ(Posted(kCmdEditorRequestAck), 1);
  EXPECT_TRUE(editor_.events().testRunAsked);
  // The session sets the ask back to 0 once it is taken, so the same ask does not come up again at
  // the next tick.
  EXPECT_EQ(controller_.Register(kRegTestRunAsk), 0);
  EXPECT_TRUE(editor_.events().lockChanged);
  EXPECT_EQ(session_.state().editorLock, 1);
  session_.Tick();
  // Events describe one tick; the unchanged lock does not report a change a second time.
  EXPECT_FALSE(editor_.events().lockChanged);  // the low byte did not change
}

// Each prompt brings its own extra reads: a warning its number, the tape and wire prompt its
// counts and lamps, and those only while its dialog is open.
TEST_F(SessionTest, PromptReadCarriesWhatThePromptShows) {
  Link();
  controller_.SetRegister(kRegPromptRequest, kPromptWarning);
  controller_.SetRegister(kRegWarningNumber, kWarnBadState);
  session_.Tick();
  ASSERT_TRUE(session_.prompt().read);
  EXPECT_EQ(session_.prompt().request, kPromptWarning);
  ASSERT_TRUE(session_.prompt().warningNumber.has_value());
  EXPECT_EQ(*session_.prompt().warningNumber, kWarnBadState);

  controller_.SetRegister(kRegPromptRequest, kPromptTapeWire);
  controller_.ClearCalls();
  session_.Tick();
  EXPECT_FALSE(session_.prompt().tapeCountsRead);  // the dialog is not open yet
  // The view here only logs the prompt, so the test sets the flag that an opened dialog would.
  session_.state().openDialogFlags |= app::kDialogTapeWire;
  controller_.SetRegister(kRegTapeCounts + 2, 17);
  controller_.SetBit(kBitOutputBase + kOutputTapeLampFirst + 9, true);
  session_.Tick();
  EXPECT_TRUE(session_.prompt().tapeCountsRead);
  EXPECT_EQ(session_.prompt().tapeCounts[2], 17);
  EXPECT_EQ(session_.prompt().tapeLampGroupsRead, 2);
  // Lamp n is bit n of the mask, so the output nine past the first lamp gives 1 << 9, or 512.
  EXPECT_EQ(session_.prompt().tapeLamps, 1u << 9);
}

}  // namespace
}  // namespace tolmek::session
