/*
 * Builds the parameter tab strip, in which the workpiece zero tab has live content: machine
 * coordinates and a teach speed selector bound to the duty's speed. Axis counts given to the
 * dialog go straight on to that tab, while coordinates are set on the tab itself through
 * workpieceZero().
 */
#include "app/parameter_dialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/position_fields.h"
#include "app/session/page_duties.h"
#include "app/teach_speed.h"

namespace tolmek::app {

WorkpieceZeroPage::WorkpieceZeroPage(session::ParameterScreensDuty& duty, QWidget* parent) : QWidget(parent) {
  machine_ = new PositionFields(QStringLiteral("機械座標"), "%.2f", this);
  auto* speedRow = new QWidget(this);
  auto* form = new QFormLayout(speedRow);
  teachSpeed_ = new TeachSpeedSelector(speedRow);
  teachSpeed_->Bind(duty.teachSpeed());
  form->addRow(QStringLiteral("示教速度:"), teachSpeed_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(machine_, 0, 0, Qt::AlignTop);
  grid->addWidget(speedRow, 0, 1, Qt::AlignTop);
  // The empty row 1 and column 2 absorb the spare space, so the fields keep to the top left.
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(2, 1);
}

void WorkpieceZeroPage::SetAxisCount(int axisCount) { machine_->SetAxisCount(axisCount); }

void WorkpieceZeroPage::SetMachineCoordinates(const float* values, int count) {
  machine_->SetValues(values, count);
}

ParameterDialog::ParameterDialog(session::ParameterScreensDuty& duty, QWidget* parent) : Page(parent) {
  tabs_ = new QTabWidget(this);
  workpieceZero_ = new WorkpieceZeroPage(duty, tabs_);
  // The order of these calls fixes the tab indexes that SelectTab takes: workpiece zero is 2 and
  // the password tab is 5, which kPasswordTab must match. A tab inserted earlier shifts those
  // after it.
  tabs_->addTab(new QWidget(tabs_), QStringLiteral("速度/補償/脉衝設置"));
  tabs_->addTab(new QWidget(tabs_), QStringLiteral("限位/復位設置"));
  tabs_->addTab(workpieceZero_, QStringLiteral("工件零點"));
  tabs_->addTab(new QWidget(tabs_), QStringLiteral("復位條件"));
  tabs_->addTab(new QWidget(tabs_), QStringLiteral("其它設置"));
  tabs_->addTab(new QWidget(tabs_), QStringLiteral("密碼設置"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
}

void ParameterDialog::SetAxisCount(int axisCount) { workpieceZero_->SetAxisCount(axisCount); }

void ParameterDialog::SelectTab(int index) { tabs_->setCurrentIndex(index); }

int ParameterDialog::currentTab() const { return tabs_->currentIndex(); }

}  // namespace tolmek::app
