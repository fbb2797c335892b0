#pragma once
// ParameterDialog: the tabbed parameter screens (13 to 21 and 25). Here: the
// tab strip and the workpiece zero page's machine coordinates and teach
// speed selector, which the poll keeps current.
#include "app/page.h"

class QTabWidget;

namespace tolmek::session {
class ParameterScreensDuty;
}

namespace tolmek::app {

class PositionFields;
class TeachSpeedSelector;

// The third tab: workpiece zero. The poll fills its "機械座標" fields.
class WorkpieceZeroPage final : public QWidget {
  Q_OBJECT
 public:
  WorkpieceZeroPage(session::ParameterScreensDuty& duty, QWidget* parent);
  void SetAxisCount(int axisCount);
  void SetMachineCoordinates(const float* values, int count);
  TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  PositionFields* machineCoordinates() const { return machine_; }

 private:
  PositionFields* machine_;
  TeachSpeedSelector* teachSpeed_;
};

class ParameterDialog final : public Page {
  Q_OBJECT
 public:
  static constexpr int kPasswordTab = 5;

  ParameterDialog(session::ParameterScreensDuty& duty, QWidget* parent);

  void SetAxisCount(int axisCount);
  void SelectTab(int index);
  int currentTab() const;
  WorkpieceZeroPage* workpieceZero() const { return workpieceZero_; }

 private:
  QTabWidget* tabs_;
  WorkpieceZeroPage* workpieceZero_;
};

}  // namespace tolmek::app
