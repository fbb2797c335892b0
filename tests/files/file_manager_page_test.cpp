// The file manager page against the in-process controller: the list and
// its status line, the refresh in slices over a slow link, the name dialogs,
// and every button.
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <thread>

#include "files/file_manager_duty.h"
#include "files/ui/file_manager_page.h"
#include "files/ui/name_dialogs.h"
#include "program/exchange_file.h"
#include "tests/files/page_rig.h"
#include "tests/support/temp_dir.h"
#include "text/gbk.h"

using namespace tolmek;
using program::InstructionRecord;

namespace {

// Drives the file manager page with scripted dialogs and an in-process controller, then checks the
// widgets, the stored flash blocks, the registers and the posted commands against each other.
// Tests start by calling Open(), which fills flash and status registers, registers the duty and
// attaches the page to both. Answers and file paths must be put into the rig's dialogs before the
// click that uses them, because the click runs the action at once. A refresh continues from the
// event loop, so tests wait for its end with a time limit. The programs stored are delay steps of
// differing length.
std::vector<InstructionRecord> Steps(int n) {
  std::vector<InstructionRecord> steps;
  for (int k = 0; k < n; ++k) {
    InstructionRecord r = InstructionRecord::Of(program::InstructionType::Delay);
    // Step k waits k + 1 seconds, so no two steps of a program are equal. That gives the copy test
    // its force: Step(5) carries 6 seconds, and a shifted copy would not match.
    r.para(program::DelayFields::seconds) = static_cast<float>(k + 1);
    steps.push_back(r);
  }
  return steps;
}

// Counts the hide events the window system sends (a minimised window).
class SpontaneousHides : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // The bool adds 1 or 0. A hide() called by the program is not spontaneous and is not counted.
    count += event->type() == QEvent::Hide && event->spontaneous();
    // False passes the event on to the page; returning true would swallow the very hide whose
    // effect is being tested.
    return false;
  }
};

}  // namespace

// QTest runs the private slots as test functions, and the slot ending in _data supplies the rows
// for the one it is named after. Rows of the list count from 0 and are not file ids: in the
// standard set, row 2 holds id 4.
class FileManagerPageTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::PageRig> rig;
  std::unique_ptr<files::FileManagerDuty> duty;
  std::unique_ptr<app::FileManagerPage> page;

  // Files 1 DEMO (6 steps), 2 LOOPS (3), 4 EMPTY (none); register 400 says 2.
  void Open(bool refresh = true) {
    rig = std::make_unique<testing::PageRig>();
    rig->StoreFile(1, "DEMO", Steps(6));
    rig->StoreFile(2, "LOOPS", Steps(3));
    // Id 3 stays unused on purpose. New, copied and imported files are expected to fill this gap
    // rather than go behind id 4.
    rig->StoreFile(4, "EMPTY", {});
    // The current id, the number of files, then the name with two characters to a register, low
    // byte first: 'L' | ('O' << 8) is 0x4F4C. LOOPS has five letters, so 'S' stands alone in its
    // register.
    const std::uint16_t status[6] = {2, 3, 'L' | ('O' << 8), 'O' | ('P' << 8), 'S', 0};
    for (int k = 0; k < 6; ++k) rig->controller.SetRegister(contract::kRegFileManagerStatus + k, status[k]);
    duty = std::make_unique<files::FileManagerDuty>(rig->session);
    rig->session.RegisterDuty(app::ScreenPage::FileManager, *duty);
    page = std::make_unique<app::FileManagerPage>(nullptr);
    page->Attach(rig->session, *duty, rig->dialogs);
    page->resize(800, 500);
    page->show();
    if (refresh) {
      // Into screen 27 as the window does it: the duty's entry starts the
      // refresh, the page shows it.
      rig->TickOn(contract::kScreenFileManager);
      page->ShowDirectory();
      QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
      QVERIFY(page->complete());
    }
  }
  QStringList Row(int r) const {
    const QTreeWidgetItem* item = page->list()->topLevelItem(r);
    // topLevelItem() gives null for a row out of range. The empty list then fails the caller's
    // comparison instead of crashing the test.
    if (item == nullptr) return {};
    return {item->text(0), item->text(1), item->text(2)};
  }
  QStringList Ids() const {
    QStringList ids;
    for (int r = 0; r < page->list()->topLevelItemCount(); ++r) ids << page->list()->topLevelItem(r)->text(0);
    return ids;
  }
  QString Message(const char* text) const { return QString::fromUtf8(text); }

 private slots:
  void ListsTheFilesWithTheStatusLineAndTheCurrentFileSelected() {
    Open();
    QCOMPARE(page->statusLine()->text(), QStringLiteral("當前文件ID:02/03  文件名:LOOPS"));
    QCOMPARE(page->list()->topLevelItemCount(), 3);
    QCOMPARE(Row(0), (QStringList{"01", "DEMO", "006"}));
    QCOMPARE(Row(2), (QStringList{"04", "EMPTY", "000"}));
    // The current file has id 2 and sits in row 1, so the selection follows the id in the register
    // and not the row number.
    QCOMPARE(page->SelectedRow(), std::optional<int>(1));
    QCOMPARE(page->list()->headerItem()->text(0), QStringLiteral("文件ID"));
    QCOMPARE(page->list()->headerItem()->text(1), QStringLiteral("文件名"));
    QCOMPARE(page->list()->headerItem()->text(2), QStringLiteral("步序数"));
    const int width = page->list()->viewport()->width();
    // Integer division, as the page is expected to do it: with a viewport 798 wide the first
    // column would be 199 and the second 399.
    QCOMPARE(page->list()->columnWidth(0), width / 4);
    QCOMPARE(page->list()->columnWidth(1), width / 2);
    QVERIFY(page->newButton()->isEnabled());
    QVERIFY(page->progress()->isHidden());
  }

  void TheInitialStatusLineStaysWhenTheRegistersCannotBeRead() {
    Open(false);
    QCOMPARE(page->statusLine()->text(), QStringLiteral("当前文件号:   文件名:"));
    // Only register reads that start at the status block time out. Flash reads still work, which
    // is why the three files are listed below.
    sim::Fault fault;
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegFileManagerStatus;
    fault.status = link::ERR_TIMEOUT;
    rig->controller.AddFault(fault);
    page->RefreshDirectory();
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
    // The text from before the refresh differs from the loaded form in wording as well as in
    // values, so a status line built from unread registers would show here.
    QCOMPARE(page->statusLine()->text(), QStringLiteral("当前文件号:   文件名:"));
    // Without the status registers there is no current id, and so no row to select.
    QCOMPARE(page->SelectedRow(), std::nullopt);
    QCOMPARE(page->list()->topLevelItemCount(), 3);
  }

  void ASlowLinkFillsTheListInSlicesAndHoldsBackNewCopyAndImport() {
    Open(false);
    // An id far behind the others cannot arrive in the first slice. As it is also made the current
    // file, its row can be selected only once the later slices have brought it.
    rig->StoreFile(150, "LATE", Steps(1));
    rig->controller.SetRegister(contract::kRegFileManagerStatus, 150);
    rig->controller.SetCallObserver([](const sim::CallEntry& call) {
      // The delay stretches the refresh over several slices. Without it the in-process reads could
      // all finish in the first one, and the checks on the half-filled page would fail.
      if (call.kind == sim::CallKind::FlashRead) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    page->RefreshDirectory();
    // No event loop runs between the call and these checks, so what they see is the work of the
    // first slice, done inside RefreshDirectory() itself.
    QVERIFY(page->refreshing());
    QVERIFY(!page->newButton()->isEnabled());
    QVERIFY(!page->copyButton()->isEnabled());
    QVERIFY(!page->importButton()->isEnabled());
    // The three buttons held back each put a file into a free id. Delete works on a row already
    // listed and stays available.
    QVERIFY(page->deleteButton()->isEnabled());
    QVERIFY(!page->progress()->isHidden());
    QVERIFY(page->progress()->value() < 200);
    QCOMPARE(page->list()->topLevelItemCount(), 3);  // ids 1 .. 4 came in the first slice
    page->newButton()->click();                      // disabled: nothing happens
    QVERIFY(rig->dialogs.shown.empty());
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 10000);
    rig->controller.SetCallObserver({});
    QCOMPARE(Ids(), (QStringList{"01", "02", "04", "150"}));
    QCOMPARE(page->SelectedRow(), std::optional<int>(3));
    QVERIFY(page->newButton()->isEnabled());
    QVERIFY(page->progress()->isHidden());
    // The header of id 150 is read exactly once: selecting the current file at the end costs no
    // second read.
    QCOMPARE(rig->Calls(sim::CallKind::FlashRead, 150), 1);
  }

  // The window minimised half-way through a slow refresh: the page gets the
  // window system's hide, and the refresh still reads every header, whether
  // the window comes back before the end or only after it.
  void TheRefreshFinishesWhileTheWindowIsMinimised_data() {
    QTest::addColumn<bool>("restoreHalfWay");
    QTest::newRow("restored half-way") << true;
    QTest::newRow("minimised until the end") << false;
  }
  void TheRefreshFinishesWhileTheWindowIsMinimised() {
    QFETCH(bool, restoreHalfWay);
    Open(false);
    page->hide();
    QWidget window;
    // Open() showed the page as a window of its own. As a child it is hidden by the window system
    // along with its parent when that is minimised.
    page->setParent(&window);
    // The page goes back to the test before the window is destroyed, also
    // when a check below ends the test early.
    struct GiveBack {
      QWidget* page;
      // Declared after the window, this object is destroyed before it. Otherwise the window would
      // delete the page as its child, and the unique_ptr would delete it again.
      ~GiveBack() { page->setParent(nullptr); }
    } giveBack{page.get()};
    window.resize(800, 500);
    window.show();
    // A child that was hidden explicitly does not appear with its parent, so it needs its own
    // show().
    page->show();
    // Id 180 lies well behind the point where the window is minimised, so LATE gets into the list
    // only if the refresh carries on afterwards.
    rig->StoreFile(180, "LATE", Steps(2));
    rig->controller.SetCallObserver([](const sim::CallEntry& call) {
      if (call.kind == sim::CallKind::FlashRead) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    });
    page->RefreshDirectory();
    // With 60 of 200 ids read and 3 ms a read, the remaining 140 take at least 420 ms, which
    // leaves time to minimise the window in mid-refresh.
    QTRY_VERIFY_WITH_TIMEOUT(page->directory().idsRead() >= 60, 10000);
    QVERIFY(!page->complete());
    SpontaneousHides hides;
    page->installEventFilter(&hides);
    window.showMinimized();
    QVERIFY(hides.count > 0);  // the window system's hide reached the page
    const int readWhenMinimised = page->directory().idsRead();
    if (restoreHalfWay) {
      // Reading must advance while the window is still minimised; restoring it first would not
      // show that the refresh survived the hide.
      QTRY_VERIFY_WITH_TIMEOUT(page->directory().idsRead() > readWhenMinimised, 10000);
      window.showNormal();
    }
    // Waits for complete() and not for the end of refreshing(), since a refresh cut short by a
    // hide also stops refreshing.
    QTRY_VERIFY_WITH_TIMEOUT(page->complete(), 20000);
    rig->controller.SetCallObserver({});
    if (!restoreHalfWay) window.showNormal();
    QVERIFY(!page->refreshing());
    QCOMPARE(Ids(), (QStringList{"01", "02", "04", "180"}));
    QCOMPARE(page->progress()->value(), 200);
    QVERIFY(page->progress()->isHidden());
    QVERIFY(page->newButton()->isEnabled());
    QVERIFY(page->copyButton()->isEnabled());
    QVERIFY(page->importButton()->isEnabled());
  }

  // Leaving the screen, which hides the page, still ends the refresh.
  void LeavingTheScreenEndsTheRefresh() {
    Open(false);
    rig->controller.SetCallObserver([](const sim::CallEntry& call) {
      if (call.kind == sim::CallKind::FlashRead) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    page->RefreshDirectory();
    QVERIFY(page->refreshing());
    page->hide();
    // Checked before any event is processed: hide() must end the refresh during the call.
    QVERIFY(!page->refreshing());
    const int read = page->directory().idsRead();
    // At 2 ms a read, a refresh still running would get through many ids in this time, and the
    // count below would move.
    QTest::qWait(200);
    QCOMPARE(page->directory().idsRead(), read);
    rig->controller.SetCallObserver({});
  }

  void NewFileTakesTheFreeIdThroughTheDialog() {
    Open();
    testing::WithModal([&] { page->newButton()->click(); },
                       [&](QDialog& d) {
                         QCOMPARE(d.windowTitle(), QStringLiteral("新建文件"));
                         // The open mark is set while the dialog is up and must be gone once it
                         // closes, which is checked after WithModal() returns.
                         QVERIFY(rig->state().IsOpen(app::kDialogNewFile));
                         testing::TypeAndPress(d, QStringLiteral("abc"), "確定");
                       });
    QVERIFY(!rig->state().IsOpen(app::kDialogNewFile));
    QCOMPARE(Ids(), (QStringList{"01", "02", "03", "04"}));
    QCOMPARE(Row(2), (QStringList{"03", "abc", "000"}));
    QCOMPARE(page->SelectedRow(), std::optional<int>(2));
    // An empty file is stored as 12 floats, whereas the copy in the next test writes a whole block
    // of kBlockFloats.
    QCOMPARE(rig->StoredFloats(3), std::size_t{12});
    QCOMPARE(rig->Stored(3)->Name(), std::string("abc"));

    // "ABC" meets the stored "abc": names that differ only in case count as the same, so a message
    // appears and no row is added.
    testing::WithModal([&] { page->newButton()->click(); },
                       [&](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("ABC"), "確定"); });
    QCOMPARE(rig->dialogs.Texts(), QStringList{Message(files::kMsgNameExists)});
    QCOMPARE(rig->dialogs.shown.back().caption, QStringLiteral("提示"));
    QCOMPARE(page->list()->topLevelItemCount(), 4);
  }

  void CopyShowsTheSourceAndWritesTheCopy() {
    Open();
    // Set to Idle first, so that the Reload found at the end can only come from the copy.
    rig->state().listingSync = app::ListingSync::Idle;
    page->SelectRow(0);
    testing::WithModal([&] { page->copyButton()->click(); },
                       [&](QDialog& d) {
                         auto& copy = page->copyFileDialog();
                         QCOMPARE(d.windowTitle(), QStringLiteral("文件複製"));
                         QCOMPARE(copy.sourceId()->text(), QStringLiteral("01"));
                         QCOMPARE(copy.sourceName()->text(), QStringLiteral("DEMO"));
                         QCOMPARE(copy.sourceSteps()->text(), QStringLiteral("006"));
                         QVERIFY(copy.nameEdit()->text().isEmpty());
                         QVERIFY(rig->state().IsOpen(app::kDialogCopyFile));
                         // The blanks around the name are dropped: " 線圈 " is listed and stored as
                         // "線圈".
                         testing::TypeAndPress(d, QStringLiteral(" 線圈 "), "確定");
                       });
    QCOMPARE(Row(2), (QStringList{"03", "線圈", "006"}));
    QCOMPARE(page->SelectedRow(), std::optional<int>(2));
    QCOMPARE(rig->StoredFloats(3), std::size_t{program::kBlockFloats});
    // Names are held in flash as GBK bytes and have to be converted before they can be compared
    // with UTF-8 text.
    QCOMPARE(text::GbkToUtf8(rig->Stored(3)->Name()), std::string("線圈"));
    QCOMPARE(rig->Stored(3)->Step(5), rig->Stored(1)->Step(5));
    // The shared program holds the copy now: the run page reads its file anew.
    QCOMPARE(rig->state().listingSync, app::ListingSync::Reload);

    page->list()->clearSelection();
    page->copyButton()->click();
    QCOMPARE(rig->dialogs.Texts().back(), Message(files::kMsgSelectCopy));
  }

  void DeleteAsksFirstThenSelectsTheRowAbove() {
    Open();
    page->list()->clearSelection();
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    // The question comes before the check for a selected row, so with nothing selected both texts
    // appear, in this order.
    QCOMPARE(rig->dialogs.Texts(),
             (QStringList{Message(files::kAskDelete), Message(files::kMsgSelectDelete)}));
    page->SelectRow(2);
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->deleteButton()->click();
    QCOMPARE(Ids(), (QStringList{"01", "02"}));
    // Row 2 was the last one; with it gone, the selection moves up to row 1.
    QCOMPARE(page->SelectedRow(), std::optional<int>(1));
    // Deleting clears the file flag in the stored header; the block of id 4 can still be read.
    QCOMPARE(rig->Stored(4)->header(program::ProgramHeader::kFileFlag), 0.0f);
    rig->dialogs.answers = {widgets::Answer::Cancel};
    page->deleteButton()->click();
    QCOMPARE(Ids(), (QStringList{"01", "02"}));
  }

  void AFailedFlashWriteLeavesTheListAndSaysNothing() {
    Open();
    rig->FailFlashWrites();
    rig->dialogs.answers = {widgets::Answer::Ok};
    page->SelectRow(0);
    page->deleteButton()->click();
    testing::WithModal([&] { page->newButton()->click(); },
                       [&](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("N"), "確定"); });
    QCOMPARE(Ids(), (QStringList{"01", "02", "04"}));
    // Both the delete and the new file failed to write, yet the only text shown is the question
    // asked before deleting.
    QCOMPARE(rig->dialogs.Texts(), QStringList{Message(files::kAskDelete)});
  }

  void SelectEditAndBackPostTheirCommands() {
    Open();
    page->SelectRow(0);
    page->selectButton()->click();
    QCOMPARE(rig->controller.Register(contract::kRegCurrentFile), 1);
    // Posted() counts from the start of the test. Selecting a file posts kCmdBack as the Back
    // button does, so the count goes 1, 2 and, after the double click, 3.
    QCOMPARE(rig->Posted(contract::kCmdBack), 1);
    page->SelectRow(2);
    page->editButton()->click();
    // The register takes the file's id, 4, and not its row, 2.
    QCOMPARE(rig->controller.Register(contract::kRegEditFile), 4);
    QCOMPARE(rig->Posted(contract::kCmdEditChosenFile), 1);
    page->backButton()->click();
    QCOMPARE(rig->Posted(contract::kCmdBack), 2);

    // A double click selects the file.
    const QRect cell = page->list()->visualItemRect(page->list()->topLevelItem(1));
    // visualItemRect() gives viewport coordinates, so the clicks go to the viewport and not to the
    // list widget.
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(page->list()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(rig->controller.Register(contract::kRegCurrentFile), 2);
    QCOMPARE(rig->Posted(contract::kCmdBack), 3);

    page->list()->clearSelection();
    page->selectButton()->click();
    page->editButton()->click();
    QCOMPARE(rig->dialogs.Texts(), (QStringList{Message(files::kMsgSelectFile), Message(files::kMsgSelectFile)}));
  }

  void ExportAndImportGoThroughTheExchangeFile() {
    Open();
    testing::TempDir dir;
    const QString path = QString::fromStdString(dir.File("COILTEST1.dat"));
    page->SelectRow(0);
    rig->dialogs.files = {path};
    page->exportButton()->click();
    QCOMPARE(QFile(path).size(), qint64{program::kExchangeFullBytes});
    QCOMPARE(rig->dialogs.Texts().back(), Message(program::kMsgFileSaved));

    // Back in under its file name: a new file in the free id 3.
    const QString coil = QString::fromStdString(dir.File("coil.dat"));
    QVERIFY(QFile::copy(path, coil));
    rig->dialogs.files = {coil};
    page->importButton()->click();
    QCOMPARE(rig->dialogs.Texts().back(), Message(program::kMsgImported));
    // The name comes from the file on disk, coil.dat, and not from DEMO, the program that was
    // exported.
    QCOMPARE(Row(2), (QStringList{"03", "coil", "006"}));
    QCOMPARE(page->SelectedRow(), std::optional<int>(2));

    // Again: the name is there, Yes writes over it in place.
    rig->dialogs.files = {coil};
    rig->dialogs.answers = {widgets::Answer::Yes};
    page->importButton()->click();
    QCOMPARE(Ids(), (QStringList{"01", "02", "03", "04"}));
    QCOMPARE(page->SelectedRow(), std::optional<int>(2));
  }

  // COILTEST1.dat is stored as COILTEST: the second import of it asks the
  // overwrite question, and no answer makes a second COILTEST.
  void ImportingALongNameTwiceAsksAndKeepsOneFile() {
    Open();
    testing::TempDir dir;
    const QString path = QString::fromStdString(dir.File("COILTEST1.dat"));
    page->SelectRow(0);
    rig->dialogs.files = {path};
    page->exportButton()->click();
    rig->dialogs.files = {path};
    page->importButton()->click();
    // COILTEST1 has nine characters and the stored name keeps the first eight.
    QCOMPARE(Row(2), (QStringList{"03", "COILTEST", "006"}));

    // Yes comes last because the check after the loop expects the import message as the final
    // text.
    for (widgets::Answer answer : {widgets::Answer::No, widgets::Answer::Cancel, widgets::Answer::Yes}) {
      // Cleared on each pass, so that index 1 below is the second dialog of this import and not
      // one left from an earlier pass.
      rig->dialogs.shown.clear();
      rig->dialogs.files = {path};
      rig->dialogs.answers = {answer};
      page->importButton()->click();
      QVERIFY(rig->dialogs.shown.size() >= 2);
      QCOMPARE(rig->dialogs.shown[1].kind, QStringLiteral("yesnocancel"));
      QCOMPARE(rig->dialogs.shown[1].text, Message(program::kAskOverwrite));
      QCOMPARE(Ids(), (QStringList{"01", "02", "03", "04"}));
      // Ids 1 to 4 are taken, so a second COILTEST would have landed in id 5.
      QCOMPARE(rig->StoredFloats(5), std::size_t{0});
    }
    QCOMPARE(rig->dialogs.Texts().back(), Message(program::kMsgImported));
  }

  void ControlsReadThroughAccessibility() {
    Open();
    QCOMPARE(page->list()->accessibleName(), QStringLiteral("文件列表"));
    QCOMPARE(page->newFileDialog().nameEdit()->accessibleName(), QStringLiteral("新建文件名"));
    QCOMPARE(page->copyFileDialog().nameEdit()->accessibleName(), QStringLiteral("新文件名"));
    QCOMPARE(page->backButton()->text(), QStringLiteral("返回主界面"));
  }
};

// The test class is declared in this source file, so its moc output has to be included below;
// without it the meta-object that QTest uses to find the slots would be undefined.
QTEST_MAIN(FileManagerPageTest)
#include "file_manager_page_test.moc"
