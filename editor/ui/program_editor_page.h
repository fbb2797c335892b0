#pragma once
// ProgramEditorPage: the editor screens. The current program as a coloured
// list of step lines with its header line, the step commands (new, insert,
// modify, delete, cut, copy, paste), rename and save, undo and redo of
// those changes (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y), the buttons that hand
// control back to the controller (file browse, reset, stop, IO test), the
// status line with the workpiece coordinates and the test run's start.
//
// Two seams lead out of the page: the instruction dialog
// (editor::InstructionDialogOpener, an empty shell until the real dialog is
// set) and the test run of the selected step (SetTestRunStarter).
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "widgets/page.h"
#include "session/shared_state.h"
#include "editor/ui/instruction_dialog_seam.h"
#include "program/step_operations.h"
#include "text/translation.h"

class QLabel;
class QPushButton;

namespace tolmek::widgets {
class UserDialogs;
}
namespace tolmek::session {
class ControllerSession;
}
namespace tolmek::files {
class NameDialog;
}
namespace tolmek::editor {
class EditHistory;
class ProgramLines;
}  // namespace tolmek::editor

namespace tolmek::app {

inline constexpr const char* kMsgFullNoNew = TOLMEK_TEXT("Messages", "文件已滿，不能新建指令!");
inline constexpr const char* kMsgFullNoInsert = TOLMEK_TEXT("Messages", "文件已滿，不能插入指令!");
inline constexpr const char* kMsgSelectInsert = TOLMEK_TEXT("Messages", "請先選擇插入指令位置!");
inline constexpr const char* kMsgSingleInsert = TOLMEK_TEXT("Messages", "請選擇单一的插入位置!");
inline constexpr const char* kMsgSelectModify = TOLMEK_TEXT("Messages", "請先選擇要修改的指令!");
inline constexpr const char* kMsgSingleModify = TOLMEK_TEXT("Messages", "請選擇单一的修改指令!");
inline constexpr const char* kMsgRenameEmpty = TOLMEK_TEXT("Messages", "文件名不能為空!");
inline constexpr const char* kMsgRenameExists = TOLMEK_TEXT("Messages", "文件名已存在!");
inline constexpr const char* kAskSaveChanges = TOLMEK_TEXT("Messages", "是否保存文件修改!");

class ProgramEditorPage final : public Page {
  Q_OBJECT
 public:
  explicit ProgramEditorPage(QWidget* parent);
  ~ProgramEditorPage() override;

  // The session: its state, its commands, and its link for the storage
  // units (the program's load and save, the rename check).
  void Attach(session::ControllerSession& session, widgets::UserDialogs& dialogs);
  // The instruction dialog to open (nullptr: none, new, insert and modify
  // change nothing). Not owned.
  void SetInstructionDialog(editor::InstructionDialogOpener* opener) { opener_ = opener; }
  // What "試運行" and the controller's test-run request start.
  void SetTestRunStarter(std::function<void()> start) { testRunStarter_ = std::move(start); }

  // The switch into the editor from a page that did not hold the program,
  // once the editor's duty loaded the controller's current program: listed
  // in full and scrolled so that the run page's first visible line is the
  // first one here.
  void OnShowEditor();
  // Status line "工件座標 X:…" for the axis count.
  void SetStatusPositions(const float* values, int axisCount);
  // Register 497 changed: 0 shows the test-run, reset and stop buttons, any
  // other value hides them; then the listing is drawn again for the
  // current line's highlight.
  void OnRunningChanged(int value);
  int runningValue() const { return runningValue_; }

  // The controller asked for a test run of the selected step (register 809).
  bool testRunScheduled() const { return testRunTimer_.isActive(); }
  void ScheduleTestRun();
  int testRunStarts() const { return testRunStarts_; }

  // The run page's first visible program line, copied every run-screen tick.
  void SetRunListTopLine(int line) { runListTopLine_ = line; }
  int runListTopLine() const { return runListTopLine_; }

  // The listing: in full, or from line k on (after a change in place).
  void FullRefresh();
  void RefreshFrom(int k);

  // The selected lines (ascending), and a move of the selection from one
  // line to another (a line that does not exist stays unselected).
  std::vector<int> SelectedRows() const;
  void MoveSelection(int from, int to);

  editor::ProgramLines* lines() const { return lines_; }
  QLabel* headerLine() const { return header_; }
  QLabel* statusLine() const { return statusLine_; }
  files::NameDialog& renameDialog() const { return *renameDialog_; }
  program::StepClipboard& clipboard() { return clipboard_; }
  QPushButton* browseButton() const { return browse_; }
  QPushButton* ioTestButton() const { return ioTest_; }
  QPushButton* newButton() const { return new_; }
  QPushButton* insertButton() const { return insert_; }
  QPushButton* modifyButton() const { return modify_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* cutButton() const { return cut_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* pasteButton() const { return paste_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* renameButton() const { return rename_; }
  QPushButton* testRunButton() const { return testRun_; }
  QPushButton* resetButton() const { return reset_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* previewButton() const { return preview_; }
  QPushButton* undoButton() const { return undo_; }
  QPushButton* redoButton() const { return redo_; }
  editor::EditHistory& history() const { return *history_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  program::CurrentProgram& program() const { return state_->currentProgram; }
  bool locked() const { return state_->editorLock == 1; }
  void AddLine(int r);
  void Inform(const char* message);
  // True when the program is a file the editor loaded as a valid file;
  // otherwise the operator is told why nothing can be edited.
  bool Editable();
  // SaveCurrentProgram with its failure message; true when it was written.
  bool Write();
  // Write after a change of the program, which the history records (the
  // change is in memory also when the write failed).
  bool Save();
  void UpdateUndoButtons();
  program::StepQuestions Questions();
  void ApplyStepOutcome(const program::StepOutcome& outcome);
  void SelectOnly(int line);
  void StartTestRun();
  // The confirmed record of the instruction dialog; nothing after a cancel
  // or when no dialog is set.
  std::optional<program::InstructionRecord> OpenInstructionDialog(editor::InstructionDialogMode mode, int row,
                                                                  int firstTypePosition);

  void OnNew();
  void OnInsert();
  void OnModify();
  void OnDelete();
  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnRename();
  void OnBrowse();
  void OnReset();
  void OnStop();
  void OnIoTest();
  void OnPreview();
  void OnUndo();
  void OnRedo();
  void UndoOrRedo(bool undo);

  link::ControllerLink* link_ = nullptr;
  link::CommandChannel* commands_ = nullptr;
  SharedState* state_ = nullptr;
  widgets::UserDialogs* dialogs_ = nullptr;
  editor::InstructionDialogOpener* opener_ = nullptr;
  std::function<void()> testRunStarter_;
  program::StepClipboard clipboard_;
  std::unique_ptr<editor::EditHistory> history_;

  QLabel* header_ = nullptr;
  editor::ProgramLines* lines_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* ioTest_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* modify_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* cut_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* paste_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* rename_ = nullptr;
  QPushButton* testRun_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* redo_ = nullptr;
  files::NameDialog* renameDialog_ = nullptr;

  QTimer testRunTimer_;
  int runningValue_ = 0;
  int testRunStarts_ = 0;
  int runListTopLine_ = 0;
};

}  // namespace tolmek::app
