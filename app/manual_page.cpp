/*
 * Shows the workpiece coordinates beside a teach speed selector and passes the axis values it is
 * handed on to the coordinate fields. The selector is bound to the duty's speed in the
 * constructor, so entry only has to redraw it.
 */
#include "app/manual_page.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>

#include "app/position_fields.h"
#include "app/session/page_duties.h"
#include "app/teach_speed.h"

namespace tolmek::app {

inline constexpr int kManualTimerMs = 200;

ManualPage::ManualPage(session::TeachSpeedDuty& duty, QWidget* parent) : Page(parent), duty_(duty) {
  positions_ = new PositionFields(QStringLiteral("工件座標"), "%.3f", this);
  auto* motion = new QGroupBox(QStringLiteral("運動控制"), this);
  auto* form = new QFormLayout(motion);
  teachSpeed_ = new TeachSpeedSelector(motion);
  teachSpeed_->Bind(duty_.teachSpeed());
  form->addRow(QStringLiteral("示教速度:"), teachSpeed_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(positions_, 0, 0, Qt::AlignTop);
  grid->addWidget(motion, 0, 1, Qt::AlignTop);
  // Row 1 and column 2 are empty and take the spare space.
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(2, 1);
  timer_.setInterval(kManualTimerMs);
}

void ManualPage::SetAxisCount(int axisCount) { positions_->SetAxisCount(axisCount); }

void ManualPage::SetPositions(const float* values, int count) { positions_->SetValues(values, count); }

// Starting a running QTimer restarts it, so entering twice leaves one timer.
void ManualPage::Enter() {
  teachSpeed_->Render();
  timer_.start();
}

}  // namespace tolmek::app
