#pragma once
// OtherSettingsPage, tab 4 "其它設置": heads, handwheel, pause mode, lamps,
// homing after reset, the not-in-place time, the detection inputs with their
// active levels, the servo alarms (one serial row or a parallel row per
// axis), the reset during production and the two radii. Which rows show
// follows the layout version, the parallel switch and the reset mode.
#include <QWidget>
#include <array>

#include "params/ui/bound_fields.h"
#include "params/parameter_pages.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tolmek::app {

class OtherSettingsPage final : public QWidget {
  Q_OBJECT
 public:
  OtherSettingsPage(params::OtherSettingsForm& form, QWidget* parent);

  void Show();
  void Take();
  const BoundFields& fields() const { return fields_; }
  QComboBox* serialLevel() const { return serialLevel_; }
  QComboBox* parallelLevel(int axis) const { return parallel_[static_cast<std::size_t>(axis)]; }
  QLabel* parallelLabel(int axis) const { return parallelLabels_[static_cast<std::size_t>(axis)]; }

 private:
  void ApplyRows();

  params::OtherSettingsForm& form_;
  BoundFields fields_;
  QLabel* lowAirLabel_ = nullptr;
  QLabel* inProcessLabel_ = nullptr;
  QLabel* serialLabel_ = nullptr;
  QComboBox* serialLevel_ = nullptr;
  std::array<QLabel*, params::kAxisRows> parallelLabels_{};
  std::array<QComboBox*, params::kAxisRows> parallel_{};
  bool showing_ = false;
};

}  // namespace tolmek::app
