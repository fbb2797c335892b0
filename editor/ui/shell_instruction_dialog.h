#pragma once
// The instruction dialog as an empty shell: it opens with the caption of
// the mode and can only be cancelled, so that the editor's new, insert and
// modify run their whole path up to the dialog.
#include <QDialog>
#include <cstdint>

#include "editor/ui/instruction_dialog_seam.h"

namespace tolmek::editor {

class ShellInstructionDialog final : public InstructionDialogOpener {
 public:
  // openDialogFlags: the shared set of open dialogs (bit 0x0001 while open).
  explicit ShellInstructionDialog(std::uint16_t& openDialogFlags) : flags_(openDialogFlags) {}
  std::optional<program::InstructionRecord> Open(QWidget* parent, InstructionDialogMode mode, int row,
                                                 int firstTypePosition) override;
  void Cancel() override;
  QDialog* dialog() const { return dialog_; }

 private:
  std::uint16_t& flags_;
  QDialog* dialog_ = nullptr;
};

}  // namespace tolmek::editor
