#pragma once
// LimitsHomingPage, tab 1 "限位/復位設置": per axis the software limits and
// their switch, the homing method, the home switch level and the place in
// the homing order.
#include "params/ui/table_page.h"
#include "params/parameter_pages.h"

namespace tolmek::app {

class LimitsHomingPage final : public AxisTablePage {
  Q_OBJECT
 public:
  LimitsHomingPage(params::LimitsHomingForm& form, QWidget* parent);
};

}  // namespace tolmek::app
