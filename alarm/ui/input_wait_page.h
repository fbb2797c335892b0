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
class ReleaseRetry;
}

namespace tolmek::app {

class InputWaitPage final : public Page {
  Q_OBJECT
 public:
  InputWaitPage(alarm::InputWaitDuty& duty, link::CommandChannel& commands, QWidget* parent);
  // A hold still on is released while the page can still write.
  ~InputWaitPage() override;

  // After the entry and after each tick on screen 12: the number and name.
  void Render();

  QLineEdit* numberField() const { return number_; }
  QLabel* nameLabel() const { return name_; }
  widgets::HoldButton* excludeButton() const { return exclude_; }
  widgets::HoldButton* skipButton() const { return skip_; }
  // A release of the coils that failed and is being written again.
  bool releasePending() const;

 public slots:
  // Ends a hold of either button (prompt opening, link change; leaving the
  // page ends it as the buttons hide).
  void ReleaseHolds();

 private:
  void WriteCoils();

  alarm::InputWaitDuty& duty_;
  link::CommandChannel& commands_;
  QLineEdit* number_;
  QLabel* name_;
  widgets::HoldButton* exclude_;
  widgets::HoldButton* skip_;
  widgets::ReleaseRetry* release_;
};

}  // namespace tolmek::app
