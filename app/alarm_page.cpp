/*
 * Stacks the teach speed selector above the workpiece coordinates and forwards axis count and
 * positions to the coordinate fields. The selector is bound to the duty's teach speed in the
 * constructor and redrawn on entry.
 */
#include "app/alarm_page.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QWidget>

#include "app/position_fields.h"
#include "app/session/page_duties.h"
#include "app/teach_speed.h"

namespace tolmek::app {

// The duty is kept by reference and must outlive the page.
AlarmPage::AlarmPage(session::TeachSpeedDuty& duty, QWidget* parent) : Page(parent), duty_(duty) {
  positions_ = new PositionFields(QStringLiteral("工件座標"), "%.3f", this);
  auto* speedRow = new QWidget(this);
  auto* form = new QFormLayout(speedRow);
  teachSpeed_ = new TeachSpeedSelector(speedRow);
  teachSpeed_->Bind(duty_.teachSpeed());
  form->addRow(QStringLiteral("示教速度:"), teachSpeed_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(speedRow, 0, 0, Qt::AlignTop);
  grid->addWidget(positions_, 1, 0, Qt::AlignTop);
  // The empty row and column take the spare space, which keeps both widgets at the top left.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
}

void AlarmPage::SetAxisCount(int axisCount) { positions_->SetAxisCount(axisCount); }

void AlarmPage::SetPositions(const float* values, int count) { positions_->SetValues(values, count); }

void AlarmPage::RefreshAlarmPageEntry() { teachSpeed_->Render(); }

}  // namespace tolmek::app
