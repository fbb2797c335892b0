#pragma once
// FileManagerPage: the program files in the controller (screen 27). A status
// line with the current file, the list of files (id, name, step count) and
// the buttons for new, copy, delete, select, edit, back, export and import.
// The directory itself and its operations are files::FileDirectory.
#include <QTimer>
#include <memory>
#include <optional>

#include "widgets/page.h"
#include "session/shared_state.h"
#include "files/file_directory.h"
#include "text/translation.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::session {
class ControllerSession;
}

namespace tolmek::files {
class BackupActions;
class CopyFileDialog;
class FileManagerDuty;
class NameDialog;
}  // namespace tolmek::files

namespace tolmek::app {

// The preview button with no file selected.
inline constexpr const char* kMsgSelectPreview = TOLMEK_TEXT("Messages", "請先選擇要預覽的文件!");

class FileManagerPage final : public Page {
  Q_OBJECT
 public:
  explicit FileManagerPage(QWidget* parent);
  ~FileManagerPage() override;

  // The session (its state and commands) and the page's poll duty, which
  // holds the directory.
  void Attach(session::ControllerSession& session, files::FileManagerDuty& duty, widgets::UserDialogs& dialogs);

  // The entry into screen 27, once the duty started the refresh: the status
  // line and the rows read so far are shown at once; the rest follow in
  // slices from the event loop, with the progress shown beneath the list.
  void ShowDirectory();
  // The whole refresh from the page: the duty's entry, then ShowDirectory.
  void RefreshDirectory();
  bool refreshing() const { return slices_.isActive(); }

  // The selected row, if any.
  std::optional<int> SelectedRow() const;
  void SelectRow(int row);

  QLabel* statusLine() const { return status_; }
  QTreeWidget* list() const { return list_; }
  QProgressBar* progress() const { return progress_; }
  QPushButton* newButton() const { return new_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* previewButton() const { return preview_; }
  QPushButton* backupButton() const { return backup_; }
  QPushButton* restoreButton() const { return restore_; }
  // The backup and restore behind the two buttons (set once attached).
  files::BackupActions* backupActions() const { return backupActions_; }
  files::NameDialog& newFileDialog() const { return *newDialog_; }
  files::CopyFileDialog& copyFileDialog() const { return *copyDialog_; }
  files::FileDirectory& directory() const { return *directory_; }
  bool complete() const { return directory_ != nullptr && directory_->complete(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void FitColumns();
  void NextSlice();
  void AppendRows();
  void RenderRows();
  void RefreshDone();
  void SetListButtonsEnabled(bool enabled);
  void Show(const files::FileOutcome& outcome);
  void Inform(const char* message);

  void OnNew();
  void OnCopy();
  void OnDelete();
  void OnSelect();
  void OnEdit();
  void OnBack();
  void OnExport();
  void OnImport();
  void OnPreview();
  void OnBackup();
  void OnRestore();

  link::ControllerLink* link_ = nullptr;
  link::CommandChannel* commands_ = nullptr;
  SharedState* state_ = nullptr;
  widgets::UserDialogs* dialogs_ = nullptr;
  files::FileManagerDuty* duty_ = nullptr;
  files::FileDirectory* directory_ = nullptr;
  files::FileQuestions questions_;

  QLabel* status_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* backup_ = nullptr;
  QPushButton* restore_ = nullptr;
  files::BackupActions* backupActions_ = nullptr;
  files::NameDialog* newDialog_ = nullptr;
  files::CopyFileDialog* copyDialog_ = nullptr;

  QTimer slices_;
  bool preselected_ = false;
};

}  // namespace tolmek::app
