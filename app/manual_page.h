#pragma once
// ManualPage: jogging and positioning by hand (screen 30). Here: the
// workpiece coordinates, the teach speed selector and the page's 200 ms timer.
#include <QTimer>

#include "app/page.h"

namespace tolmek::session {
class TeachSpeedDuty;
}

namespace tolmek::app {

class PositionFields;
class TeachSpeedSelector;

class ManualPage final : public Page {
  Q_OBJECT
 public:
  ManualPage(session::TeachSpeedDuty& duty, QWidget* parent);

  void SetAxisCount(int axisCount);
  void SetPositions(const float* values, int count);
  // Entry to screen 30 (the duty has read what it loads): show it, start the page timer.
  void Enter();

  TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  PositionFields* positions() const { return positions_; }
  QTimer& timer() { return timer_; }

 private:
  session::TeachSpeedDuty& duty_;
  PositionFields* positions_;
  TeachSpeedSelector* teachSpeed_;
  QTimer timer_;
};

}  // namespace tolmek::app
