/*
 * Builds one row per axis, with a label and a control for each per-axis field, and hides the rows
 * beyond the axis count. BoundFields creates the controls and moves their values; this code places
 * them and keeps each row's widgets together. All rows exist from construction on, so the count
 * can change later without rebuilding.
 */
#include "params/ui/axis_grid.h"

#include <QGridLayout>
#include <QLabel>

namespace tolmek::app {
namespace {

constexpr int kRowLabelA = 1138;
constexpr int kRowLabelB = 1139;

}  // namespace

AxisGrid::AxisGrid(BoundFields& fields, std::span<const params::FieldInfo> table, QWidget* parent)
    : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(ToQString(params::kAxisCornerLabel), this), 0, 0);
  int column = 1;
  std::vector<int> columns;
  for (std::size_t f = 0; f < table.size(); ++f) {
    if (!table[f].perAxis) continue;
    // Keeps table indices, as Create() needs them: per-axis fields at 0 and 2 give {0, 2}, and
    // field 2 lands in grid column 2.
    columns.push_back(static_cast<int>(f));
    auto* header = new QLabel(ToQString(table[f].label), this);
    header->setWordWrap(true);
    header->setAlignment(Qt::AlignCenter);
    grid->addWidget(header, 0, column++);
  }
  for (int a = 0; a < params::kAxisRows; ++a) {
    auto* label = new QLabel(ToQString(params::kAxisRowLabels[static_cast<std::size_t>(a)]), this);
    if (a == 4) label->setObjectName(QString::number(kRowLabelA));
    if (a == 5) label->setObjectName(QString::number(kRowLabelB));
    grid->addWidget(label, a + 1, 0);
    rowLabels_[static_cast<std::size_t>(a)] = label;
    auto& row = rows_[static_cast<std::size_t>(a)];
    // The label takes slot 0, so row[1] below is the first control and the table needs at least
    // one per-axis field.
    row.push_back(label);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      QWidget* control = fields.Create(columns[c], a, this);
      grid->addWidget(control, a + 1, static_cast<int>(c) + 1);
      row.push_back(control);
    }
    // The row label names the row's first field.
    label->setBuddy(row[1]);
  }
}

void AxisGrid::SetAxisCount(int axisCount) {
  for (int a = 0; a < params::kAxisRows; ++a) {
    // A count of 5 shows rows 0 to 4.
    const bool shown = a < axisCount;
    for (QWidget* w : rows_[static_cast<std::size_t>(a)]) w->setVisible(shown);
  }
}

}  // namespace tolmek::app
