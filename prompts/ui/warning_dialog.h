#pragma once
// WarningDialog ("警告"): a numbered warning of the controller (request 54)
// or the test-run notice (number 30, with "停止"). When its window is gone,
// however it was closed, command 21 is posted unless the number is 30.
#include <cstdint>

#include "link/contract.h"
#include "widgets/prompt_dialog.h"

class QLabel;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}

namespace tolmek::app {

inline constexpr int kWarningTestRun = contract::kWarnTestRunning;

// The text of a warning number; empty for numbers without one.
QString WarningText(int number);

class WarningDialog final : public widgets::PromptDialog {
  Q_OBJECT
 public:
  WarningDialog(link::CommandChannel& link, std::uint16_t& openDialogFlags, QWidget* parent);

  void SetNumber(int number) { number_ = number; }
  int number() const { return number_; }
  // Shows the number's text; "停止" only for number 30.
  void RefreshText();

  QLabel* messageLabel() const { return label_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* stopButton() const { return stop_; }

 private:
  void OnOpening() override { RefreshText(); }
  void OnClosed() override;
  void Stop();

  link::CommandChannel& link_;
  int number_ = 0;
  QLabel* label_;
  QPushButton* ok_;
  QPushButton* stop_;
};

}  // namespace tolmek::app
