/*
 * Runs a modal dialog that offers nothing but a cancel button and so never yields an instruction.
 * Open blocks in exec() while dialog_ and the shared flag bit mark the dialog as open; Cancel can
 * end it during that time through dialog_.
 */
#include "editor/ui/shell_instruction_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shared_state.h"

namespace tolmek::editor {

using app::kDialogInstruction;

std::optional<program::InstructionRecord> ShellInstructionDialog::Open(QWidget* parent, InstructionDialogMode mode,
                                                                       int row, int firstTypePosition) {
  (void)firstTypePosition;
  if (dialog_ != nullptr) Cancel();
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("指令編輯"));
  auto* layout = new QVBoxLayout(&dialog);
  const char* what = mode == InstructionDialogMode::New      ? "新建指令"
                     : mode == InstructionDialogMode::Insert ? "插入指令"
                                                             : "修改指令";
  // The caption counts rows from 1 and pads to three digits: row 4 shows as 005.
  layout->addWidget(new QLabel(QStringLiteral("%1 %2").arg(QString::fromUtf8(what)).arg(row + 1, 3, 10, QLatin1Char('0')),
                               &dialog));
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // The pointer refers to a local object, so it is set only around exec() and cleared before Open
  // returns.
  dialog_ = &dialog;
  flags_ |= kDialogInstruction;
  dialog.exec();
  // Clears this dialog's bit alone; the other bits belong to other dialogs. The cast is there
  // because ~ works on a promoted int.
  flags_ &= static_cast<std::uint16_t>(~kDialogInstruction);
  dialog_ = nullptr;
  return std::nullopt;
}

void ShellInstructionDialog::Cancel() {
  if (dialog_ != nullptr) dialog_->reject();
}

}  // namespace tolmek::editor
