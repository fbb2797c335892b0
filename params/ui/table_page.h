#pragma once
// The base of the parameter pages whose controls are those of one table of
// fields (BoundFields): Show and Take for the whole table. AxisTablePage
// adds the per-axis grid of the table at the top of the page.
#include <QWidget>
#include <span>

#include "params/ui/axis_grid.h"
#include "params/ui/bound_fields.h"

namespace tolmek::app {

class TablePage : public QWidget {
  Q_OBJECT
 public:
  TablePage(params::FieldForm& form, QWidget* parent) : QWidget(parent), fields_(form) {}

  void Show() { fields_.Show(); }
  void Take() { fields_.Take(); }
  const BoundFields& fields() const { return fields_; }

 protected:
  BoundFields fields_;
};

class AxisTablePage : public TablePage {
  Q_OBJECT
 public:
  AxisTablePage(params::FieldForm& form, std::span<const params::FieldInfo> table, QWidget* parent)
      : TablePage(form, parent), grid_(new AxisGrid(fields_, table, this)) {}

  void SetAxisCount(int axisCount) { grid_->SetAxisCount(axisCount); }

 protected:
  AxisGrid* grid_;
};

}  // namespace tolmek::app
