/*
 * Puts the grid_ inherited from AxisTablePage at the top of the page; the stretch below takes the
 * spare height.
 */
#include "params/ui/limits_homing_page.h"

#include <QVBoxLayout>

namespace tolmek::app {

LimitsHomingPage::LimitsHomingPage(params::LimitsHomingForm& form, QWidget* parent)
    : AxisTablePage(form.form(), params::LimitsHomingFields(), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addStretch(1);
}

}  // namespace tolmek::app
