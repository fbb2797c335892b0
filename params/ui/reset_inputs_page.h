#pragma once
// ResetInputsPage, tab 3 "復位條件": the inputs 32 to 63 the controller must
// find in place before a reset, as 32 check boxes in four columns of eight.
#include <QWidget>
#include <array>

#include "params/parameter_pages.h"

class QCheckBox;

namespace tolmek::app {

class ResetInputsPage final : public QWidget {
  Q_OBJECT
 public:
  ResetInputsPage(params::ResetInputsForm& form, QWidget* parent);

  void Show();
  void Take();
  // Input 32 .. 63.
  QCheckBox* box(int input) const { return boxes_[static_cast<std::size_t>(input - params::ResetInputsForm::kFirstInput)]; }

 private:
  params::ResetInputsForm& form_;
  std::array<QCheckBox*, params::ResetInputsForm::kInputs> boxes_{};
};

}  // namespace tolmek::app
