#pragma once
// ManualPage (screen 30): moving the machine by hand. The workpiece
// coordinates, the set position with speed and spindle direction, "定位",
// single-axis homing, the teach speed and the jog buttons, "停止" and
// "返回主界面".
#include <array>

#include "widgets/page.h"
#include "manual/manual_control.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::widgets {
class JogPad;
class UserDialogs;
}

namespace tolmek::app {

class PositionFields;
class TeachSpeedSelector;

class ManualPage final : public Page {
  Q_OBJECT
 public:
  ManualPage(manual::ManualDuty& duty, link::CommandChannel& commands, widgets::UserDialogs& dialogs,
             QWidget* parent);

  // A from 5 axes, B at 6: labels, entries, homing and jog buttons.
  void SetAxisCount(int axisCount);
  void SetPositions(const float* values, int count);
  // Entry to screen 30 (the duty has loaded): show what the load read.
  void Enter();
  // After each tick on screen 30.
  void Render();

  TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  PositionFields* positions() const { return positions_; }
  QLineEdit* setpointEntry(int axis) const { return setpoints_[static_cast<std::size_t>(axis)]; }
  QLabel* setpointLabel(int axis) const { return setpointLabels_[static_cast<std::size_t>(axis)]; }
  QLineEdit* speedEntry() const { return speed_; }
  QComboBox* spindleDirection() const { return spindle_; }
  QPushButton* homeButton(int axis) const { return home_[static_cast<std::size_t>(axis)]; }
  QPushButton* positionButton() const { return position_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* backButton() const { return back_; }
  widgets::JogPad* jogPad() const { return jogPad_; }

 public slots:
  // Ends any jog (prompt opening, link change).
  void ReleaseJogs();

 private:
  void PositionMove();

  manual::ManualDuty& duty_;
  link::CommandChannel& commands_;
  widgets::UserDialogs& dialogs_;
  PositionFields* positions_;
  std::array<QLabel*, manual::kAxes> setpointLabels_{};
  std::array<QLineEdit*, manual::kAxes> setpoints_{};
  QLabel* speedLabel_;
  QLineEdit* speed_;
  QComboBox* spindle_;
  std::array<QPushButton*, manual::kAxes> home_{};
  TeachSpeedSelector* teachSpeed_;
  widgets::JogPad* jogPad_;
  QPushButton* position_;
  QPushButton* stop_;
  QPushButton* back_;
};

}  // namespace tolmek::app
