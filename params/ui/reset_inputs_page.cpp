/*
 * Builds a grid of check boxes for a run of controller inputs and copies their ticks to and from
 * the form. Ticking a box leaves the form alone; Show overwrites the boxes from the form and Take
 * writes all of them back.
 */
#include "params/ui/reset_inputs_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace tolmek::app {
namespace {

constexpr int kFirstBoxId = 1203;  // input n has 1203 + n
constexpr int kRowsPerColumn = 8;

}  // namespace

ResetInputsPage::ResetInputsPage(params::ResetInputsForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  auto* group = new QGroupBox(tr("復位前需要檢測的IO"), this);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < params::ResetInputsForm::kInputs; ++i) {
    const int input = params::ResetInputsForm::kFirstInput + i;
    auto* box = new QCheckBox(tr("輸入%1").arg(input), group);
    box->setObjectName(QString::number(kFirstBoxId + input));
    // Fills downwards, then to the right: i = 9, input 41, lands in row 1 of column 1 and its
    // object name is 1244.
    grid->addWidget(box, i % kRowsPerColumn, i / kRowsPerColumn);
    boxes_[static_cast<std::size_t>(i)] = box;
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch(1);
}

void ResetInputsPage::Show() {
  for (int i = 0; i < params::ResetInputsForm::kInputs; ++i) {
    boxes_[static_cast<std::size_t>(i)]->setChecked(form_.ticked(params::ResetInputsForm::kFirstInput + i));
  }
}

void ResetInputsPage::Take() {
  for (int i = 0; i < params::ResetInputsForm::kInputs; ++i) {
    form_.setTicked(params::ResetInputsForm::kFirstInput + i, boxes_[static_cast<std::size_t>(i)]->isChecked());
  }
}

}  // namespace tolmek::app
