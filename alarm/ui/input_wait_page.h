#pragma once
// InputWaitPage (screen 12): the input that has not arrived, its name, and
// the held buttons "排除" (take it as present) and "跳過" (skip the step).
#include "widgets/page.h"

class QLabel;
class QLineEdit;

namespace tolmek::alarm {
class InputWaitDuty;
}
namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::widgets {
class HoldButton;
}

namespace tolmek::app {

class InputWaitPage final : public Page {
  Q_OBJECT
 public:
  InputWaitPage(alarm::InputWaitDuty& duty, link::CommandChannel& commands, QWidget* parent);

  // After the entry and after each tick on screen 12: the number and name.
  void Render();

  QLineEdit* numberField() const { return number_; }
  QLabel* nameLabel() const { return name_; }
  widgets::HoldButton* excludeButton() const { return exclude_; }
  widgets::HoldButton* skipButton() const { return skip_; }

 public slots:
  // Ends a hold of either button (prompt opening, link change).
  void ReleaseHolds();

 private:
  void WriteCoils();

  alarm::InputWaitDuty& duty_;
  link::CommandChannel& commands_;
  QLineEdit* number_;
  QLabel* name_;
  widgets::HoldButton* exclude_;
  widgets::HoldButton* skip_;
};

}  // namespace tolmek::app
