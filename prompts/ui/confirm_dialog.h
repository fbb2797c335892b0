#pragma once
// ConfirmDialog ("產量清零"): the controller's confirmation for clearing the
// production count (mode 0, request 53) or deleting a file (mode 1,
// request 29).
#include <cstdint>

#include "widgets/prompt_dialog.h"

class QLabel;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}

namespace tolmek::app {

class ConfirmDialog final : public widgets::PromptDialog {
  Q_OBJECT
 public:
  static constexpr int kModeProductionClear = 0;
  static constexpr int kModeDeleteFile = 1;

  ConfirmDialog(link::CommandChannel& link, std::uint16_t& openDialogFlags, QWidget* parent);

  void SetQuestion(const QString& question) { question_ = question; }
  void SetMode(int mode) { mode_ = mode; }
  int mode() const { return mode_; }
  // Shows the question in label 1267, under the caption of its mode.
  void RefreshText();

  QLabel* questionLabel() const { return label_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // "確定": command 9 (production clear) or 212 (delete file), then closes.
  void accept() override;

 private:
  void OnOpening() override { RefreshText(); }
  // "取消" and the close box: command 21 or 213, then closes.
  void OperatorCancel() override;

  link::CommandChannel& link_;
  QString question_;
  int mode_ = kModeProductionClear;
  QLabel* label_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace tolmek::app
