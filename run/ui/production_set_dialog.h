#pragma once
// ProductionSetDialog: the operator sets the production target, which the
// controller keeps in registers 29 (low word) and 30 (high word).
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

struct SharedState;

inline constexpr std::uint32_t kProductionTargetMax = 100000;

class ProductionSetDialog final : public QDialog {
  Q_OBJECT
 public:
  ProductionSetDialog(link::CommandChannel& link, SharedState& state, widgets::UserDialogs& dialogs,
                      QWidget* parent);

  // Shows the dialog window-modal with the last value entered in this run;
  // an open one is cancelled first. Returns at once: the poll keeps running.
  void Open();

  // The value the field opens with.
  std::uint32_t lastValue() const { return lastValue_; }

  QLineEdit* field() const { return field_; }
  QPushButton* setButton() const { return setButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  void done(int result) override;

 private:
  void OnSet();

  link::CommandChannel& link_;
  SharedState& state_;
  widgets::UserDialogs& dialogs_;
  QLineEdit* field_;
  QPushButton* setButton_;
  QPushButton* cancelButton_;
  std::uint32_t lastValue_ = 0;
};

}  // namespace tolmek::app
