// The file manager's "備份" and "還原" against the in-process virtual
// controller: the file dialog, the plan dialog before anything is written,
// the reload of the list and the run listing after, and a refused file.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "backup/backup_file.h"
#include "files/file_manager_duty.h"
#include "files/ui/backup_actions.h"
#include "files/ui/file_manager_page.h"
#include "files/ui/restore_plan_dialog.h"
#include "tests/files/page_rig.h"
#include "tests/support/temp_dir.h"

using namespace tolmek;
using program::InstructionRecord;

namespace {

// Gives n Delay steps whose times rise by one second from the start value: Steps(3, 2.0f) holds 2,
// 3 and 4. Differing start values make a rewritten file differ from its backup in content as well
// as in length.
std::vector<InstructionRecord> Steps(int n, float seconds) {
  std::vector<InstructionRecord> steps;
  for (int k = 0; k < n; ++k) {
    InstructionRecord r = InstructionRecord::Of(program::InstructionType::Delay);
    r.para(program::DelayFields::seconds) = seconds + static_cast<float>(k);
    steps.push_back(r);
  }
  return steps;
}

}  // namespace

class BackupPageTest : public QObject {
  Q_OBJECT

 private:
  // When the test object is destroyed, members go in reverse order: the page before the duty and
  // the session it is attached to, and the rig last.
  std::unique_ptr<testing::PageRig> rig;
  std::unique_ptr<files::FileManagerDuty> duty;
  std::unique_ptr<app::FileManagerPage> page;
  std::unique_ptr<testing::TempDir> dir;

  // Files 1 DEMO (6 steps), 2 LOOPS (3), 4 EMPTY (none), the list read.
  void Open() {
    dir = std::make_unique<testing::TempDir>();
    rig = std::make_unique<testing::PageRig>();
    rig->StoreFile(1, "DEMO", Steps(6, 1.0f));
    rig->StoreFile(2, "LOOPS", Steps(3, 2.0f));
    rig->StoreFile(4, "EMPTY", {});
    duty = std::make_unique<files::FileManagerDuty>(rig->session);
    // The duty is registered before the tick on the file manager screen, so the session already
    // knows it when that screen comes up.
    rig->session.RegisterDuty(app::ScreenPage::FileManager, *duty);
    page = std::make_unique<app::FileManagerPage>(nullptr);
    page->Attach(rig->session, *duty, rig->dialogs);
    page->resize(800, 500);
    page->show();
    rig->TickOn(contract::kScreenFileManager);
    page->ShowDirectory();
    // The list is filled while the event loop runs, so this spins the loop until the refresh ends,
    // for at most five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
  }
  // Reads the ids as the widget shows them, in row order. They are zero-padded text, so file 1
  // compares as "01".
  QStringList Ids() const {
    QStringList ids;
    for (int r = 0; r < page->list()->topLevelItemCount(); ++r) ids << page->list()->topLevelItem(r)->text(0);
    return ids;
  }
  // File dialogs are recorded in shown too, so after a backup or restore this is the result
  // message only because that comes last. With nothing shown it returns an empty string instead of
  // calling back() on an empty container.
  QString LastShown() const { return rig->dialogs.shown.empty() ? QString() : rig->dialogs.shown.back().text; }
  std::string Backup() {
    const std::string file = dir->File("shop.tbk");
    // The answer is queued before the click because the click itself opens the file dialog.
    // Without a queued path the dialog counts as cancelled.
    rig->dialogs.files.push_back(QString::fromStdString(file));
    page->backupButton()->click();
    return file;
  }

 private slots:
  void ABackupRestoredThroughThePlanDialogPutsTheFilesBackAndReloads() {
    Open();
    const std::string file = Backup();
    QVERIFY(std::filesystem::exists(file));
    QVERIFY2(LastShown().startsWith(QStringLiteral("備份完成: 3 個文件")), qPrintable(LastShown()));
    QVERIFY(page->progress()->isHidden());
    const auto loops = rig->Stored(2);

    // Meanwhile file 2 is rewritten, file 4 erased and file 9 made.
    rig->StoreFile(2, "LOOPS", Steps(5, 9.0f));
    // Twelve zeros cover the whole header, so the magic number is gone and file 4 drops out of the
    // list although its block still holds data.
    const std::vector<float> erased(12, 0.0f);
    rig->controller.flashForSetup().Write(4, 12, erased.data());
    rig->StoreFile(9, "NEW", Steps(1, 3.0f));
    page->RefreshDirectory();
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
    QCOMPARE(Ids(), (QStringList{"01", "02", "09"}));
    // Set to Idle so that the Reload seen at the end can only come from the restore. The rewrite
    // count is taken here for the same reason.
    rig->state().listingSync = app::ListingSync::Idle;
    const std::uint32_t rewritesBefore = rig->state().fileRewrites.Count(2);

    rig->dialogs.files.push_back(QString::fromStdString(file));
    QStringList actions;
    // The first callable opens the plan dialog and the second works on it while it is up. The row
    // texts are collected outside the dialog and compared after it has closed.
    testing::WithModal([&] { page->restoreButton()->click(); },
                       [&](QDialog& dialog) {
                         // The cast gives null for any other kind of dialog, so an unexpected
                         // message box fails the test here.
                         auto* plan = qobject_cast<files::RestorePlanDialog*>(&dialog);
                         QVERIFY(plan != nullptr);
                         for (int r = 0; r < plan->steps()->topLevelItemCount(); ++r) {
                           const QTreeWidgetItem* item = plan->steps()->topLevelItem(r);
                           actions << item->text(0) + QLatin1Char(' ') + item->text(3);
                         }
                         // Two blocks, for files 2 and 4; file 1 equals its backup and needs no
                         // write.
                         QVERIFY(plan->summary()->text().contains(QStringLiteral("寫入 2 塊")));
                         plan->restoreButton()->click();
                       });
    // File 9 was made after the backup, so it has no row in the plan, and it is still listed after
    // the restore.
    QCOMPARE(actions, (QStringList{"1 不變", "2 改寫", "4 改寫"}));
    QVERIFY2(LastShown().startsWith(QStringLiteral("還原完成: 寫入 2 塊")), qPrintable(LastShown()));
    QVERIFY(std::equal(loops->floats.begin(), loops->floats.end(), rig->Stored(2)->floats.begin()));
    QCOMPARE(rig->StoredFloats(4), std::size_t{12});
    QCOMPARE(rig->Stored(4)->floats[0], contract::kProgramFileMagic);
    // The list and the run listing are read anew; the editor learns that
    // file 2 was written over.
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
    QCOMPARE(Ids(), (QStringList{"01", "02", "04", "09"}));
    QCOMPARE(rig->state().listingSync, app::ListingSync::Reload);
    QVERIFY(rig->state().fileRewrites.Count(2) > rewritesBefore);
  }

  void ACancelledPlanWritesNothing() {
    Open();
    const std::string file = Backup();
    // Changes file 2 after the backup, so the plan has something to write and cancelling it makes
    // a difference.
    rig->StoreFile(2, "LOOPS", Steps(5, 9.0f));
    // Cleared after the backup and the setup, so the count below covers the restore attempt alone.
    rig->controller.ClearCalls();
    rig->dialogs.files.push_back(QString::fromStdString(file));
    testing::WithModal([&] { page->restoreButton()->click(); },
                       [&](QDialog& dialog) {
                         auto* plan = qobject_cast<files::RestorePlanDialog*>(&dialog);
                         QVERIFY(plan != nullptr);
                         plan->cancelButton()->click();
                       });
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 2), 0);
    QCOMPARE(rig->StoredFloats(2), std::size_t{program::kBlockFloats});
    QCOMPARE(rig->Stored(2)->totalLines(), 5.0f);
  }

  void ADamagedFileIsRefusedBeforeTheControllerIsRead() {
    Open();
    const std::string file = Backup();
    // Half the file stays on disk, so it can be opened but its content is incomplete.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    rig->controller.ClearCalls();
    rig->dialogs.files.push_back(QString::fromStdString(file));
    page->restoreButton()->click();
    QVERIFY2(LastShown().startsWith(QStringLiteral("備份文件無效, 沒有寫入任何內容。")), qPrintable(LastShown()));
    // The call list must be empty, which rules out reads as well as writes.
    QVERIFY(rig->controller.Calls().empty());
  }

  void ACancelledFileDialogDoesNothing() {
    Open();
    rig->controller.ClearCalls();
    // No path is queued for either click, so both dialogs return as cancelled.
    page->backupButton()->click();
    page->restoreButton()->click();
    QVERIFY(rig->controller.Calls().empty());
    QCOMPARE(rig->dialogs.shown.size(), std::size_t{2});  // the two file dialogs, cancelled
  }
};

QTEST_MAIN(BackupPageTest)
#include "backup_page_test.moc"
