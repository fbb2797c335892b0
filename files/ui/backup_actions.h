#pragma once
// The file manager's "備份" and "還原": a whole controller to one backup
// file and back (backup/), with a file dialog, the progress beneath the
// list and, before a restore writes anything, the plan to confirm.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "backup/restore.h"
#include "link/controller_link.h"

class QProgressBar;
class QWidget;

namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::files {

inline constexpr const char* kBackupFilter = "Tolmek Backup(*.tbk)|*.tbk";
inline constexpr const char* kBackupSuffix = "tbk";

class BackupActions final : public QObject {
  Q_OBJECT
 public:
  // Shows the plan and answers whether to write it. Unset: the plan dialog.
  using ConfirmPlan = std::function<bool(const backup::RestorePlan&, const QString& file)>;
  // Reads and checks a backup file (backup::ReadBackupFile unless set). It
  // runs on a thread of its own, since a file from anywhere may take its
  // time to be checked; the window meanwhile draws and polls.
  using FileCheck = std::function<bool(const std::string& path, backup::ControllerImage* image, std::string* error)>;

  BackupActions(QWidget* parent, widgets::UserDialogs& dialogs, link::ControllerLink& link, QProgressBar& progress);

  void SetConfirmPlan(ConfirmPlan confirm) { confirm_ = std::move(confirm); }
  void SetFileCheck(FileCheck check) { check_ = std::move(check); }

  // Asks for the file and writes the backup. True when it was written.
  bool Backup();
  // Asks for the file, checks it, shows the plan and writes what differs.
  // True when something was written (the caller reloads what it shows);
  // afterDone gets the outcome of every restore that wrote or tried to.
  bool Restore(const std::function<void(const backup::RestoreOutcome&)>& afterDone);

 private:
  backup::Progress ShowProgress(const QString& format);
  void EndProgress();
  void Inform(const QString& text);
  // Runs the file check off this thread; true when the file is sound.
  bool CheckFile(const std::string& path, backup::ControllerImage* image, std::string* error);

  QWidget* parent_;
  widgets::UserDialogs& dialogs_;
  link::ControllerLink& link_;
  QProgressBar& progress_;
  ConfirmPlan confirm_;
  FileCheck check_;
};

}  // namespace tolmek::files
