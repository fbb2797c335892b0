// The file manager's "備份" and "還原" against the in-process virtual
// controller: the file dialog, the plan dialog before anything is written,
// the reload of the list and the run listing after, and a refused file.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/language.h"
#include "backup/backup_file.h"
#include "backup/messages.h"
#include "files/file_manager_duty.h"
#include "files/ui/backup_actions.h"
#include "files/ui/file_manager_page.h"
#include "files/ui/restore_plan_dialog.h"
#include "tests/files/page_rig.h"
#include "sqlite/database.h"
#include "tests/support/temp_dir.h"
#include "text/translation.h"

using namespace tolmek;
using program::InstructionRecord;

namespace {

// Step k waits seconds + k, so Steps(3, 2.0f) gives delays of 2, 3 and 4 seconds. Tests pass
// another start value or count to make a file's content differ from what was backed up.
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

// Qt Test runs the private slots on one object, so the members outlive a single test. A test that
// needs the page calls Open() first, which builds a new directory, rig, duty and page in place of
// the previous ones.
class BackupPageTest : public QObject {
  Q_OBJECT

 private:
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
    rig->session.RegisterDuty(app::ScreenPage::FileManager, *duty);
    page = std::make_unique<app::FileManagerPage>(nullptr);
    page->Attach(rig->session, *duty, rig->dialogs);
    page->resize(800, 500);
    page->show();
    rig->TickOn(contract::kScreenFileManager);
    page->ShowDirectory();
    // The refresh goes on while the event loop turns, so it is waited out here. A test that clears
    // the call record and then expects no calls would otherwise count reads left over from this
    // refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
  }
  // Column 0 of each row from top to bottom, so a comparison checks the order as well as the ids.
  // The ids read as two digits, such as "01".
  QStringList Ids() const {
    QStringList ids;
    for (int r = 0; r < page->list()->topLevelItemCount(); ++r) ids << page->list()->topLevelItem(r)->text(0);
    return ids;
  }
  // The rows of the plan a reader sees: block, name, action.
  static QStringList VisibleRows(const files::RestorePlanDialog& plan) {
    QStringList rows;
    for (int r = 0; r < plan.steps()->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* item = plan.steps()->topLevelItem(r);
      // Unchanged rows start out hidden and stay in the tree, so the same function gives the
      // changes alone before the "show unchanged" box is clicked and the whole plan after it.
      if (item->isHidden()) continue;
      rows << item->text(0) + QLatin1Char(' ') + item->text(2) + QLatin1Char(' ') + item->text(3);
    }
    return rows;
  }
  // The scripted dialogs record file dialogs and questions as well as messages, so this is the
  // text of whichever came last, or an empty string before the first one.
  QString LastShown() const { return rig->dialogs.shown.empty() ? QString() : rig->dialogs.shown.back().text; }
  std::string Backup() {
    const std::string file = dir->File("shop.tbk");
    // The path is queued before the click because the file dialog takes its answer during the
    // click. With nothing queued the dialog counts as cancelled.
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
    // File 2 as it was when backed up, kept for the float by float comparison after the restore.
    const auto loops = rig->Stored(2);

    // Meanwhile file 2 is rewritten under another name, file 4 erased and
    // file 9 made.
    rig->StoreFile(2, "CHG2", Steps(5, 9.0f));
    // Twelve floats is the length of a file without steps. With zeros written over them the magic
    // number in float 0 is gone, so file 4 drops out of the list, which then reads 01, 02, 09.
    const std::vector<float> erased(12, 0.0f);
    rig->controller.flashForSetup().Write(4, 12, erased.data());
    rig->StoreFile(9, "NEW", Steps(1, 3.0f));
    page->RefreshDirectory();
    QTRY_VERIFY_WITH_TIMEOUT(!page->refreshing(), 5000);
    QCOMPARE(Ids(), (QStringList{"01", "02", "09"}));
    // Set to Idle so that the Reload expected at the end can only have come from the restore. The
    // rewrite count of file 2 is noted for the same reason.
    rig->state().listingSync = app::ListingSync::Idle;
    const std::uint32_t rewritesBefore = rig->state().fileRewrites.Count(2);

    rig->dialogs.files.push_back(QString::fromStdString(file));
    QStringList changes, all;
    QString summary;
    // The first function opens the dialog and the second works on it while it is up. The rows and
    // the summary are copied out there, since the plan is closed by the time they are compared.
    testing::WithModal([&] { page->restoreButton()->click(); },
                       [&](QDialog& dialog) {
                         auto* plan = qobject_cast<files::RestorePlanDialog*>(&dialog);
                         QVERIFY(plan != nullptr);
                         changes = VisibleRows(*plan);
                         summary = plan->summary()->text();
                         // scripts/restore-plan-screenshot.sh: the picture in docs/.
                         if (qEnvironmentVariableIsSet("TOLMEK_RESTORE_PLAN_SHOT")) {
                           // Lets the event loop run for a moment so that the dialog is painted
                           // before it is grabbed.
                           QTest::qWait(200);
                           QVERIFY(plan->grab().save(qEnvironmentVariable("TOLMEK_RESTORE_PLAN_SHOT")));
                         }
                         // The plan is read a second time with the hidden rows shown, before the
                         // restore button ends the dialog.
                         plan->showUnchanged()->click();
                         all = VisibleRows(*plan);
                         plan->restoreButton()->click();
                       });
    // What changes first, both names of the file written over; the erased
    // file comes back as new; the file the backup does not hold stays.
    QCOMPARE(changes, (QStringList{QStringLiteral("2 CHG2 \u2192 LOOPS 改寫"), QStringLiteral("4 EMPTY 新增"),
                                   QStringLiteral("9 NEW 保留 (不在備份中)")}));
    // The three changes come first, so every row from index 3 on has to be an unchanged one. Equal
    // sizes mean that the filter dropped none of them.
    QCOMPARE(all.mid(3).filter(QStringLiteral("不變")).size(), all.size() - 3);
    QVERIFY(all.contains(QStringLiteral("1 DEMO 不變")));
    // File 2 is the block written over and file 4 the new one. File 9 is not in the backup, so it
    // is left out of this count and gets a sentence of its own.
    QVERIFY2(summary.startsWith(QStringLiteral("寫入 2 塊: 1 塊改寫, 1 塊新增。")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("控制器上有 1 個文件不在備份中, 保持原樣。")), qPrintable(summary));
    QVERIFY2(!summary.contains(QStringLiteral("刪除")), qPrintable(summary));
    QCOMPARE(rig->StoredFloats(9), std::size_t{program::kBlockFloats});
    QVERIFY2(LastShown().startsWith(QStringLiteral("還原完成: 寫入 2 塊")), qPrintable(LastShown()));
    QVERIFY(std::equal(loops->floats.begin(), loops->floats.end(), rig->Stored(2)->floats.begin()));
    // The file dialogs say what they are for.
    QCOMPARE(rig->dialogs.shown.front().kind, QStringLiteral("save"));
    QCOMPARE(rig->dialogs.shown.front().caption, QStringLiteral("備份到"));
    const auto open = std::find_if(rig->dialogs.shown.begin(), rig->dialogs.shown.end(),
                                   [](const auto& s) { return s.kind == QStringLiteral("open"); });
    // Checked before open is dereferenced in the next line.
    QVERIFY(open != rig->dialogs.shown.end());
    QCOMPARE(open->caption, QStringLiteral("選擇備份文件"));
    QCOMPARE(rig->StoredFloats(4), std::size_t{12});
    // The erase had put 0 here, so the magic number shows that the header itself was written back.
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
    // The same name but five steps in place of three, so the plan has a change that a restore
    // would write.
    rig->StoreFile(2, "LOOPS", Steps(5, 9.0f));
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
    // Five lines is the content stored after the backup; a restore would have brought back three.
    QCOMPARE(rig->Stored(2)->totalLines(), 5.0f);
  }

  void ADamagedFileIsRefusedBeforeTheControllerIsRead() {
    Open();
    const std::string file = Backup();
    // Half the length leaves a file that exists and can be opened but is cut short.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    rig->controller.ClearCalls();
    rig->dialogs.files.push_back(QString::fromStdString(file));
    page->restoreButton()->click();
    QVERIFY2(LastShown().startsWith(QStringLiteral("備份文件無效, 沒有寫入任何內容。")), qPrintable(LastShown()));
    // Comparing a backup with the controller needs reads, so an empty call record shows that the
    // file was refused before that began.
    QVERIFY(rig->controller.Calls().empty());
  }

  // The file is checked on a thread of its own while the window goes on:
  // this check returns only once a timer of the window's thread has fired,
  // which it could not while the window waited for it.
  void TheFileIsCheckedOffTheWindowsThread() {
    Open();
    const std::string file = Backup();
    // Atomic because the window's thread sets it while the checking thread polls it.
    std::atomic<bool> timerFired{false};
    std::thread::id checkedOn;
    page->backupActions()->SetFileCheck(
        [&](const std::string& path, backup::ControllerImage* image, std::string* error) {
          checkedOn = std::this_thread::get_id();
          // At most 500 rounds of 10 ms, about 5 seconds, so a blocked window ends in a refused
          // file and not in a test that hangs.
          for (int i = 0; i < 500 && !timerFired; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (!timerFired) {
            *error = "the window's thread stood still during the check";
            return false;
          }
          // The real check still has to fill the image, or there would be no plan to show.
          return backup::ReadBackupFile(path, image, error);
        });
    // Started before the click, but it can fire only once the window's thread handles events,
    // which here means during the restore click.
    QTimer::singleShot(20, [&] { timerFired = true; });
    rig->dialogs.files.push_back(QString::fromStdString(file));
    bool planShown = false;
    testing::WithModal([&] { page->restoreButton()->click(); },
                       [&](QDialog& dialog) {
                         planShown = qobject_cast<files::RestorePlanDialog*>(&dialog) != nullptr;
                         dialog.reject();
                       });
    // If the check gave up, no plan came, and the last message shown tells why.
    QVERIFY2(planShown, qPrintable(LastShown()));
    QVERIFY(checkedOn != std::this_thread::get_id());
    QVERIFY(page->progress()->isHidden());
  }

  // Under an English window the messages and their details read in
  // English.
  void TheDetailsOfARefusedFileReadInTheWindowsLanguage() {
    Open();
    const std::string file = Backup();
    std::filesystem::resize_file(file, 0);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    rig->dialogs.files.push_back(QString::fromStdString(file));
    page->restoreButton()->click();
    const QString shown = LastShown();
    // The language holds for the whole application, and a failed QVERIFY leaves the function at
    // once. The text is therefore kept and Chinese put back before the checks, so that a failure
    // doesn't leave the later tests in English.
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
    QVERIFY2(shown.contains(QStringLiteral("an empty file")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("空文件")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("備份文件無效")), qPrintable(shown));
    // And in the window's own Chinese.
    rig->dialogs.files.push_back(QString::fromStdString(file));
    page->restoreButton()->click();
    QVERIFY2(LastShown().contains(QStringLiteral("這是空文件")), qPrintable(LastShown()));
  }

  // The window's English of every backup message is the English that
  // tolmekctl prints.
  void TheWindowsEnglishOfTheMessagesIsTheCommandLines() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    QStringList differ;
    // Running up to kCount takes in a message added later without a change here.
    for (int m = 0; m < static_cast<int>(backup::Msg::kCount); ++m) {
      const auto msg = static_cast<backup::Msg>(m);
      const QString window = QString::fromUtf8(text::Tr(backup::kMessageContext, backup::SourceText(msg)));
      // Differences are collected so that one failure lists them all.
      if (window != QString::fromUtf8(backup::EnglishOf(msg))) differ << window;
    }
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join('\n')));
  }

  // A backup of another axis count: the question says what a forced
  // restore leads to, and a Cancel writes nothing.
  void TheAxisQuestionSaysWhatAForcedRestoreLeadsTo() {
    Open();
    const std::string file = Backup();
    {
      // The inner scope closes the database before the page opens the same file.
      sqlite::Database db;
      QVERIFY(db.Open(file, sqlite::kOpenReadWrite).ok());
      // The virtual controller has 6 axes, so a manifest that says 4 brings up the axis question.
      QVERIFY(db.Exec("UPDATE manifest SET axis_count = 4").ok());
    }
    rig->StoreFile(2, "CHG2", Steps(5, 9.0f));
    rig->controller.ClearCalls();
    rig->dialogs.files.push_back(QString::fromStdString(file));
    page->restoreButton()->click();  // the scripted answer is Cancel
    const auto& asked = rig->dialogs.shown.back();
    QCOMPARE(asked.kind, QStringLiteral("okcancel"));
    QVERIFY2(asked.text.startsWith(QStringLiteral("備份是 4 軸控制器的, 此控制器是 6 軸。")), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("強制還原後, 此控制器收到 4 軸的參數塊, 下次啟動時會拒絕它。")),
             qPrintable(asked.text));
    QCOMPARE(rig->Calls(sim::CallKind::FlashWrite, 2), 0);
  }

  void ACancelledFileDialogDoesNothing() {
    Open();
    rig->controller.ClearCalls();
    page->backupButton()->click();
    page->restoreButton()->click();
    // Neither button may touch the controller before a file has been chosen.
    QVERIFY(rig->controller.Calls().empty());
    QCOMPARE(rig->dialogs.shown.size(), std::size_t{2});  // the two file dialogs, cancelled
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included below, after
// the class.
QTEST_MAIN(BackupPageTest)
#include "backup_page_test.moc"
