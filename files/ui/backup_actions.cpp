/*
 * Copies a whole controller to one backup file and writes such a file back, with the operator
 * asked or told at the points that matter. Both directions read the controller block by block into
 * an image while a shared progress bar is drawn from inside the read. A restore passes through a
 * fixed order of gates: file check, axis count, full read of the controller, plan, confirmation.
 * Until the last gate is passed nothing is written, so each earlier exit can tell the operator so
 * or just return false.
 */
#include "files/ui/backup_actions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <thread>

#include "backup/backup_file.h"
#include "backup/controller_reader.h"
#include "backup/messages.h"
#include "files/ui/restore_plan_dialog.h"
#include "text/captions.h"
#include "widgets/user_dialogs.h"

namespace tolmek::files {

// The parent widget owns this object through QObject; the dialogs, link and progress bar are held
// by reference and must outlive it.
BackupActions::BackupActions(QWidget* parent, widgets::UserDialogs& dialogs, link::ControllerLink& link,
                             QProgressBar& progress)
    : QObject(parent), parent_(parent), dialogs_(dialogs), link_(link), progress_(progress) {}

void BackupActions::Inform(const QString& text) {
  dialogs_.Inform(parent_, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), text);
}

// The returned callback captures this object, so it must not be kept beyond its life. QProgressBar
// fills in %v with the value and %m with the maximum: a call with 32 and 200 turns "%v/%m" into
// "32/200".
backup::Progress BackupActions::ShowProgress(const QString& format) {
  progress_.setFormat(format);
  progress_.setValue(0);
  progress_.show();
  return [this](int done, int total) {
    progress_.setRange(0, total);
    progress_.setValue(done);
    // Between two batches of blocks: the bar is drawn, no input is taken.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
}

// Leaves a range of 0 to 1, since the 0 to 0 range set by CheckFile would keep the bar in its busy
// state.
void BackupActions::EndProgress() {
  progress_.hide();
  progress_.setRange(0, 1);
}

bool BackupActions::CheckFile(const std::string& path, backup::ControllerImage* image, std::string* error) {
  progress_.setFormat(tr("檢查備份文件"));
  progress_.setRange(0, 0);  // busy: the check does not know how far it is
  progress_.show();
  const FileCheck check = check_ ? check_ : FileCheck(&backup::ReadBackupFile);
  bool sound = false;
  QEventLoop loop;
  std::thread worker([&] {
    sound = check(path, image, error);
    // Queued: delivered by the loop below, even when it starts after this.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The window draws and the poll goes on; the operator's input waits for
  // the check, as it does while blocks are read.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The quit is posted before the thread has ended, and the thread refers to locals of this
  // function. Joining ends that use and makes the result in sound readable here.
  worker.join();
  EndProgress();
  return sound;
}

bool BackupActions::Backup() {
  const QString file =
      dialogs_.AskSaveFile(parent_, QString::fromUtf8(kBackupFilter), QString::fromUtf8(kBackupSuffix), tr("備份到"));
  if (file.isEmpty()) return false;
  backup::ControllerImage image;
  const backup::ReadOutcome read = backup::ReadController(link_, &image, ShowProgress(tr("備份 %v/%m")));
  EndProgress();
  // The file is written only from a complete image, so a failed read creates none.
  if (read.status != link::kOk) {
    Inform(tr("備份失敗, 沒有寫入文件。") + QStringLiteral("\n") + QString::fromStdString(read.message));
    return false;
  }
  std::string error;
  if (!backup::WriteBackupFile(file.toStdString(), image, &error)) {
    Inform(tr("備份文件寫入失敗!") + QStringLiteral("\n") + QString::fromStdString(error));
    return false;
  }
  Inform(tr("備份完成: %1 個文件, %2 塊, %3 字節。")
             .arg(image.ProgramFiles())
             .arg(image.blocks.size())
             .arg(static_cast<qulonglong>(image.DataBytes())));
  return true;
}

bool BackupActions::Restore(const std::function<void(const backup::RestoreOutcome&)>& afterDone) {
  const QString file = dialogs_.AskOpenFile(parent_, QString::fromUtf8(kBackupFilter),
                                            QString::fromUtf8(kBackupSuffix), tr("選擇備份文件"));
  if (file.isEmpty()) return false;
  // The whole file is checked before the controller is touched.
  backup::ControllerImage saved;
  std::string error;
  if (!CheckFile(file.toStdString(), &saved, &error)) {
    Inform(tr("備份文件無效, 沒有寫入任何內容。") + QStringLiteral("\n") + QString::fromStdString(error));
    return false;
  }
  backup::RestorePlan axes;
  axes.backupAxes = saved.manifest.axisCount;
  if (const link::Status status = backup::ReadAxisCount(link_, &axes.controllerAxes); status != link::kOk) {
    Inform(tr("讀取控制器失敗, 沒有寫入任何內容。") + QStringLiteral("\n") +
           QString::fromStdString(backup::Say(backup::Msg::kReadAxes, std::to_string(status))));
    return false;
  }
  // With differing counts, say a 4-axis backup for a 3-axis controller, the operator has to accept
  // the mismatch; any answer but OK ends the restore.
  if (backup::AxisRefusal(axes, false)) {
    const QString question =
        tr("備份是 %1 軸控制器的, 此控制器是 %2 軸。強制還原後, 此控制器收到 %1 軸的參數塊, 下次啟動時會拒絕它。仍要還原嗎?")
            .arg(axes.backupAxes)
            .arg(axes.controllerAxes);
    if (dialogs_.AskOkCancel(parent_, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), question) != widgets::Answer::Ok) {
      return false;
    }
  }
  backup::ControllerImage current;
  const backup::ReadOutcome read = backup::ReadController(link_, &current, ShowProgress(tr("讀取控制器 %v/%m")));
  EndProgress();
  if (read.status != link::kOk) {
    Inform(tr("讀取控制器失敗, 沒有寫入任何內容。") + QStringLiteral("\n") + QString::fromStdString(read.message));
    return false;
  }
  const backup::RestorePlan plan = backup::MakePlan(saved, current, false);
  const bool go = confirm_ ? confirm_(plan, file) : [&] {
    RestorePlanDialog dialog(plan, file, parent_);
    return dialog.exec() == QDialog::Accepted;
  }();
  // A confirmed plan with zero writes also stops here, without a message and without calling
  // afterDone.
  if (!go || plan.Writes() == 0) return false;

  const backup::RestoreOutcome outcome = backup::Restore(link_, plan, saved, ShowProgress(tr("還原 %v/%m")));
  EndProgress();
  if (afterDone) afterDone(outcome);
  if (outcome.status != link::kOk) {
    Inform(tr("還原中斷!") + QStringLiteral("\n") + QString::fromStdString(outcome.message) + QStringLiteral("\n") +
           QString::fromStdString(backup::WrittenSummary(outcome)));
  } else {
    QString done = tr("還原完成: 寫入 %1 塊。").arg(outcome.written.size());
    if (outcome.parametersPending) done += QStringLiteral("\n") + tr("控制器在離開參數畫面或下次啟動時讀入新的參數。");
    Inform(done);
  }
  // An interrupted restore can still return true: with nothing in written but one entry in
  // attempted, the controller may have changed, so the caller has to reload.
  return !outcome.written.empty() || outcome.inDoubt.has_value() || !outcome.attempted.empty();
}

}  // namespace tolmek::files
