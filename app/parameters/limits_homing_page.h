#pragma once
// LimitsHomingPage, tab 1 "限位/復位設置": per axis the software limits and
// their switch, the homing method, the home switch level and the place in
// the homing order.
#include <QWidget>

#include "app/parameters/axis_grid.h"
#include "app/parameters/bound_fields.h"
#include "params/parameter_pages.h"

namespace tolmek::app {

class LimitsHomingPage final : public QWidget {
  Q_OBJECT
 public:
  LimitsHomingPage(params::LimitsHomingForm& form, QWidget* parent);

  void SetAxisCount(int axisCount) { grid_->SetAxisCount(axisCount); }
  void Show() { fields_.Show(); }
  void Take() { fields_.Take(); }
  const BoundFields& fields() const { return fields_; }

 private:
  BoundFields fields_;
  AxisGrid* grid_;
};

}  // namespace tolmek::app
