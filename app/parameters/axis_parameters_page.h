#pragma once
// AxisParametersPage, tab 0 "速度/補償/脉衝設置": per axis the speeds, ramps,
// backlash, pulses per revolution and travel per revolution; the teach
// speeds and the move and pin-wrap reference speeds and ramps.
#include <QWidget>

#include "app/parameters/axis_grid.h"
#include "app/parameters/bound_fields.h"
#include "params/parameter_pages.h"

namespace tolmek::app {

class AxisParametersPage final : public QWidget {
  Q_OBJECT
 public:
  AxisParametersPage(params::AxisParametersForm& form, QWidget* parent);

  void SetAxisCount(int axisCount) { grid_->SetAxisCount(axisCount); }
  void Show() { fields_.Show(); }
  void Take() { fields_.Take(); }
  const BoundFields& fields() const { return fields_; }

 private:
  BoundFields fields_;
  AxisGrid* grid_;
};

}  // namespace tolmek::app
