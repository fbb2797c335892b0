#pragma once
// PromptDialog: a modal prompt that the poll opens from inside a tick and
// may update or close from the ticks that run nested in its event loop.
// - Open() runs it modally and returns when its window is gone; while it
//   runs, a second Open() returns at once, so nested ticks never stack a
//   second copy of the same prompt.
// - Its bit in the main window's open-dialog set is set while it is open
//   and cleared as soon as it ends.
// - CloseByPoll() ends it as a cancel without the operator's cancel action.
// - It is never narrower than its caption needs (with room for the title
//   bar's buttons), however short its text: a prompt that shrank to a short
//   message would cut its caption off.
#include <QDialog>
#include <cstdint>

namespace tolmek::widgets {

class PromptDialog : public QDialog {
  Q_OBJECT
 public:
  PromptDialog(std::uint16_t& openDialogFlags, std::uint16_t flagBit, QWidget* parent);

  void Open();
  void CloseByPoll();
  bool IsOpen() const { return (*openDialogFlags_ & flagBit_) != 0; }
  bool IsRunning() const { return running_; }

  // The close box and Escape: the operator's cancel.
  void reject() final;

  // The least width of any prompt, and what the caption needs beyond its
  // text for the title bar's icon and buttons.
  static constexpr int kMinimumWidth = 280;
  static constexpr int kTitleBarExtra = 140;

 signals:
  // The prompt is about to run: whatever the operator held (a jog button)
  // must let go now.
  void opening();

 protected:
  // Ends the dialog: clears the open bit, then leaves the modal loop.
  void Close(int result);
  virtual void OnOpening() {}
  // After the modal loop returned (the window is gone), however it closed.
  virtual void OnClosed() {}
  // The operator cancelled; the default just closes.
  virtual void OperatorCancel() { Close(QDialog::Rejected); }
  void changeEvent(QEvent* event) override;

 private:
  std::uint16_t* openDialogFlags_;
  std::uint16_t flagBit_;
  bool running_ = false;

  void FitCaption();
};

}  // namespace tolmek::widgets
