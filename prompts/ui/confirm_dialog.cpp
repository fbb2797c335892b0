#include "prompts/ui/confirm_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "session/shared_state.h"
#include "link/contract.h"
#include "link/command_channel.h"

namespace tolmek::app {

ConfirmDialog::ConfirmDialog(link::CommandChannel& link, std::uint16_t& openDialogFlags, QWidget* parent)
    : PromptDialog(openDialogFlags, kDialogConfirm, parent), link_(link) {
  setWindowTitle(tr("產量清零"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("1267"));
  ok_ = new QPushButton(tr("確定"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("取消"), this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(label_, 0, 0, 1, 2);
  grid->addWidget(ok_, 1, 0);
  grid->addWidget(cancel_, 1, 1);
  connect(ok_, &QPushButton::clicked, this, &ConfirmDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &ConfirmDialog::reject);
}

void ConfirmDialog::RefreshText() {
  // One caption for both questions, as the controller's dialog has it; a
  // translation says what the question is about.
  setWindowTitle(mode_ == kModeDeleteFile ? tr("產量清零", "caption of the delete-file question") : tr("產量清零"));
  label_->setText(question_);
}

void ConfirmDialog::accept() {
  // Once the dialog is closed, a further accept does nothing, so one confirmation cannot post its
  // command twice.
  if (!IsOpen()) return;
  // Only kModeDeleteFile selects the delete command; any other mode value clears the production
  // count.
  link_.PostCommand(mode_ == kModeDeleteFile ? contract::kCmdDeleteConfirmOk : contract::kCmdClearProduction);
  Close(QDialog::Accepted);
}

void ConfirmDialog::OperatorCancel() {
  link_.PostCommand(mode_ == kModeDeleteFile ? contract::kCmdDeleteConfirmCancel : contract::kCmdDismiss);
  Close(QDialog::Rejected);
}

}  // namespace tolmek::app
