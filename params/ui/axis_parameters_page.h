#pragma once
// AxisParametersPage, tab 0 "速度/補償/脉衝設置": per axis the speeds, ramps,
// backlash, pulses per revolution and travel per revolution; the teach
// speeds and the move and pin-wrap reference speeds and ramps.
#include "params/ui/table_page.h"
#include "params/parameter_pages.h"

namespace tolmek::app {

class AxisParametersPage final : public AxisTablePage {
  Q_OBJECT
 public:
  AxisParametersPage(params::AxisParametersForm& form, QWidget* parent);
};

}  // namespace tolmek::app
