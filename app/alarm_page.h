#pragma once
// AlarmPage (screen 100). Here: the workpiece coordinates and the teach
// speed selector that the poll keeps in step.
#include "app/page.h"

namespace tolmek::session {
class TeachSpeedDuty;
}

namespace tolmek::app {

class PositionFields;
class TeachSpeedSelector;

class AlarmPage final : public Page {
  Q_OBJECT
 public:
  AlarmPage(session::TeachSpeedDuty& duty, QWidget* parent);

  void SetAxisCount(int axisCount);
  void SetPositions(const float* values, int count);
  // Entry to screen 100: the selector shows the teach speed the duty read.
  void RefreshAlarmPageEntry();

  TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  PositionFields* positions() const { return positions_; }

 private:
  session::TeachSpeedDuty& duty_;
  PositionFields* positions_;
  TeachSpeedSelector* teachSpeed_;
};

}  // namespace tolmek::app
