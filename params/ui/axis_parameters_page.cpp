/*
 * Arranges the inherited grid_ above two boxes that hold the fields with a single value for all
 * axes. One pass over the table sends each such field to the teach-speed group or to the plain box
 * beside it, by the start of its name. The controls are made through the inherited fields_.
 */
#include "params/ui/axis_parameters_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tolmek::app {

AxisParametersPage::AxisParametersPage(params::AxisParametersForm& form, QWidget* parent)
    : AxisTablePage(form.form(), params::AxisParameterFields(), parent) {
  const auto table = params::AxisParameterFields();

  auto* teach = new QGroupBox(tr("示教速度"), this);
  auto* teachGrid = new QGridLayout(teach);
  auto* steps = new QWidget(this);
  auto* stepGrid = new QGridLayout(steps);
  int teachRow = 0;
  int stepRow = 0;
  for (std::size_t f = 0; f < table.size(); ++f) {
    const params::FieldInfo& info = table[f];
    if (info.perAxis) continue;
    const bool teachSpeed = info.name.starts_with("teachSpeed");
    QWidget* owner = teachSpeed ? static_cast<QWidget*>(teach) : steps;
    QGridLayout* layout = teachSpeed ? teachGrid : stepGrid;
    // A reference, so ++row below advances only the chosen grid's counter and neither grid gets
    // gaps.
    int& row = teachSpeed ? teachRow : stepRow;
    // f counts the skipped per-axis fields too, because Create() takes the index within the whole
    // table.
    QWidget* control = fields_.Create(static_cast<int>(f), 0, owner);
    layout->addWidget(fields_.Label(info.label, control, owner), row, 0);
    layout->addWidget(control, row, 1);
    if (!info.unit.empty()) layout->addWidget(new QLabel(ToQString(info.unit), owner), row, 2);
    ++row;
  }

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(teach);
  bottom->addWidget(steps);
  bottom->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(bottom);
  layout->addStretch(1);
}

}  // namespace tolmek::app
