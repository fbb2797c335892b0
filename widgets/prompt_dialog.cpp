#include "widgets/prompt_dialog.h"

namespace tolmek::widgets {

PromptDialog::PromptDialog(std::uint16_t& openDialogFlags, std::uint16_t flagBit, QWidget* parent)
    : QDialog(parent), openDialogFlags_(&openDialogFlags), flagBit_(flagBit) {
  setModal(true);
}

void PromptDialog::Open() {
  if (running_) return;
  running_ = true;
  *openDialogFlags_ |= flagBit_;
  OnOpening();
  exec();
  running_ = false;
  OnClosed();
}

void PromptDialog::Close(int result) {
  *openDialogFlags_ &= static_cast<std::uint16_t>(~flagBit_);
  done(result);
}

void PromptDialog::CloseByPoll() {
  if (IsOpen()) Close(QDialog::Rejected);
}

void PromptDialog::reject() {
  if (IsOpen()) OperatorCancel();
}

}  // namespace tolmek::widgets
