#pragma once
// InstructionDialog: the modal dialog in which the operator writes one step:
// the type list on the left, the page of the chosen type in the middle, the
// jog panel with the live coordinates and the teach speed on the right.
// "確定" builds the page's record and hands it to the editor, which puts it
// into the program; the dialog itself never writes to the program or the
// controller's flash. The pages and their values live as long as the dialog
// object; every opening resets them first.
#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>

#include "session/teach_speed_sync.h"
#include "editor/dialog/controller_page_host.h"
#include "editor/pages/page_table.h"
#include "editor/ui/instruction_dialog_seam.h"
#include "program/instruction.h"

class QListWidget;
class QGroupBox;

namespace tolmek::session {
class ControllerSession;
}

namespace tolmek::editor {

class JogPanel;

using EditMode = InstructionDialogMode;

class InstructionDialog final : public QDialog, public InstructionDialogOpener {
  Q_OBJECT
 public:
  // The list position to keep from the previous opening.
  static constexpr int kKeepPosition = kLastShownType;
  static constexpr int kTimerMs = 300;

  InstructionDialog(session::ControllerSession& session, widgets::UserDialogs& dialogs, QWidget* parent);
  ~InstructionDialog() override;

  // Cancels an open dialog, prefills the pages, opens the dialog modally and
  // returns the confirmed record, or nothing after a cancel. row: the step
  // to change (Modify) or where the new step goes; position: the type list
  // position to select, kKeepPosition for the one shown last time.
  std::optional<program::InstructionRecord> Open(EditMode mode, int row, int position);
  // The editor's way in (the dialog keeps the parent it was made with).
  std::optional<program::InstructionRecord> Open(QWidget* parent, InstructionDialogMode mode, int row,
                                                 int firstTypePosition) override {
    (void)parent;
    return Open(mode, row, firstTypePosition);
  }
  // Closes an open dialog as cancelled (the screen changed under it).
  void Cancel() override;
  bool isOpen() const { return open_; }

  // The work of the 300 ms timer: live coordinates and the teach speed.
  void Tick();
  // "確定" and "取消".
  void Confirm();

  EditMode mode() const { return mode_; }
  int row() const { return row_; }
  PageSet& pages() { return *pages_; }
  QListWidget* typeList() const { return typeList_; }
  QGroupBox* pageFrame() const { return frame_; }
  JogPanel* jogPanel() const { return jogPanel_; }
  QTimer& timer() { return timer_; }
  const session::TeachSpeedChoice& teachSpeedChoice() const { return teachSpeed_; }
  // The page shown; nullptr when none is.
  InstructionPage* shownPage() const;

  void done(int result) override;

 signals:
  // The dialog window is up and running its modal loop (tests act from here).
  void opened();

 private:
  void Prefill(EditMode mode, int row);
  void Opening();
  void ShowPage(int position);

  session::ControllerSession& session_;
  ControllerPageHost host_;
  QListWidget* typeList_;
  QGroupBox* frame_;
  JogPanel* jogPanel_;
  std::unique_ptr<PageSet> pages_;
  QTimer timer_;
  session::TeachSpeedChoice teachSpeed_;
  EditMode mode_ = EditMode::New;
  int row_ = 0;
  int position_ = 0;
  bool open_ = false;
  std::optional<program::InstructionRecord> result_;
};

}  // namespace tolmek::editor
