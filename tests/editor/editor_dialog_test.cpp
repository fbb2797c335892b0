// The instruction dialog and the test run inside the main window, against
// the in-process virtual controller: steps written through the dialog from
// the editor's buttons, the editor's test run with its wait prompt and the
// selection moving on, the controller's request through register 809 while
// the dialog is open, and every way a held jog button of the dialog ends.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "prompts/ui/warning_dialog.h"
#include "editor/dialog/instruction_dialog.h"
#include "editor/dialog/jog_panel.h"
#include "editor/pages/logic_pages.h"
#include "editor/pages/motion_pages.h"
#include "editor/ui/program_editor_page.h"
#include "editor/ui/program_lines.h"
#include "link/contract.h"
#include "program/program_storage.h"
#include "sim/default_flash.h"
#include "tests/app/app_rig.h"
#include "tests/support/records.h"

using namespace tolmek;
using editor::InstructionDialog;
using program::InstructionRecord;
using testing::Rig;

namespace {

using testing::Rec;

// A linked window on the editor screen with the program given.
struct EditorRig {
  // Block 1 and the current file number are in place before Link, so the window finds a readable
  // program when it connects. The screen code and one poll then bring up the editor page. The
  // steps go straight into the shared state without the dialog, hence the explicit FullRefresh,
  // and ClearCalls comes last so that a test does not count the calls of the setup.
  explicit EditorRig(std::initializer_list<InstructionRecord> steps = {}) : rig(6, false) {
    const std::vector<float> empty = sim::EmptyProgram(6);
    rig.controller.flashForSetup().Write(1, static_cast<std::uint32_t>(empty.size()), empty.data());
    rig.controller.SetRegister(contract::kRegCurrentFile, 1);
    ok = rig.Link();
    rig.controller.SetRegister(contract::kRegScreenCode, contract::kScreenEditor);
    rig.window->PollTick();
    ok = ok && !page()->isHidden();
    int r = 0;
    // r ends as the number of steps: three records fill indexes 0 to 2 and stepCount becomes 3,
    // and an empty list leaves 0.
    for (const InstructionRecord& step : steps) state().currentProgram.block.SetStep(r++, step);
    state().currentProgram.stepCount = static_cast<std::uint16_t>(r);
    page()->FullRefresh();
    rig.controller.ClearCalls();
  }
  app::ProgramEditorPage* page() const { return rig.window->editorPage(); }
  InstructionDialog* dialog() const { return rig.window->instructionDialog(); }
  app::SharedState& state() const { return rig.window->state(); }

  // Presses button, which opens the instruction dialog, and runs inside()
  // from the dialog's loop; inside() must close it.
  void WithDialog(QPushButton* button, const std::function<void()>& inside) {
    // Set by the opened handler and checked at the end, because a button that opens nothing would
    // otherwise skip the checks in inside() without a failure.
    bool ran = false;
    auto c = QObject::connect(dialog(), &InstructionDialog::opened, dialog(), [&] {
      ran = true;
      inside();
    });
    // A failed QVERIFY in inside() returns from that lambda only and leaves the dialog open, so
    // click() would not come back. After 5 seconds this timer rejects the modal dialogs one after
    // another, innermost first, and stops at a modal widget that is no QDialog.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, dialog(), [this] {
      while (QWidget* modal = QApplication::activeModalWidget()) {
        auto* d = qobject_cast<QDialog*>(modal);
        if (d == nullptr) break;
        d->done(QDialog::Rejected);
        QCoreApplication::processEvents();
      }
    });
    rescue.start(5000);
    button->click();
    rescue.stop();
    // The handler refers to ran and inside, which end with this call. Left connected, it would
    // also run again when the next WithDialog opens the same dialog.
    QObject::disconnect(c);
    QVERIFY2(ran, "the instruction dialog did not open");
  }

  // Finds the OK button by its object name, "1", not by its caption.
  void Ok() { dialog()->findChild<QPushButton*>(QStringLiteral("1"))->click(); }

  Rig rig;
  // False when linking failed or the editor page stayed hidden. It is kept as a field because a
  // QVERIFY in the constructor would leave only the constructor; each test checks it first.
  bool ok = false;
};

}  // namespace

// Qt Test runs the private slots as tests. Each one builds its own EditorRig, so steps, registers
// and faults do not carry over; the serial directory is what they share.
class EditorDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this once before the first test, so the directory is set before a rig exists.
  void initTestCase() { testing::UseTestSerialDirectory(serialDir_); }

  // Modify and OK without an edit writes the steps to flash as they were:
  // 1e10 turns are not clamped to the int range, and a value that "%g"
  // shows as 1.23457e+06 is not rounded to its display.
  void modifyAndOkStoresTheLoadedValuesInFlash() {
    // Both values are chosen to break on a detour through the display: 1e10 is above the int
    // maximum of 2147483647, and 1234567 read back from "1.23457e+06" would become 1234570.
    const InstructionRecord wrap = Rec(4, {1e10f, 0, 0, 30, 0, 0, 0, 0, 0});
    const InstructionRecord variable = Rec(6, {0, -1, 0, 1234567.0f});
    EditorRig e({wrap, variable});
    QVERIFY(e.ok);
    for (int row = 0; row < 2; ++row) {
      e.page()->lines()->SelectLines({row});
      e.WithDialog(e.page()->modifyButton(), [&] {
        QVERIFY(e.dialog()->shownPage() != nullptr);
        e.Ok();
      });
    }
    // Block 1 is the file the rig made current. The check reads the controller's flash rather than
    // the window's state, so it covers the save as well.
    const std::vector<float>* stored = e.rig.controller.flashForSetup().Block(1);
    // The size must match before the copy below, which writes as many floats as the stored block
    // has.
    QVERIFY(stored != nullptr && stored->size() == program::kBlockFloats);
    auto block = std::make_unique<program::ProgramBlock>();
    std::copy(stored->begin(), stored->end(), block->floats.begin());
    QCOMPARE(block->Step(0).fields, wrap.fields);
    QCOMPARE(block->Step(1).fields, variable.fields);
    QCOMPARE(block->Step(0).para(program::WrapPinFields::turns), 1e10f);
    QCOMPARE(block->Step(1).para(program::SetVariableFields::value), 1234567.0f);
  }

  void newInsertAndModifyGoThroughTheDialog() {
    EditorRig e;
    QVERIFY(e.ok);
    e.WithDialog(e.page()->newButton(), [&] {
      QCOMPARE(e.dialog()->windowTitle(), QStringLiteral("新建指令"));
      // The row in the list is one less than the type in the record: row 7 gives type 8, and row
      // 17 further down gives type 18.
      e.dialog()->typeList()->setCurrentRow(7);  // 延時
      e.dialog()->pages().delay()->seconds()->setText(QStringLiteral("1.50"));
      e.Ok();
    });
    QCOMPARE(e.state().currentProgram.stepCount, std::uint16_t{1});
    QCOMPARE(e.state().currentProgram.block.Step(0).fields, Rec(8, {1.5f}).fields);
    QCOMPARE(e.page()->lines()->count(), 1);

    // Insert puts the new step before the selected one: with row 0 selected, type 18 lands at
    // index 0 and the delay moves to index 1.
    e.page()->lines()->SelectLines({0});
    e.WithDialog(e.page()->insertButton(), [&] {
      QCOMPARE(e.dialog()->windowTitle(), QStringLiteral("插入指令"));
      // Insert starts at the first type, not at the type of the selected step; modify, below,
      // starts at the step's own type.
      QCOMPARE(e.dialog()->typeList()->currentRow(), 0);
      e.dialog()->typeList()->setCurrentRow(17);  // 程序結束
      e.Ok();
    });
    QCOMPARE(e.state().currentProgram.stepCount, std::uint16_t{2});
    QCOMPARE(e.state().currentProgram.block.Step(0).fields, Rec(18, {}).fields);
    QCOMPARE(e.state().currentProgram.block.Step(1).fields, Rec(8, {1.5f}).fields);

    e.page()->lines()->SelectLines({1});
    e.WithDialog(e.page()->modifyButton(), [&] {
      QCOMPARE(e.dialog()->windowTitle(), QStringLiteral("修改指令"));
      QCOMPARE(e.dialog()->typeList()->currentRow(), 7);
      // The stored 1.5 comes back with two decimals, as it was typed.
      QCOMPARE(e.dialog()->pages().delay()->seconds()->text(), QStringLiteral("1.50"));
      e.dialog()->pages().delay()->seconds()->setText(QStringLiteral("2.25"));
      e.Ok();
    });
    // Modify replaces the step in place, so the count stays at 2.
    QCOMPARE(e.state().currentProgram.stepCount, std::uint16_t{2});
    QCOMPARE(e.state().currentProgram.block.Step(1).fields, Rec(8, {2.25f}).fields);
    QVERIFY(e.rig.dialogs.shown.empty());

    // What the editor saved is in the controller's flash.
    auto stored = std::make_unique<program::ProgramBlock>();
    // Reads the file back over the window's own link into a fresh block, so nothing held in the
    // editor can stand in for what was saved.
    const program::FileRead read =
        program::ReadFile(e.rig.window->controllerLink(), e.state().currentProgram.fileId, *stored);
    QVERIFY(program::IsValidFile(read, *stored));
    QCOMPARE(stored->totalLines(), 2.0f);
    QCOMPARE(stored->Step(0).fields, Rec(18, {}).fields);
    QCOMPARE(stored->Step(1).fields, Rec(8, {2.25f}).fields);
  }

  void aScreenChangeCancelsTheDialog() {
    EditorRig e;
    QVERIFY(e.ok);
    e.WithDialog(e.page()->newButton(), [&] {
      QVERIFY(e.state().IsOpen(app::kDialogInstruction));
      // The lambda does not close the dialog itself: the poll has to see the new screen code and
      // do it. If it did not, the rescue timer would end the wait, but only after 5 seconds.
      e.rig.controller.SetRegister(contract::kRegScreenCode, contract::kScreenRun);
      e.rig.window->PollTick();
    });
    QVERIFY(!e.dialog()->isOpen());
    QVERIFY(!e.state().IsOpen(app::kDialogInstruction));
    // The cancelled dialog must not leave a new step behind.
    QCOMPARE(e.state().currentProgram.stepCount, std::uint16_t{0});
  }

  // The editor's "試運行": the step goes out, the wait prompt is up while 840
  // reads 2, and the selection moves on when it reads 0.
  void editorTestRunShowsTheWaitAndMovesOn() {
    EditorRig e({Rec(1, {5, 6, 7, 0, 30, 0, 0xE000, 0, 0}), Rec(8, {1}), Rec(18, {})});
    QVERIFY(e.ok);
    e.page()->lines()->SelectLines({0});
    e.page()->testRunButton()->click();
    // testRunPending holds the row under test, here 0, until the controller reports the end;
    // kTestRunNone then takes its place.
    QCOMPARE(e.state().testRunPending, 0);
    QCOMPARE(e.rig.Posted(contract::kCmdTestRun), 1);
    QCOMPARE(e.rig.controller.Float(contract::kFloatStepRecord), 1.0f);
    // The first value of the step, 5, lies two floats after the start of the record.
    QCOMPARE(e.rig.controller.Float(contract::kFloatStepRecord + 2), 5.0f);
    e.rig.controller.SetRegister(contract::kRegTestRunStatus, contract::kTestRunRunning);
    // The poll in the first lambda opens the prompt, and the second lambda runs while it is up.
    // The polls made there are nested in the first one, as timer ticks would be during a modal
    // prompt.
    testing::WhileOpen([&] { e.rig.window->PollTick(); },
                       [&] {
                         auto* warning = qobject_cast<app::WarningDialog*>(QApplication::activeModalWidget());
                         QVERIFY(warning != nullptr);
                         QCOMPARE(warning->number(), contract::kWarnTestRunning);
                         e.rig.window->PollTick();  // still running: the prompt stays
                         QVERIFY(warning->IsOpen());
                         // The status changes only after a poll has shown that the prompt stays,
                         // so its closing can come only from the done status.
                         e.rig.controller.SetRegister(contract::kRegTestRunStatus, contract::kTestRunDone);
                         e.rig.window->PollTick();  // done: the selection moves, the prompt goes
                       });
    QCOMPARE(e.state().testRunPending, app::kTestRunNone);
    QCOMPARE(e.page()->SelectedRows(), std::vector<int>{1});
  }

  void testRunOfAJumpFollowsRegister841() {
    EditorRig e({Rec(8, {1}), Rec(8, {1}), Rec(11, {1, 1, 0, 0, 0})});
    QVERIFY(e.ok);
    e.page()->lines()->SelectLines({2});
    e.page()->testRunButton()->click();
    QCOMPARE(e.state().testRunPending, 2);
    // The jump is the last row, 2, so there is no next row to move to; with this register at 1 the
    // selection goes back to row 0. It is set before the poll, because the poll that sees the done
    // status also picks the next row.
    e.rig.controller.SetRegister(contract::kRegJumpTaken, 1);
    e.rig.controller.SetRegister(contract::kRegTestRunStatus, contract::kTestRunDone);
    e.rig.window->PollTick();
    QCOMPARE(e.page()->SelectedRows(), std::vector<int>{0});
  }

  void testRunRefusalsAreShown() {
    EditorRig e({Rec(12, {1, 2}), Rec(8, {1})});
    QVERIFY(e.ok);
    // Nothing is selected yet, which gives the first message; the second click, with the type 12
    // step selected, gives the other.
    e.page()->testRunButton()->click();
    e.page()->lines()->SelectLines({0});
    e.page()->testRunButton()->click();
    QCOMPARE(e.rig.dialogs.Texts(),
             (QStringList{QStringLiteral("請先選擇要試運行的指令!"), QStringLiteral("不能試運行同步運行指令!")}));
    QCOMPARE(e.rig.dialogs.shown.back().caption, QStringLiteral("提示"));
    QCOMPARE(e.rig.Posted(contract::kCmdTestRun), 0);
  }

  // Register 809: the editor's 50 ms timer runs the test, but not while the
  // instruction dialog is open.
  void controllerRequestWaitsForTheClosedDialog() {
    // The two delays differ, 1 and 2, so the value sent later shows which row was run.
    EditorRig e({Rec(8, {1}), Rec(8, {2})});
    QVERIFY(e.ok);
    e.page()->lines()->SelectLines({1});
    e.WithDialog(e.page()->newButton(), [&] {
      e.rig.controller.SetRegister(contract::kRegTestRunAsk, 1);
      e.rig.window->PollTick();
      // The poll takes the request by setting the register back to 0 and only schedules the run;
      // the editor's timer acts on it later.
      QCOMPARE(e.rig.controller.Register(contract::kRegTestRunAsk), std::uint16_t{0});
      QVERIFY(e.page()->testRunScheduled());
      // 120 ms leaves room for two periods of the 50 ms timer, so the request is met while the
      // dialog is still open.
      QTest::qWait(120);
      // The request is dropped, not kept for later: after the dialog closes nothing has been sent,
      // and the controller has to ask again.
      QVERIFY(!e.page()->testRunScheduled());
      e.dialog()->Cancel();
    });
    QCOMPARE(e.rig.Posted(contract::kCmdTestRun), 0);
    QCOMPARE(e.state().testRunPending, app::kTestRunNone);

    e.rig.controller.SetRegister(contract::kRegTestRunAsk, 1);
    e.rig.window->PollTick();
    // The timer needs the event loop, so this waits for the command, up to one second, instead of
    // checking at once.
    QTRY_COMPARE_WITH_TIMEOUT(e.rig.Posted(contract::kCmdTestRun), 1, 1000);
    QCOMPARE(e.state().testRunPending, 1);
    // 2 is the delay of row 1, the selected one; row 0 would have sent 1.
    QCOMPARE(e.rig.controller.Float(contract::kFloatStepRecord + 2), 2.0f);
  }

  // ------------------------------------------------------------ jog safety
  void heldJogEnds_data() {
    // Each row runs heldJogEnds once with its word in how. A new way needs a row here and a branch
    // there: a word without a branch leaves the button held, and the checks after the branches
    // fail.
    QTest::addColumn<QString>("how");
    QTest::newRow("release") << "release";
    QTest::newRow("pointer leaves") << "leave";
    QTest::newRow("dialog closed") << "close";
    QTest::newRow("screen change") << "screen";
    QTest::newRow("prompt opens") << "prompt";
    QTest::newRow("link closed") << "link";
    QTest::newRow("focus lost") << "focus";
    QTest::newRow("window deactivated") << "deactivate";
  }
  void heldJogEnds() {
    QFETCH(QString, how);
    EditorRig e;
    QVERIFY(e.ok);
    e.rig.window->show();
    // Noted while the prompt is still up, because a check after it closed could not tell whether
    // opening or closing the prompt had cleared the bit.
    bool cleared = false;
    e.WithDialog(e.page()->newButton(), [&] {
      auto* jog = e.dialog()->jogPanel()->button(1, widgets::JogArrow::Right);  // Y right, bit 306
      e.dialog()->activateWindow();
      // Qt delivers focus changes only within an active window, so the focus case depends on this
      // wait.
      QVERIFY(QTest::qWaitForWindowActive(e.dialog()));
      QTest::mousePress(jog, Qt::LeftButton);
      QVERIFY(e.rig.controller.Bit(306));
      if (how == "release") {
        QTest::mouseRelease(jog, Qt::LeftButton);
      } else if (how == "leave") {
        const QPoint outside(jog->width() + 20, jog->height() / 2);
        // The point is 20 pixels past the right edge at half height, with the left button still
        // down. The event goes straight to the jog button, because a pressed widget keeps
        // receiving the moves outside its area.
        QMouseEvent move(QEvent::MouseMove, QPointF(outside), jog->mapToGlobal(QPointF(outside)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(jog, &move);
      } else if (how == "close") {
        e.dialog()->reject();
        // The dialog is already closed here, so the shared checks and the second reject() are
        // skipped; the check after WithDialog covers this case and the screen change.
        return;
      } else if (how == "screen") {
        e.rig.controller.SetRegister(contract::kRegScreenCode, contract::kScreenRun);
        e.rig.window->PollTick();
        return;
      } else if (how == "prompt") {
        e.rig.controller.SetRegister(contract::kRegPromptRequest, contract::kPromptWarning);
        e.rig.controller.SetRegister(contract::kRegWarningNumber, 1);
        testing::WhileOpen([&] { e.rig.window->PollTick(); },
                           [&] {
                             cleared = !e.rig.controller.Bit(306);
                             // The request is withdrawn before the prompt is closed, so that a
                             // later poll does not find it again.
                             e.rig.controller.SetRegister(contract::kRegPromptRequest, 0);
                             if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
                           });
        QVERIFY(cleared);
      } else if (how == "link") {
        e.rig.window->connection().CloseLink();
        // The link is gone: the release had to be written before it closed.
        QVERIFY(!e.rig.controller.Bit(306));
      } else if (how == "focus") {
        // Focus goes to an edit field of the same dialog while the mouse button is still down, so
        // no release event helps to end the jog.
        e.dialog()->pages().move()->speed()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
      } else if (how == "deactivate") {
        // Sent to the button directly, so the case does not depend on how the window system hands
        // over activation.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(jog, &deactivate);
      }
      // The controller's bit and the button's own state are checked separately: the bit says that
      // the motion command has ended, jogging() that the button no longer counts itself as held.
      QVERIFY(!e.rig.controller.Bit(306));
      QVERIFY(!jog->jogging());
      e.dialog()->reject();
    });
    QVERIFY(!e.rig.controller.Bit(306));
  }

  // A link lost while the jog is held, whose last release before the close
  // does not go through either; the link that comes back starts with every
  // jog bit cleared.
  void jogLeftByALostLinkIsClearedWhenTheLinkReturns() {
    EditorRig e;
    QVERIFY(e.ok);
    e.WithDialog(e.page()->newButton(), [&] {
      QTest::mousePress(e.dialog()->jogPanel()->button(0, widgets::JogArrow::Left), Qt::LeftButton);
      QVERIFY(e.rig.controller.Bit(305));
      // Two faults work together: the failing query of register 450 makes the poll give up the
      // link, and the failing SetBits stops the release from reaching the controller. With once
      // set to false, both last until ClearFaults.
      sim::Fault fault;
      fault.kind = sim::CallKind::Execute;
      fault.command = "?modbus_reg(450)";
      fault.status = link::ERR_TIMEOUT;
      fault.once = false;
      e.rig.controller.AddFault(fault);
      sim::Fault release;
      release.kind = sim::CallKind::SetBits;
      release.status = link::ERR_TIMEOUT;
      release.once = false;
      e.rig.controller.AddFault(release);
      e.rig.window->PollTick();  // lost: the dialog closes with the screen
    });
    QVERIFY(!e.dialog()->isOpen());
    QVERIFY(!e.rig.window->controllerLink().linked());
    QVERIFY(e.rig.controller.Bit(305));  // nothing could be written
    // The faults have to go first, or the query and the clearing of the bits would fail again on
    // the new link.
    e.rig.controller.ClearFaults();
    QVERIFY(e.rig.Link());
    // The bit was still set just before linking and the dialog is closed, so only the linking
    // itself can have cleared it.
    QVERIFY(!e.rig.controller.Bit(305));
  }

  // A link lost while the jog is held, on a line that still carries a
  // write: the release goes out before the link is closed.
  void jogHeldWhenTheLinkIsLostIsReleasedBeforeTheClose() {
    EditorRig e;
    QVERIFY(e.ok);
    e.WithDialog(e.page()->newButton(), [&] {
      QTest::mousePress(e.dialog()->jogPanel()->button(1, widgets::JogArrow::Right), Qt::LeftButton);
      QVERIFY(e.rig.controller.Bit(306));
      // Only the query fails here; without a fault on SetBits the release can still be written.
      sim::Fault fault;
      fault.kind = sim::CallKind::Execute;
      fault.command = "?modbus_reg(450)";
      fault.status = link::ERR_TIMEOUT;
      e.rig.controller.AddFault(fault);
      e.rig.window->PollTick();
    });
    QVERIFY(!e.rig.window->controllerLink().linked());
    // Checked after the link is gone and without linking again, so the clearing done on a new link
    // cannot account for it.
    QVERIFY(!e.rig.controller.Bit(306));
  }

 private:
  // A member of the test object, so the directory outlasts the rigs of the single tests.
  testing::TempDir serialDir_;
};

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(EditorDialogTest)
#include "editor_dialog_test.moc"
