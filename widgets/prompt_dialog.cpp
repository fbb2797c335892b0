#include "widgets/prompt_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

namespace tolmek::widgets {

PromptDialog::PromptDialog(std::uint16_t& openDialogFlags, std::uint16_t flagBit, QWidget* parent)
    : QDialog(parent), openDialogFlags_(&openDialogFlags), flagBit_(flagBit) {
  setModal(true);
  FitCaption();
}

void PromptDialog::FitCaption() {
  // The title bar draws in the window manager's font; the application font
  // is the best guess of its width here.
  const int caption = QFontMetrics(QApplication::font()).horizontalAdvance(windowTitle());
  setMinimumWidth(qMax(kMinimumWidth, caption + kTitleBarExtra));
}

void PromptDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange) FitCaption();
  QDialog::changeEvent(event);
}

void PromptDialog::Open() {
  if (running_) return;
  running_ = true;
  *openDialogFlags_ |= flagBit_;
  emit opening();
  OnOpening();
  exec();
  running_ = false;
  OnClosed();
}

void PromptDialog::Close(int result) {
  *openDialogFlags_ &= static_cast<std::uint16_t>(~flagBit_);
  // A message the prompt opened over itself (an entry error) goes with it,
  // or it would stay on screen and block the next prompt.
  for (QDialog* child : findChildren<QDialog*>()) {
    if (child->isVisible()) child->reject();
  }
  done(result);
}

void PromptDialog::CloseByPoll() {
  if (IsOpen()) Close(QDialog::Rejected);
}

void PromptDialog::reject() {
  if (IsOpen()) OperatorCancel();
}

}  // namespace tolmek::widgets
