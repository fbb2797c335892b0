#pragma once
// PasswordDialog: asks the operator for the password the controller wants
// (request 125). The controller checks the number; this dialog only sends it
// (registers 102 low word, 103 high word, then command 22) or reports a
// cancel (command 21). The poll opens, updates and closes it.
#include <cstdint>

#include "widgets/prompt_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::access {

// Bit of the main window's open-dialog set that this dialog owns.
inline constexpr std::uint16_t kPasswordDialogFlag = 0x0010;
inline constexpr std::uint32_t kPasswordMaximum = 99999999;

// The prompt shown for a password kind (register 101).
QString PasswordPrompt(int kind);

class PasswordDialog final : public widgets::PromptDialog {
  Q_OBJECT
 public:
  PasswordDialog(link::CommandChannel& link, widgets::UserDialogs& dialogs, std::uint16_t& openDialogFlags,
                 QWidget* parent = nullptr);

  // Kind and entered value; ResetEntry puts the value back to 0 and the entry
  // shows it again; RefreshPrompt shows the prompt of the current kind.
  void SetKind(std::uint16_t kind) { kind_ = kind; }
  std::uint16_t kind() const { return kind_; }
  void ResetEntry();
  void RefreshPrompt();
  std::uint32_t value() const { return value_; }

  QLineEdit* promptField() const { return prompt_; }
  QLineEdit* entryField() const { return entry_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // "確定": sends the entered number; the dialog stays open when the
  // number is no valid password or the write fails.
  void accept() override;

 private:
  void OnOpening() override;
  void OperatorCancel() override;

  link::CommandChannel& link_;
  widgets::UserDialogs& dialogs_;
  std::uint16_t kind_ = 0;
  std::uint32_t value_ = 0;
  QLineEdit* prompt_;
  QLineEdit* entry_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace tolmek::access
