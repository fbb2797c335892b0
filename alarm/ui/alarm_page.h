#pragma once
// AlarmPage (screen 100): the list of active alarms, merged tick by tick in
// coil order, the workpiece coordinates and teach speed, twelve jog buttons
// and "退出報警".
#include "widgets/page.h"

class QPushButton;
class QTreeWidget;

namespace tolmek::alarm {
class AlarmDuty;
}
namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::widgets {
class JogPad;
}

namespace tolmek::app {

class PositionFields;
class TeachSpeedSelector;

class AlarmPage final : public Page {
  Q_OBJECT
 public:
  AlarmPage(alarm::AlarmDuty& duty, link::CommandChannel& commands, QWidget* parent);

  void SetAxisCount(int axisCount);
  void SetPositions(const float* values, int count);
  // Entry to screen 100: the selector shows the teach speed the duty read.
  void RefreshAlarmPageEntry();
  // After a tick on screen 100: the teach speed and the alarm list.
  void Render();

  TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  PositionFields* positions() const { return positions_; }
  QTreeWidget* alarmList() const { return list_; }
  QPushButton* leaveAlarmButton() const { return leave_; }
  widgets::JogPad* jogPad() const { return jogPad_; }

 public slots:
  // Ends any jog (prompt opening, link change).
  void ReleaseJogs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  alarm::AlarmDuty& duty_;
  link::CommandChannel& commands_;
  PositionFields* positions_;
  TeachSpeedSelector* teachSpeed_;
  QTreeWidget* list_;
  QPushButton* leave_;
  widgets::JogPad* jogPad_;
};

}  // namespace tolmek::app
