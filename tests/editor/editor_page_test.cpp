// The program editor page against the in-process controller: the listing,
// the step commands through the buttons, the highlight under the editor
// lock, save failures and the question of "文件瀏覽", rename, and the
// instruction dialog's seam.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "editor/editor_duty.h"
#include "editor/ui/program_editor_page.h"
#include "editor/ui/program_lines.h"
#include "editor/dialog/instruction_dialog.h"
#include "files/ui/name_dialogs.h"
#include "program/listing.h"
#include "tests/files/page_rig.h"
#include "tests/support/controller_calls.h"
#include "text/gbk.h"

using namespace tolmek;
using program::InstructionRecord;
using program::InstructionType;

namespace {

// The seconds double as a tag: a test that finds 4.0 in a row knows which original step has moved
// there.
InstructionRecord Delay(float seconds) {
  InstructionRecord r = InstructionRecord::Of(InstructionType::Delay);
  r.para(program::DelayFields::seconds) = seconds;
  return r;
}
// The target is a line number counted from 1, while rows count from 0, so Jump(5) leads to the
// step in row 4.
InstructionRecord Jump(float target) {
  InstructionRecord r = InstructionRecord::Of(InstructionType::Jump);
  r.para(program::JumpFields::targetLine) = target;
  return r;
}

// An instruction dialog that answers a record and remembers how it was opened.
class ScriptedOpener final : public editor::InstructionDialogOpener {
 public:
  // Stays set until a test changes it, so successive openings get the same record; without a value
  // the opener answers as a cancelled dialog does.
  std::optional<InstructionRecord> answer;
  struct Call {
    editor::InstructionDialogMode mode;
    int row;
    int firstType;
  };
  // Grows by one entry per opening, which lets a test check both the arguments and that a refused
  // button never got as far as the dialog.
  std::vector<Call> calls;
  // Answers at once without an event loop, so when a button's click() returns, the edit and its
  // flash write have already been attempted.
  std::optional<InstructionRecord> Open(QWidget*, editor::InstructionDialogMode mode, int row, int first) override {
    calls.push_back({mode, row, first});
    return answer;
  }
  // Nothing to close: Open has already returned by the time anyone could cancel.
  void Cancel() override {}
};

}  // namespace

// One object runs all the test slots, so rig and page live on from one test until the next one
// builds its own. Each test therefore has to set up its controller before it touches the page; the
// duty is the part that is shared between them.
class EditorPageTest : public QObject {
  Q_OBJECT

 private:
  // Declared before rig and page because the session is given this very object and the page is
  // attached to the session: members are destroyed in reverse order, page first and the duty last.
  session::EditorDuty duty;
  std::unique_ptr<testing::PageRig> rig;
  std::unique_ptr<app::ProgramEditorPage> page;

  // File 4 "COIL": six Delay steps of 1..6 s and a Jump to line 5 at line 7.
  void Open(std::vector<InstructionRecord> steps = {}, std::uint16_t currentLine = 0) {
    rig = std::make_unique<testing::PageRig>();
    if (steps.empty()) {
      // Row r gets a delay of r + 1 seconds, which makes each delay recognisable after steps have
      // moved.
      for (int k = 1; k <= 6; ++k) steps.push_back(Delay(static_cast<float>(k)));
      steps.push_back(Jump(5));
    }
    rig->StoreFile(4, "COIL", steps);
    // A second file with a name of its own: the rename test clashes with it and the clipboard test
    // pastes into it.
    rig->StoreFile(9, "Other", {Delay(1)});
    // Both registers are set before the editor is entered, since the duty reads them on entry to
    // decide what to load.
    rig->controller.SetRegister(contract::kRegCurrentFile, 4);
    rig->controller.SetRegister(contract::kRegCurrentLine, currentLine);
    rig->session.RegisterDuty(app::ScreenPage::Editor, duty);
    page = std::make_unique<app::ProgramEditorPage>(nullptr);
    page->Attach(rig->session, rig->dialogs);
    page->resize(900, 600);
    page->show();
    EnterEditor();
  }
  // Into the editor from the run screen, as the window does it: the duty
  // loads the program, the page lists it.
  void EnterEditor() {
    // The detour over the run screen matters: going from one editor screen to another keeps the
    // program in memory, and a changed file register would not lead to a new load.
    rig->TickOn(contract::kScreenRun);
    rig->TickOn(contract::kScreenEditor);
    // On failure this returns from the helper only, not from the calling test, which goes on with
    // a page that was not refreshed.
    QVERIFY(duty.programLoaded());
    page->OnShowEditor();
  }
  program::CurrentProgram& current() { return rig->state().currentProgram; }
  QStringList Lines() const {
    QStringList texts;
    for (int r = 0; r < page->lines()->count(); ++r) texts << page->lines()->item(r)->text();
    return texts;
  }
  // Formats the expected text from a given block for six axes, so comparing it with a list item
  // ties the page to what that block holds.
  QString Line(const program::ProgramBlock& block, int r) {
    return QString::fromStdString(program::FormatStep(block, r, 6, rig->state().ioNames));
  }
  void Select(std::vector<int> lines) { page->lines()->SelectLines(lines); }
  // Fetches the stored file anew on each call, so it shows what reached flash and not what the
  // page holds in memory. c is the field and r the row, counted from 0.
  float StoredField(int c, int r) { return rig->Stored(4)->field(c, r); }
  int StoredSteps() { return program::StepCountOf(rig->Stored(4)->totalLines()); }

 private slots:
  // In the header line the file number has two digits and the count three. The name is filled up
  // to 8 bytes and followed by one space: COIL takes 4 bytes, so five spaces stand before the next
  // label.
  void ShowsTheProgramWithItsHeaderLine() {
    Open();
    QCOMPARE(page->headerLine()->text(), QStringLiteral("文件號:04 文件名:COIL     指令數:007"));
    QCOMPARE(page->lines()->count(), 7);
    auto stored = rig->Stored(4);
    for (int r = 0; r < 7; ++r) QCOMPARE(page->lines()->item(r)->text(), Line(*stored, r));
    QCOMPARE(page->lines()->item(0)->sizeHint().height(), editor::kLineHeight);
    QCOMPARE(page->lines()->foregroundOf(3), editor::kColourBlack);
    QCOMPARE(page->lines()->backgroundOf(3), editor::kColourWhite);
    QCOMPARE(page->lines()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!current().unsaved);
  }

  void DeleteAsksAndAdjustsTheJumpInFlash() {
    Open();
    Select({2});
    // The question is asked inside click(), so its answer has to be in place beforehand.
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    QCOMPARE(rig->dialogs.Texts(), QStringList{QString::fromUtf8(program::kAskDelete)});
    QCOMPARE(rig->dialogs.shown.back().caption, QStringLiteral("提示"));
    QCOMPARE(StoredSteps(), 6);
    QCOMPARE(StoredField(program::JumpFields::targetLine, 5), 4.0f);  // was 5, after line 3
    // The 4 s delay has moved up into the deleted row.
    QCOMPARE(StoredField(program::DelayFields::seconds, 2), 4.0f);
    QCOMPARE(page->lines()->count(), 6);
    // The selection stays on the row number, which now holds the following step.
    QCOMPARE(page->SelectedRows(), std::vector<int>{2});
    QCOMPARE(page->headerLine()->text(), QStringLiteral("文件號:04 文件名:COIL     指令數:006"));
    QCOMPARE(rig->state().listingSync, app::ListingSync::RenderLocal);
  }

  // Two ways to delete nothing: without a selection the page gives a hint instead of the question,
  // and a cancelled question ends before any flash write.
  void DeleteCancelledAndWithoutSelection() {
    Open();
    page->deleteButton()->click();
    QCOMPARE(rig->dialogs.Texts(), QStringList{QString::fromUtf8(program::kMsgSelectDelete)});
    Select({0});
    rig->dialogs.answers = {widgets::Answer::Cancel};
    page->deleteButton()->click();
    QCOMPARE(StoredSteps(), 7);
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 4), 0);
  }

  // Cutting rows 1 and 3 takes the 2 s and 4 s delays out and leaves 1, 3, 5, 6 and the jump, with
  // the selection on the first cut row.
  void CutAndPasteBackKeepTheProgram() {
    Open();
    Select({1, 3});
    page->cutButton()->click();
    QCOMPARE(StoredSteps(), 5);
    QCOMPARE(page->SelectedRows(), std::vector<int>{1});
    // Paste before the old line 3 (now index 1) and before the old line 5.
    Select({1});
    // No inserts before the selected row; Yes would replace the selection, as the copy test shows.
    rig->dialogs.answers = {widgets::Answer::No};
    page->pasteButton()->click();
    QCOMPARE(StoredSteps(), 7);
    // The two steps were apart when cut but go in as one run, so rows 1 and 2 now hold 2 s and 4
    // s; before the cut row 2 held 3 s.
    QCOMPARE(page->SelectedRows(), (std::vector<int>{1, 2}));
    QCOMPARE(StoredField(program::DelayFields::seconds, 1), 2.0f);
    QCOMPARE(StoredField(program::DelayFields::seconds, 2), 4.0f);
    // A cut pastes once.
    page->pasteButton()->click();
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(program::kMsgNothingToPaste));
  }

  void CopyPastesOverTheSelectionAndAtTheEnd() {
    Open();
    Select({0, 1});
    page->copyButton()->click();
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 4), 0);  // a copy writes nothing
    Select({4, 5});
    // Yes writes over the selected rows: two copied steps replace rows 4 and 5 and the count stays
    // 7.
    rig->dialogs.answers = {widgets::Answer::Yes};
    page->pasteButton()->click();
    QCOMPARE(StoredSteps(), 7);
    QCOMPARE(StoredField(program::DelayFields::seconds, 4), 1.0f);
    QCOMPARE(StoredField(program::DelayFields::seconds, 5), 2.0f);
    // With nothing selected the page asks whether to paste at the end. The copy is still on the
    // clipboard after its first paste, unlike a cut, so 7 steps become 9 and the new ones are rows
    // 7 and 8.
    page->lines()->clearSelection();
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->pasteButton()->click();
    QCOMPARE(StoredSteps(), 9);
    QCOMPARE(page->SelectedRows(), (std::vector<int>{7, 8}));
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(program::kAskPasteAtEnd));
  }

  // The clipboard belongs to the page and not to the loaded program, so it survives the change
  // from file 4 to file 9.
  void TheClipboardCarriesStepsToAnotherFile() {
    Open();
    Select({6});
    page->copyButton()->click();
    rig->controller.SetRegister(contract::kRegCurrentFile, 9);
    EnterEditor();
    QCOMPARE(page->lines()->count(), 1);
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->pasteButton()->click();
    auto other = rig->Stored(9);
    QCOMPARE(program::StepCountOf(other->totalLines()), 2);
    // The jump arrives unaltered: its target stays 5 although this file now has two lines.
    QCOMPARE(other->Step(1), Jump(5));
  }

  void TheCurrentLineIsHighlightedAndFollowsUnderTheLock() {
    Open({}, 3);
    // The lock is put into the state before the page is told, here and when it is released below,
    // because the page's reaction is checked against both together.
    rig->state().editorLock = 1;
    page->OnRunningChanged(1);
    QVERIFY(page->testRunButton()->isHidden());
    QVERIFY(page->resetButton()->isHidden());
    QVERIFY(page->stopButton()->isHidden());
    QCOMPARE(page->lines()->backgroundOf(2), editor::kColourYellow);
    QCOMPARE(page->lines()->backgroundOf(1), editor::kColourWhite);
    Select({0});
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    // A step above the current one is gone, so the line number drops from 3 to 2 and the highlight
    // moves to row 1.
    QCOMPARE(current().currentLine, 2);
    QCOMPARE(page->lines()->backgroundOf(1), editor::kColourYellow);  // the same step
    // click() also works on a hidden button, so hiding it would not by itself keep the reset from
    // being posted.
    page->resetButton()->click();
    QCOMPARE(rig->Posted(contract::kCmdReset), 0);  // nothing under the lock
    rig->state().editorLock = 0;
    page->OnRunningChanged(0);
    QVERIFY(!page->testRunButton()->isHidden());
    QCOMPARE(page->lines()->backgroundOf(1), editor::kColourWhite);
    page->resetButton()->click();
    page->stopButton()->click();
    page->ioTestButton()->click();
    QCOMPARE(rig->Posted(contract::kCmdReset), 1);
    QCOMPARE(rig->Posted(contract::kCmdStop), 1);
    QCOMPARE(rig->Posted(contract::kCmdIoTest), 1);
  }

  void AFailedSaveIsAskedAboutOnBrowseAndNoReloads() {
    Open({}, 2);
    // With true the fault is spent by one failed save; later writes go through again. With false
    // it lasts until ClearFaults.
    rig->FailFlashWrites(true);
    Select({0});
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(program::kMsgSaveFailed));
    QVERIFY(current().unsaved);
    QCOMPARE(current().stepCount, 6);  // the change stays in memory
    QCOMPARE(StoredSteps(), 7);

    // Cancel leaves everything as it is: the command is not posted and the change remains unsaved.
    rig->dialogs.answers = {widgets::Answer::Cancel};
    page->browseButton()->click();
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(app::kAskSaveChanges));
    QCOMPARE(rig->Posted(contract::kCmdBrowseFile), 0);

    rig->dialogs.answers = {widgets::Answer::No};
    page->browseButton()->click();
    // No drops the deletion: the count goes from 6 in memory back to the 7 in flash before the
    // command is posted.
    QCOMPARE(current().stepCount, 7);  // reloaded from flash
    QCOMPARE(page->lines()->count(), 7);
    QVERIFY(!current().unsaved);
    // The same number as the current line given to Open.
    QCOMPARE(rig->controller.Register(contract::kRegEditorLine), 2);
    QCOMPARE(rig->Posted(contract::kCmdBrowseFile), 1);
  }

  void BrowseWithYesSavesAndStopsWhenTheSaveFailsAgain() {
    Open();
    // The lasting fault is needed here because two saves must fail: the one after the delete and
    // the one that Yes asks for.
    rig->FailFlashWrites(false);
    Select({0});
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    rig->dialogs.answers = {widgets::Answer::Yes};
    page->browseButton()->click();
    // Leaving for the file list now would lose the deletion, so a failed save holds the command
    // back.
    QCOMPARE(rig->Posted(contract::kCmdBrowseFile), 0);
    rig->controller.ClearFaults();
    // The change is still marked unsaved after the second failure, so the question comes again and
    // this time the save gets through.
    rig->dialogs.answers = {widgets::Answer::Yes};
    page->browseButton()->click();
    QCOMPARE(StoredSteps(), 6);
    QCOMPARE(rig->Posted(contract::kCmdBrowseFile), 1);
  }

  // Browse writes the editor line register first and posts its command after that. When the write
  // fails the command must not follow, as the controller would act on an old line; the page does
  // this without a message.
  void AFailedRegisterWriteOnBrowsePostsNothing() {
    Open();
    sim::Fault fault;
    fault.kind = sim::CallKind::SetRegisters;
    fault.start = contract::kRegEditorLine;
    fault.status = link::ERR_TIMEOUT;
    rig->controller.AddFault(fault);
    page->browseButton()->click();
    QCOMPARE(rig->Posted(contract::kCmdBrowseFile), 0);
    QVERIFY(rig->dialogs.shown.empty());
  }

  void RenameChecksTheOtherFilesAndRewritesTheHeader() {
    Open();
    // File 9 is called Other, so this clash shows that names are compared without regard to case.
    // The dialog runs inside click(), which is why the typing is handed over as a second function.
    testing::WithModal([&] { page->renameButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("OTHER"), "確定"); });
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(app::kMsgRenameExists));
    QCOMPARE(rig->Stored(4)->Name(), std::string("COIL"));

    testing::WithModal([&] { page->renameButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QString(), "確定"); });
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(app::kMsgRenameEmpty));

    // The two Chinese characters take 2 bytes each in GBK and coil takes 4, which makes 8; the
    // final 2 would be the ninth byte and is left out.
    testing::WithModal([&] { page->renameButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("線圈coil2"), "確定"); });
    QCOMPARE(text::GbkToUtf8(rig->Stored(4)->Name()), std::string("線圈coil"));  // the box takes 8 bytes
    QCOMPARE(page->headerLine()->text(), QStringLiteral("文件號:04 文件名:線圈coil 指令數:007"));

    // Its own name in other letters is no clash.
    testing::WithModal([&] { page->renameButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("線圈COIL"), "確定"); });
    QCOMPARE(text::GbkToUtf8(rig->Stored(4)->Name()), std::string("線圈COIL"));

    // The earlier renames have written already, so the cancelled one is measured against the count
    // so far and not against 0.
    const int writes = rig->Calls(sim::CallKind::FlashWrite, 4);
    testing::WithModal([&] { page->renameButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("X"), "取消"); });
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 4), writes);
  }

  // The array holds six values, but the second argument decides how many are shown. U is an angle
  // in degrees with one decimal; the others are millimetres with three.
  void TheStatusLineShowsTheMachinesAxes() {
    Open();
    const float v[6] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    page->SetStatusPositions(v, 4);
    QCOMPARE(page->statusLine()->text(), QStringLiteral("工件座標 X:1.500mm Y:2.500mm Z:3.500mm U:4.5°"));
    page->SetStatusPositions(v, 5);
    QCOMPARE(page->statusLine()->text(), QStringLiteral("工件座標 X:1.500mm Y:2.500mm Z:3.500mm U:4.5° A:5.500mm"));
    page->SetStatusPositions(v, 6);
    QCOMPARE(page->statusLine()->text(),
             QStringLiteral("工件座標 X:1.500mm Y:2.500mm Z:3.500mm U:4.5° A:5.500mm B:6.500mm"));
  }

  void TheCancelledInstructionDialogChangesNothing() {
    Open();
    // A local with the page as its parent: it is destroyed at the end of the test, before the
    // page, and so leaves the page's children in time.
    editor::InstructionDialog dialog(rig->session, rig->dialogs, page.get());
    page->SetInstructionDialog(&dialog);
    Select({2});
    testing::WithModal([&] { page->modifyButton()->click(); },
                       [&](QDialog& d) {
                         // The flag is checked from inside, while the dialog is open, and again
                         // after it has closed; scheduled test runs depend on it.
                         QVERIFY(rig->state().IsOpen(app::kDialogInstruction));
                         testing::TypeAndPress(d, QString(), "取消");
                       });
    QVERIFY(!rig->state().IsOpen(app::kDialogInstruction));
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 4), 0);
    testing::WithModal([&] { page->newButton()->click(); },
                       [&](QDialog& d) { testing::TypeAndPress(d, QString(), "取消"); });
    testing::WithModal([&] { page->insertButton()->click(); },
                       [&](QDialog& d) { testing::TypeAndPress(d, QString(), "取消"); });
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 4), 0);
    QCOMPARE(page->lines()->count(), 7);
    // The page outlives this local dialog and must not keep a pointer to it. The tests with a
    // ScriptedOpener detach it for the same reason.
    page->SetInstructionDialog(nullptr);
  }

  void NewInsertAndModifyThroughTheDialogSeam() {
    Open({}, 5);
    ScriptedOpener opener;
    page->SetInstructionDialog(&opener);
    rig->state().editorLock = 1;

    opener.answer = Delay(9);
    page->newButton()->click();
    QCOMPARE(StoredSteps(), 8);
    // New appends, so the step lands in row 7, behind the jump.
    QCOMPARE(StoredField(program::DelayFields::seconds, 7), 9.0f);
    QCOMPARE(page->SelectedRows(), std::vector<int>{7});

    Select({0});
    opener.answer = Delay(8);
    page->insertButton()->click();
    QCOMPARE(StoredSteps(), 9);
    QCOMPARE(StoredField(program::DelayFields::seconds, 0), 8.0f);
    QCOMPARE(StoredField(program::JumpFields::targetLine, 7), 6.0f);
    QCOMPARE(current().currentLine, 6);
    QCOMPARE(page->SelectedRows(), std::vector<int>{0});

    Select({7});
    opener.answer = Jump(2);
    page->modifyButton()->click();
    QCOMPARE(StoredField(program::JumpFields::targetLine, 7), 2.0f);
    QCOMPARE(page->lines()->item(7)->text(), Line(*rig->Stored(4), 7));

    QCOMPARE(opener.calls.size(), std::size_t{3});
    QCOMPARE(opener.calls[0].mode, editor::InstructionDialogMode::New);
    // For New the row is the one the step will get, equal to the step count before the edit.
    QCOMPARE(opener.calls[0].row, 7);
    QCOMPARE(opener.calls[0].firstType, 0);
    QCOMPARE(opener.calls[1].mode, editor::InstructionDialogMode::Insert);
    QCOMPARE(opener.calls[1].row, 0);
    QCOMPARE(opener.calls[2].mode, editor::InstructionDialogMode::Modify);
    QCOMPARE(opener.calls[2].firstType, 10);  // Jump is code 11

    // A step of type 0 opens on the type shown the previous time.
    current().block.field(0, 2) = 0.0f;
    Select({2});
    // From here on the opener answers nothing, so the openings below are recorded without changing
    // the program.
    opener.answer.reset();
    page->modifyButton()->click();
    QCOMPARE(opener.calls.back().firstType, editor::kLastShownType);

    // Double click modifies as well.
    const QRect cell = page->lines()->visualItemRect(page->lines()->item(3));
    // The events go to the viewport, where a list view takes its mouse input. The plain click
    // moves the selection from row 2 to row 3 before the double click opens the dialog.
    QTest::mouseClick(page->lines()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(page->lines()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(opener.calls.back().row, 3);
    page->SetInstructionDialog(nullptr);
  }

  // No selection and a selection of two rows are refused with different messages, and both checks
  // come before the dialog is opened.
  void SelectionRefusals() {
    Open();
    ScriptedOpener opener;
    page->SetInstructionDialog(&opener);
    page->insertButton()->click();
    page->modifyButton()->click();
    Select({1, 2});
    page->insertButton()->click();
    page->modifyButton()->click();
    QCOMPARE(rig->dialogs.Texts(),
             (QStringList{QString::fromUtf8(app::kMsgSelectInsert), QString::fromUtf8(app::kMsgSelectModify),
                          QString::fromUtf8(app::kMsgSingleInsert), QString::fromUtf8(app::kMsgSingleModify)}));
    QVERIFY(opener.calls.empty());
    page->SetInstructionDialog(nullptr);
  }

  void AFullProgramRefusesNewAndInsertButModifies() {
    // 1000 steps fill a program. New and Insert would make it 1001 and are refused; Modify
    // replaces a step and leaves the count alone.
    std::vector<InstructionRecord> steps(1000, Delay(1));
    Open(steps);
    ScriptedOpener opener;
    page->SetInstructionDialog(&opener);
    Select({5});
    page->newButton()->click();
    page->insertButton()->click();
    QCOMPARE(rig->dialogs.Texts(),
             (QStringList{QString::fromUtf8(app::kMsgFullNoNew), QString::fromUtf8(app::kMsgFullNoInsert)}));
    opener.answer = Delay(2);
    page->modifyButton()->click();
    QCOMPARE(StoredField(program::DelayFields::seconds, 5), 2.0f);
    QCOMPARE(page->lines()->item(999)->text().left(4), QStringLiteral("1000"));
    page->SetInstructionDialog(nullptr);
  }

  void TheTestRunStartsFromTheButtonAndTheControllersRequest() {
    Open();
    int started = 0;
    // A counter takes the place of the real test run, so the test sees just whether and how often
    // one was started.
    page->SetTestRunStarter([&] { ++started; });
    page->testRunButton()->click();
    QCOMPARE(started, 1);
    // The request is not carried out at once: it is pending when the call returns and starts from
    // the event loop, hence the waiting checks.
    page->ScheduleTestRun();
    QVERIFY(page->testRunScheduled());
    QTRY_COMPARE_WITH_TIMEOUT(started, 2, 2000);
    // Not while the instruction dialog is open.
    rig->state().openDialogFlags |= app::kDialogInstruction;
    page->ScheduleTestRun();
    // The pending request is dropped, not put off until the dialog closes: it is no longer
    // scheduled and the count stays 2.
    QTRY_VERIFY_WITH_TIMEOUT(!page->testRunScheduled(), 2000);
    QCOMPARE(started, 2);
  }

  // Register 20 could not be read on entry (file 1 would be taken) or names
  // an erased file: every editing button says why and writes nothing, so
  // file 1's three steps stay and no step lands in file 150 without its flag.
  void AFileThatWasNotLoadedIsNeverWritten_data() {
    QTest::addColumn<bool>("registerReadFails");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    const QString notRead = QStringLiteral("未能讀取當前文件，不能編輯!請重新進入文件編輯。");
    const QString erased = QStringLiteral("文件150不存在，不能編輯!請在文件管理中新建或選擇文件。");
    const char* buttons[] = {"1285", "1286", "1281", "1282", "1287", "1284", "1289", "1291"};
    for (const char* button : buttons) {
      QTest::addRow("register 20 unread, button %s", button) << true << QString::fromUtf8(button) << notRead;
      QTest::addRow("file 150 erased, button %s", button) << false << QString::fromUtf8(button) << erased;
    }
  }
  void AFileThatWasNotLoadedIsNeverWritten() {
    QFETCH(bool, registerReadFails);
    QFETCH(QString, button);
    QFETCH(QString, message);
    // Built by hand instead of with Open, because the erased file and the fault have to be there
    // before the editor is first entered.
    rig = std::make_unique<testing::PageRig>();
    rig->StoreFile(1, "THREE", {Delay(1), Delay(2), Delay(3)});
    // A header of zeros has no file flag, so block 150 does not count as a file.
    const std::vector<float> erased(program::kHeaderFloats, 0.0f);
    rig->controller.flashForSetup().Write(150, program::kHeaderFloats, erased.data());
    rig->controller.SetRegister(contract::kRegCurrentFile, 150);
    rig->session.RegisterDuty(app::ScreenPage::Editor, duty);
    page = std::make_unique<app::ProgramEditorPage>(nullptr);
    page->Attach(rig->session, rig->dialogs);
    page->show();
    rig->TickOn(contract::kScreenRun);
    // Armed after the run tick so that the failure meets the read on entering the editor.
    if (registerReadFails) {
      sim::Fault fault;
      fault.kind = sim::CallKind::GetRegisters;
      fault.start = contract::kRegCurrentFile;
      fault.status = link::ERR_TIMEOUT;
      rig->controller.AddFault(fault);
    }
    rig->TickOn(contract::kScreenEditor);
    // Loaded is reported in both cases, so this answer alone does not allow editing. With the
    // failed read the id falls back to 1, a real file with three steps that a careless save would
    // overwrite.
    QVERIFY(duty.programLoaded());
    QCOMPARE(current().fileId, registerReadFails ? 1 : 150);
    page->OnShowEditor();
    const auto fileOne = rig->Stored(1);

    // Whatever the button would go on to ask is answered so that it writes.
    ScriptedOpener opener;
    opener.answer = Delay(9);
    page->SetInstructionDialog(&opener);
    // Without a filled clipboard the paste button would stop at its own message and prove nothing
    // about the file check.
    page->clipboard().SetStep(0, Delay(7));
    page->clipboard().setCount(1);
    page->clipboard().setState(program::StepClipboard::State::Copied);
    rig->dialogs.answers = {widgets::Answer::Ok, widgets::Answer::Ok};
    // If a rename dialog did open, click() would block in it; the timer then fires from the
    // dialog's event loop and enters a name, so the test goes on and the write shows. Normally it
    // finds no modal window.
    QTimer renameTyping;
    connect(&renameTyping, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        testing::TypeAndPress(*d, QStringLiteral("NEW"), "確定");
      }
    });
    renameTyping.start(5);
    page->findChild<QPushButton*>(button)->click();
    renameTyping.stop();
    page->SetInstructionDialog(nullptr);

    QCOMPARE(rig->dialogs.Texts(), QStringList{message});
    QCOMPARE(rig->dialogs.shown.back().caption, QStringLiteral("提示"));
    QVERIFY(opener.calls.empty());
    // Counted over all files, not just the current one.
    QCOMPARE(testing::CallCount(rig->controller, sim::CallKind::FlashWrite), 0);
    QVERIFY(rig->Stored(1)->floats == fileOne->floats);
    // The block is still as long as a bare header; a saved step would have made it longer.
    QCOMPARE(rig->StoredFloats(150), std::size_t{program::kHeaderFloats});
  }

  // A current-line read that fails on entry leaves the buffer as the run
  // page left it: it is not a file the editor loaded.
  void AFailedEntryLoadLeavesNothingToEdit() {
    Open();
    rig->TickOn(contract::kScreenRun);
    sim::Fault fault;
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegCurrentLine;
    fault.status = link::ERR_TIMEOUT;
    // Open and the run tick come first, so this fault meets the second entry, with steps of the
    // earlier load still around.
    rig->controller.AddFault(fault);
    rig->TickOn(contract::kScreenEditor);
    QVERIFY(!duty.programLoaded());
    ScriptedOpener opener;
    opener.answer = Delay(9);
    page->SetInstructionDialog(&opener);
    page->newButton()->click();
    page->SetInstructionDialog(nullptr);
    QCOMPARE(rig->dialogs.Texts(), QStringList{QStringLiteral("未能讀取當前文件，不能編輯!請重新進入文件編輯。")});
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 4), 0);
  }

  // Delete, cut and paste undone with the button and the keys: flash holds
  // the earlier file float for float, and the redo the later one.
  void UndoAndRedoWriteTheEarlierAndLaterFileBack() {
    Open({}, 5);
    rig->state().editorLock = 1;
    // A copy of the whole file taken before any edit. Comparing all floats also catches a wrong
    // header or leftovers behind the last step, which a step count would miss.
    const auto original = rig->Stored(4);
    QVERIFY(!page->undoButton()->isEnabled());
    QVERIFY(!page->redoButton()->isEnabled());
    Select({1, 3});
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    const auto deleted = rig->Stored(4);
    QCOMPARE(current().currentLine, 3);
    QVERIFY(page->undoButton()->isEnabled());
    QVERIFY(!page->redoButton()->isEnabled());

    page->undoButton()->click();
    QVERIFY(rig->Stored(4)->floats == original->floats);
    QCOMPARE(int(current().stepCount), 7);
    // The undo brings back the current line as well as the steps.
    QCOMPARE(current().currentLine, 5);
    QCOMPARE(page->lines()->count(), 7);
    QCOMPARE(page->lines()->item(6)->text(), Line(*original, 6));
    QCOMPARE(page->headerLine()->text(), QStringLiteral("文件號:04 文件名:COIL     指令數:007"));
    // Two rows were deleted, but just the first of them is selected after the undo.
    QCOMPARE(page->SelectedRows(), std::vector<int>{1});
    QCOMPARE(rig->state().listingSync, app::ListingSync::RenderLocal);
    QVERIFY(!page->undoButton()->isEnabled());
    QVERIFY(page->redoButton()->isEnabled());

    // The keys, as the operator presses them in the active window.
    page->activateWindow();
    // Key shortcuts are delivered to the active window, so the key presses below would be lost
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    page->lines()->setFocus();
    // Ctrl+Shift+Z and Ctrl+Y both redo; Ctrl+Z undoes.
    QTest::keyClick(page->lines(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(rig->Stored(4)->floats == deleted->floats);
    QCOMPARE(page->lines()->count(), 5);
    QTest::keyClick(page->lines(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(rig->Stored(4)->floats == original->floats);
    QTest::keyClick(page->lines(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(rig->Stored(4)->floats == deleted->floats);

    // A cut and its paste at the end, both undone: the file as it was.
    Select({0});
    // Five steps are left at this point: the cut takes the 1 s delay from row 0, and the paste
    // without a selection puts it last, in row 4.
    page->cutButton()->click();
    page->lines()->clearSelection();
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->pasteButton()->click();
    QCOMPARE(StoredField(program::DelayFields::seconds, 4), 1.0f);
    // Cut and paste are two entries in the history, so it takes two undos to get back to the file
    // after the delete; the third undoes the delete.
    page->undoButton()->click();
    page->undoButton()->click();
    QVERIFY(rig->Stored(4)->floats == deleted->floats);
    page->undoButton()->click();
    QVERIFY(rig->Stored(4)->floats == original->floats);
    QVERIFY(!rig->dialogs.Texts().contains(QString::fromUtf8(program::kMsgSaveFailed)));
  }

  void AFailedUndoWriteSaysSoAndKeepsEverything() {
    Open();
    Select({0});
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    const auto deleted = rig->Stored(4);
    const QStringList lines = Lines();
    rig->FailFlashWrites(true);
    page->undoButton()->click();
    QCOMPARE(rig->dialogs.Texts().back(), QString::fromUtf8(program::kMsgSaveFailed));
    QCOMPARE(rig->dialogs.shown.back().caption, QStringLiteral("提示"));
    QVERIFY(rig->Stored(4)->floats == deleted->floats);
    QCOMPARE(Lines(), lines);
    QCOMPARE(int(current().stepCount), 6);
    // Unlike a delete whose save fails, a failed undo does not stay in memory: program, list and
    // flash still agree, so there is nothing to save.
    QVERIFY(!current().unsaved);
    QVERIFY(page->undoButton()->isEnabled());
    QVERIFY(!page->redoButton()->isEnabled());
    // The fault was spent by the first attempt and the history entry was kept, so the same undo
    // now succeeds and the 1 s delay is back in row 0.
    page->undoButton()->click();
    QCOMPARE(StoredSteps(), 7);
    QCOMPARE(StoredField(program::DelayFields::seconds, 0), 1.0f);
  }

  // The undo's write lands but its answer is lost: the file read back holds
  // the earlier program, so the undo happened, and nothing says otherwise.
  void AnUndoWhoseAnswerWasLostButWhichLandedIsDone() {
    Open();
    const auto original = rig->Stored(4);
    Select({0});
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    const auto deleted = rig->Stored(4);
    sim::Fault lost;
    lost.kind = sim::CallKind::FlashWrite;
    lost.status = link::ERR_TIMEOUT;
    // The data reaches flash although the caller is told of a timeout.
    lost.landed = true;
    rig->controller.AddFault(lost);
    // The delete question is already in the list, so the undo is checked by the length not
    // growing.
    const std::size_t shown = rig->dialogs.shown.size();
    page->undoButton()->click();
    QCOMPARE(rig->dialogs.shown.size(), shown);
    QVERIFY(rig->Stored(4)->floats == original->floats);
    QCOMPARE(int(current().stepCount), 7);
    QVERIFY(!current().unsaved);
    QCOMPARE(page->lines()->count(), 7);
    QVERIFY(!page->undoButton()->isEnabled());
    QVERIFY(page->redoButton()->isEnabled());
    // The redo that goes with it is there.
    page->redoButton()->click();
    QVERIFY(rig->Stored(4)->floats == deleted->floats);
    QCOMPARE(int(current().stepCount), 6);
  }

  // The history outlives leaving the editor, and goes when the file
  // manager (or anything else) wrote the file meanwhile.
  void TheHistoryIsKeptPerFileUntilTheFileIsRewritten() {
    Open();
    ScriptedOpener opener;
    page->SetInstructionDialog(&opener);
    opener.answer = Delay(9);
    page->newButton()->click();
    // Entering again loads the file from flash; the undo is still offered because flash holds what
    // the history last wrote.
    EnterEditor();
    QVERIFY(page->undoButton()->isEnabled());

    // Another file in between.
    rig->controller.SetRegister(contract::kRegCurrentFile, 9);
    EnterEditor();
    QVERIFY(!page->undoButton()->isEnabled());
    rig->controller.SetRegister(contract::kRegCurrentFile, 4);
    EnterEditor();
    QVERIFY(page->undoButton()->isEnabled());
    page->undoButton()->click();
    QCOMPARE(StoredSteps(), 7);
    QVERIFY(page->redoButton()->isEnabled());

    // Flash still holds exactly what the undo wrote, so a comparison of contents would find
    // nothing: the notice alone has to clear the history.
    rig->state().fileRewrites.Rewritten(4);
    EnterEditor();
    QVERIFY(!page->undoButton()->isEnabled());
    QVERIFY(!page->redoButton()->isEnabled());

    // Written by another client: the file in flash is not the history's.
    page->newButton()->click();
    QVERIFY(page->undoButton()->isEnabled());
    // The opposite case: no notice is given, but the stored file differs from the one the history
    // belongs to. An undo here would overwrite the other client's program.
    rig->StoreFile(4, "COIL", {Delay(3)});
    EnterEditor();
    QVERIFY(!page->undoButton()->isEnabled());
    page->SetInstructionDialog(nullptr);
  }

  void TheListIsReadableThroughAccessibility() {
    Open();
    QCOMPARE(page->lines()->accessibleName(), QStringLiteral("指令"));
    QCOMPARE(page->renameDialog().nameEdit()->accessibleName(), QStringLiteral("文件名"));
    QCOMPARE(page->deleteButton()->text(), QStringLiteral("刪除指令"));
  }
};

QTEST_MAIN(EditorPageTest)
#include "editor_page_test.moc"
