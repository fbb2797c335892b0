#pragma once
// The per-axis grid of the axis and limits pages: the corner label "軸 號",
// one column per per-axis field of the table with its label, one row per
// axis with its row label ("X.左右軸" .. "B.擴展軸"); the A row shows from
// five axes, the B row at six.
#include <QWidget>
#include <array>
#include <vector>

#include "params/ui/bound_fields.h"

class QLabel;

namespace tolmek::app {

class AxisGrid final : public QWidget {
  Q_OBJECT
 public:
  AxisGrid(BoundFields& fields, std::span<const params::FieldInfo> table, QWidget* parent);

  void SetAxisCount(int axisCount);
  QLabel* rowLabel(int axis) const { return rowLabels_[static_cast<std::size_t>(axis)]; }

 private:
  std::array<QLabel*, params::kAxisRows> rowLabels_{};
  std::array<std::vector<QWidget*>, params::kAxisRows> rows_{};
};

}  // namespace tolmek::app
