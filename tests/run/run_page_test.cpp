// The run page's refresh, its buttons and the production target dialog.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstring>

#include "run/ui/production_set_dialog.h"
#include "editor/ui/program_editor_page.h"
#include "run/ui/run_page.h"
#include "session/shared_state.h"
#include "tests/app/app_rig.h"
#include "tests/run/run_fixture.h"

using namespace tolmek;
using testing::Rig;

namespace {

// Looks a control up by its object name, which is the control number as decimal text. A missing
// number, or a child of another class than T, ends the run through qFatal, so callers use the
// result without a null check.
template <typename T>
T* Control(const Rig& rig, int number) {
  T* control = rig.window->runPage()->findChild<T*>(QString::number(number));
  if (control == nullptr) qFatal("control %d missing", number);
  return control;
}
QString FieldText(const Rig& rig, int number) { return Control<QLineEdit>(rig, number)->text(); }

// Stores a float as two 16-bit registers, low word at reg and high word at reg + 1. For example
// -7.5f has the bits 0xC0F00000, so reg gets 0x0000 and reg + 1 gets 0xC0F0.
void SetFloatRegisters(sim::VirtualController& controller, std::uint32_t reg, float value) {
  std::uint32_t bits = 0;
  // Copying the bytes keeps the exact bit pattern; a cast of the value would convert it to an
  // integer instead.
  std::memcpy(&bits, &value, sizeof bits);
  controller.SetRegister(reg, static_cast<std::uint16_t>(bits & 0xFFFFu));
  controller.SetRegister(reg + 1, static_cast<std::uint16_t>(bits >> 16));
}

// A linked window whose run page lists a 12-line program.
struct RunRig : Rig {
  // The program has to be in flash and selected before the link is made, because the single tick
  // after it must already load the listing. The call record is cleared last, so a test counts only
  // the calls it causes itself.
  RunRig() {
    testing::StoreAndSelect(controller, 1, testing::MakeMoveProgram("P", 12));
    if (!Link()) qFatal("link failed");
    window->PollTick();
    if (window->runPage()->programList()->count() != 12) qFatal("listing not loaded");
    controller.ClearCalls();
  }
  app::RunPage& page() { return *window->runPage(); }
  int selectedRow() { return page().programList()->currentRow(); }
  // Changes only the controller's registers. The page does not follow until the run block is read
  // and rendered, by a tick or by the two direct calls. The cast keeps 16 bits, so a state such as
  // 0x0103 arrives with its high byte.
  void SetState(int state, int line) {
    controller.SetRegister(contract::kRegSystemState, static_cast<std::uint16_t>(state));
    controller.SetRegister(contract::kRegCurrentLine, static_cast<std::uint16_t>(line));
  }
  // Gives the values of the recorded calls whose kind and start address both match, in the order
  // they were made. A write that covers the address but starts below it is not included.
  std::vector<std::vector<std::uint32_t>> WritesAt(sim::CallKind kind, std::uint32_t start) const {
    std::vector<std::vector<std::uint32_t>> writes;
    for (const sim::CallEntry& call : controller.Calls()) {
      if (call.kind == kind && call.start == start) writes.push_back(call.values);
    }
    return writes;
  }
  // Counts every command sent without waiting for an answer, whatever its code, so a test can show
  // that a click sent nothing besides the expected one.
  int NoAckCalls() const {
    int n = 0;
    for (const sim::CallEntry& call : controller.Calls()) n += call.kind == sim::CallKind::ExecuteNoAck;
    return n;
  }
};

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. Every test builds its own rig, so no
// registers, latch or dialog state pass from one to the next.
class RunPageTest : public QObject {
  Q_OBJECT
 private slots:
  void selectionFollowsTheRunningLine_data() {
    QTest::addColumn<int>("lastState");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("selected");
    QTest::newRow("running, line 5") << 50 << 3 << 5 << 4;
    QTest::newRow("running, line 0") << 50 << 3 << 0 << -1;
    QTest::newRow("paused, line 2") << 50 << 5 << 2 << 1;
    QTest::newRow("first idle tick after running") << 3 << 1 << 7 << 6;
    QTest::newRow("idle") << 1 << 1 << 7 << -1;
    QTest::newRow("resetting") << 50 << 2 << 7 << -1;
    QTest::newRow("last entry") << 50 << 3 << 12 << 11;
    QTest::newRow("line beyond the list") << 50 << 3 << 13 << -1;
    QTest::newRow("state in the high byte ignored") << 50 << 0x0103 << 3 << 2;
  }
  void selectionFollowsTheRunningLine() {
    QFETCH(int, lastState);
    QFETCH(int, state);
    QFETCH(int, line);
    QFETCH(int, selected);
    RunRig rig;
    // Starting without a selection, an expected -1 also holds when the render leaves the list
    // alone, as it does in the idle state.
    rig.page().programList()->setCurrentRow(-1);
    // Has to come after the rig's own tick and before the read and render below, which replace it
    // with the low byte of the new state, as checked at the end.
    rig.window->state().lastSystemState = static_cast<std::uint8_t>(lastState);
    rig.SetState(state, line);
    rig.window->runDuty().ReadRunBlock(rig.window->session());
    rig.page().Render();
    QCOMPARE(rig.selectedRow(), selected);
    QCOMPARE(rig.window->state().lastSystemState, static_cast<std::uint8_t>(state & 0xFF));
    QCOMPARE(rig.window->state().currentProgram.currentLine, line);
  }

  void stoppingMovesTheSelectionOnceMore() {
    RunRig rig;
    rig.SetState(3, 5);
    rig.window->PollTick();
    QCOMPARE(rig.selectedRow(), 4);
    rig.SetState(1, 7);
    rig.window->PollTick();
    QCOMPARE(rig.selectedRow(), 6);
    rig.SetState(1, 9);
    rig.window->PollTick();
    QCOMPARE(rig.selectedRow(), 6);
  }

  // States 0 to 11 each have a text, with 0 and 11 sharing one. Larger values have none and must
  // not index past the table.
  void stateTexts_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    const char* texts[] = {"正常", "待機", "復位", "運行", "手動", "暫停", "編輯文件", "參數設置", "文件管理", "回零", "軟限位", "正常"};
    for (int state = 0; state < 12; ++state) {
      QTest::addRow("state %d", state) << state << QString::fromUtf8(texts[state]);
    }
    // 12 and above leave the text that was there (here: the one of state 5).
    QTest::newRow("state 12") << 12 << QStringLiteral("暫停");
    QTest::newRow("state 40") << 40 << QStringLiteral("暫停");
    QTest::newRow("state 255") << 255 << QStringLiteral("暫停");
  }
  void stateTexts() {
    QFETCH(int, state);
    QFETCH(QString, text);
    RunRig rig;
    // Renders state 5 first so that field 1021 holds a known text; without it, a state that leaves
    // the field alone could not be told from one that writes it.
    rig.SetState(5, 0);
    rig.window->runDuty().ReadRunBlock(rig.window->session());
    rig.page().Render();
    rig.SetState(state, 0);
    rig.window->runDuty().ReadRunBlock(rig.window->session());
    rig.page().Render();
    QCOMPARE(FieldText(rig, 1021), text);
  }

  // Production and target are 32-bit counts in two registers, low word first: the target is 34464
  // + 1 x 65536 = 100000. Speed and turns are shown rounded to one decimal, and the label pads
  // pieces and seconds to two digits and minutes to three.
  void countsTimesAndFloats() {
    RunRig rig;
    rig.controller.SetRegister(contract::kRegProduction, 1);
    rig.controller.SetRegister(contract::kRegProduction + 1, 2);
    rig.controller.SetRegister(contract::kRegProductionTarget, 34464);
    rig.controller.SetRegister(contract::kRegProductionTarget + 1, 1);
    rig.controller.SetRegister(contract::kRegCyclePieces, 3);
    rig.controller.SetRegister(contract::kRegCycleMinutes, 12);
    rig.controller.SetRegister(contract::kRegCycleSeconds, 7);
    SetFloatRegisters(rig.controller, contract::kRegSpindleSpeed, 1234.56f);
    SetFloatRegisters(rig.controller, contract::kRegTurns, -7.5f);
    rig.window->PollTick();
    QCOMPARE(FieldText(rig, 1006), QStringLiteral("131073"));  // 2 x 65536 + 1
    QCOMPARE(FieldText(rig, 1007), QStringLiteral("100000"));
    QCOMPARE(Control<QLabel>(rig, 1260)->text(), QStringLiteral("單次03個  耗時012分07秒"));
    QCOMPARE(FieldText(rig, 1017), QStringLiteral("1234.6"));
    QCOMPARE(FieldText(rig, 1018), QStringLiteral("-7.5"));
    QCOMPARE(rig.page().production(), 131073u);

    // The largest count the two words hold.
    rig.controller.SetRegister(contract::kRegProduction, 0xFFFF);
    rig.controller.SetRegister(contract::kRegProduction + 1, 0xFFFF);
    rig.window->PollTick();
    QCOMPARE(FieldText(rig, 1006), QStringLiteral("4294967295"));

    // A failed block read leaves every field as it was.
    sim::Fault fault;
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegRunBlock;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    // These new values would show as 9 and 044 if the read went through, so the old texts below
    // prove that the failed read was not rendered.
    rig.controller.SetRegister(contract::kRegProduction, 9);
    rig.controller.SetRegister(contract::kRegCycleMinutes, 44);
    rig.window->PollTick();
    QCOMPARE(FieldText(rig, 1006), QStringLiteral("4294967295"));
    QCOMPARE(Control<QLabel>(rig, 1260)->text(), QStringLiteral("單次03個  耗時012分07秒"));
  }

  // Two separate bits are read: one switches the caption of 1025, the other decides which of 1252
  // and 1253 is shown, never both. Both are switched on and off again, so each change is seen in
  // both directions.
  void stepModeCaptionAndReservationButtons() {
    RunRig rig;
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // window is not shown, and this test does not show it.
    const auto shown = [&rig](int number) { return !Control<QPushButton>(rig, number)->isHidden(); };
    QCOMPARE(Control<QPushButton>(rig, 1025)->text(), QStringLiteral("自動"));
    QVERIFY(shown(1252) && !shown(1253));
    rig.controller.SetBit(contract::kBitSingleStep, true);
    rig.controller.SetBit(contract::kBitReservation, true);
    rig.window->PollTick();
    QCOMPARE(Control<QPushButton>(rig, 1025)->text(), QStringLiteral("單步"));
    QVERIFY(!shown(1252) && shown(1253));
    rig.controller.SetBit(contract::kBitSingleStep, false);
    rig.controller.SetBit(contract::kBitReservation, false);
    rig.window->PollTick();
    QCOMPARE(Control<QPushButton>(rig, 1025)->text(), QStringLiteral("自動"));
    QVERIFY(shown(1252) && !shown(1253));
  }

  void buttonsPostTheirCommands_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("command");
    // Pairs of button number and command code. 1028 and 1277 change their codes once the file
    // command latch is set, so their codes here hold only for the state right after RunRig.
    const int table[][2] = {{1026, 1}, {1029, 2},  {1027, 3},  {1050, 4},  {1030, 5},  {1025, 6},
                            {1008, 9}, {1022, 11}, {1023, 12}, {1024, 13}, {1028, 14}, {1277, 10}};
    for (const auto& row : table) QTest::addRow("%d", row[0]) << row[0] << row[1];
  }
  void buttonsPostTheirCommands() {
    QFETCH(int, button);
    QFETCH(int, command);
    RunRig rig;
    Control<QPushButton>(rig, button)->click();
    QCOMPARE(rig.Posted(command), 1);
    QCOMPARE(rig.NoAckCalls(), 1);
  }

  // With the handshake register at 0 a tick leaves the latch Armed, and the buttons send their
  // usual codes. When a later tick reads 7 the latch becomes Latched, and the same buttons send
  // the alternative codes instead.
  void fileButtonsTakeTheAlternativeCodesOnceLatched() {
    RunRig rig;
    rig.controller.SetRegister(contract::kRegFileCommandHandshake, 0);
    rig.window->PollTick();
    QCOMPARE(rig.window->state().fileCommandLatch, app::FileCommandLatch::Armed);
    Control<QPushButton>(rig, 1028)->click();
    Control<QPushButton>(rig, 1277)->click();
    QCOMPARE(rig.Posted(contract::kCmdFileManager), 1);
    QCOMPARE(rig.Posted(contract::kCmdEditFile), 1);

    rig.controller.SetRegister(contract::kRegFileCommandHandshake, 7);
    rig.window->PollTick();
    QCOMPARE(rig.window->state().fileCommandLatch, app::FileCommandLatch::Latched);
    // Drops the first two clicks from the record; otherwise the checks for 0 usual codes below
    // would count them.
    rig.controller.ClearCalls();
    Control<QPushButton>(rig, 1028)->click();
    Control<QPushButton>(rig, 1277)->click();
    QCOMPARE(rig.Posted(contract::kCmdFileManagerAlt), 1);
    QCOMPARE(rig.Posted(contract::kCmdEditFileAlt), 1);
    QCOMPARE(rig.Posted(contract::kCmdFileManager), 0);
    QCOMPARE(rig.Posted(contract::kCmdEditFile), 0);
  }

  void reservationButtonsWriteCoil94() {
    RunRig rig;
    Control<QPushButton>(rig, 1252)->click();
    // Makes sure the coil is 1 whatever the first click did, so the final check for 0 can only be
    // met by the write from 1253.
    rig.controller.SetBit(contract::kBitReservation, true);
    rig.window->PollTick();
    Control<QPushButton>(rig, 1253)->click();
    const auto writes = rig.WritesAt(sim::CallKind::SetBits, contract::kBitReservation);
    QCOMPARE(writes.size(), std::size_t{2});
    QCOMPARE(writes[0], std::vector<std::uint32_t>{1});
    QCOMPARE(writes[1], std::vector<std::uint32_t>{0});
    QVERIFY(!rig.controller.Bit(contract::kBitReservation));
  }

  // The tick runs the page refresh, then the listing, and copies the list's
  // first visible line to the editor.
  void pollRunsTheRefreshThenTheListing() {
    // Uses the plain Rig because RunRig insists on 12 lines. Forty lines leave enough entries
    // below row 20 for it to reach the top of the view, and the window must be exposed so that the
    // list has a real size to scroll in.
    Rig rig;
    testing::StoreAndSelect(rig.controller, 1, testing::MakeMoveProgram("P", 40));
    QVERIFY(rig.Link());
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    // The longer listing is given four ticks to load; the count below confirms that it is complete
    // before scrolling.
    for (int tick = 0; tick < 4; ++tick) rig.window->PollTick();
    QListWidget* list = rig.window->runPage()->programList();
    QCOMPARE(list->count(), 40);
    list->scrollToItem(list->item(20), QAbstractItemView::PositionAtTop);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(rig.window->editorPage()->runListTopLine(), 20);

    // Each variable keeps the position of its last matching call, or -1 if there was none. The
    // chained comparison therefore proves both that all three calls were made and that they came
    // in the order bits, run block, file query.
    int bits = -1, block = -1, fileId = -1, index = 0;
    for (const sim::CallEntry& call : rig.controller.Calls()) {
      if (call.kind == sim::CallKind::GetBits && call.start == contract::kBitSingleStep && call.count == 2) bits = index;
      if (call.kind == sim::CallKind::GetRegisters && call.start == contract::kRegRunBlock && call.count == 15) block = index;
      if (call.kind == sim::CallKind::Execute && call.command == "?g_curfileid") fileId = index;
      ++index;
    }
    QVERIFY(bits >= 0 && block > bits && fileId > block);
  }

  // Accepted numbers are split into words: 100000 is 34464 + 65536 and 70000 is 4464 + 65536. In
  // the refused rows low and high are placeholders that the test does not look at.
  void productionSetDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<std::uint32_t>("low");
    QTest::addColumn<std::uint32_t>("high");
    QTest::newRow("upper bound") << QStringLiteral("100000") << true << 34464u << 1u;
    QTest::newRow("zero") << QStringLiteral("0") << true << 0u << 0u;
    QTest::newRow("blanks around") << QStringLiteral(" 70000 ") << true << 4464u << 1u;
    QTest::newRow("above the range") << QStringLiteral("100001") << false << 0u << 0u;
    // Too large even for a 64-bit integer, so the conversion itself fails instead of giving a
    // number to compare with the range.
    QTest::newRow("far above the range") << QStringLiteral("99999999999999999999999") << false << 0u << 0u;
    QTest::newRow("negative") << QStringLiteral("-1") << false << 0u << 0u;
    QTest::newRow("not a number") << QStringLiteral("abc") << false << 0u << 0u;
    QTest::newRow("cleared") << QString() << false << 0u << 0u;
    QTest::newRow("only blanks") << QStringLiteral("  ") << false << 0u << 0u;
    // From here on the text starts with a valid number, and it must be refused as a whole, not cut
    // down to 70000, 12 or 1.
    QTest::newRow("a number with a unit") << QStringLiteral("70000pcs") << false << 0u << 0u;
    QTest::newRow("a fraction") << QStringLiteral("12.5") << false << 0u << 0u;
    QTest::newRow("an exponent") << QStringLiteral("1e3") << false << 0u << 0u;
  }
  // An accepted entry gives one write of both words and closes the dialog without a message. A
  // refused one gives a single message and no write, and leaves the dialog open. Both branches end
  // with Cancel, so the last checks show that it also clears the open flag.
  void productionSetDialog() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(std::uint32_t, low);
    QFETCH(std::uint32_t, high);
    RunRig rig;
    app::ProductionSetDialog& dialog = *rig.page().productionSetDialog();
    Control<QPushButton>(rig, 1010)->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("產量設定"));
    QCOMPARE(dialog.field()->text(), QStringLiteral("0"));
    QVERIFY(rig.window->state().IsOpen(app::kDialogProductionSet));
    dialog.field()->setText(typed);
    dialog.setButton()->click();
    const auto writes = rig.WritesAt(sim::CallKind::SetRegisters, contract::kRegProductionTarget);
    if (accepted) {
      QCOMPARE(writes.size(), std::size_t{1});
      QCOMPARE(writes[0], (std::vector<std::uint32_t>{low, high}));
      QVERIFY(!dialog.isVisible());
      QVERIFY(!rig.window->state().IsOpen(app::kDialogProductionSet));
      QVERIFY(rig.dialogs.shown.empty());
      // It opens again with the value entered, not the controller's.
      rig.controller.SetRegister(contract::kRegProductionTarget, 5);
      Control<QPushButton>(rig, 1010)->click();
      QCOMPARE(dialog.field()->text(), QString::number(low + 65536u * high));
      dialog.cancelButton()->click();
    } else {
      QVERIFY(writes.empty());
      QVERIFY(dialog.isVisible());
      QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
      QCOMPARE(rig.dialogs.shown[0].caption, QStringLiteral("提示"));
      QCOMPARE(rig.dialogs.shown[0].text, QStringLiteral("請輸入0到100000之間的數值!"));
      QCOMPARE(rig.controller.Register(contract::kRegProductionTarget), 0);
      dialog.cancelButton()->click();
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(!rig.window->state().IsOpen(app::kDialogProductionSet));
  }

  // A failed write shows no message here, unlike a refused entry; the dialog just stays open with
  // its text. The fault is used up by the first try, so a second click, without typing again,
  // writes 250, which fits in the low word.
  void productionSetWriteFailureKeepsTheDialogOpen() {
    RunRig rig;
    app::ProductionSetDialog& dialog = *rig.page().productionSetDialog();
    sim::Fault fault;
    fault.kind = sim::CallKind::SetRegisters;
    fault.start = contract::kRegProductionTarget;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    Control<QPushButton>(rig, 1010)->click();
    dialog.field()->setText(QStringLiteral("250"));
    dialog.setButton()->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(rig.dialogs.shown.empty());
    QCOMPARE(rig.controller.Register(contract::kRegProductionTarget), 0);
    // The second try goes through.
    dialog.setButton()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(rig.controller.Register(contract::kRegProductionTarget), 250);
  }

  // Pressing 1010 while the dialog is open first rejects it, which the spy counts, and then opens
  // it afresh. The typed 12 was never set, so the field is back at 0. The open flag must end up
  // set, although the rejection clears it on the way.
  void setButtonReopensAnOpenDialog() {
    RunRig rig;
    app::ProductionSetDialog& dialog = *rig.page().productionSetDialog();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    Control<QPushButton>(rig, 1010)->click();
    dialog.field()->setText(QStringLiteral("12"));
    rig.page().findChild<QPushButton*>(QStringLiteral("1010"))->click();
    QCOMPARE(rejected.count(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.field()->text(), QStringLiteral("0"));
    QVERIFY(rig.window->state().IsOpen(app::kDialogProductionSet));
    dialog.cancelButton()->click();
    QVERIFY(!rig.window->state().IsOpen(app::kDialogProductionSet));
  }
};

// Supplies main with an application object, which must exist before any widget is made. The moc
// output is included after it because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(RunPageTest)
#include "run_page_test.moc"
