/*
 * Builds the limits and homing grid over fields_, which is bound to the form first, and stacks it
 * above a stretch.
 */
#include "app/parameters/limits_homing_page.h"

#include <QVBoxLayout>

namespace tolmek::app {

LimitsHomingPage::LimitsHomingPage(params::LimitsHomingForm& form, QWidget* parent)
    : QWidget(parent), fields_(form.form()) {
  grid_ = new AxisGrid(fields_, params::LimitsHomingFields(), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addStretch(1);
}

}  // namespace tolmek::app
