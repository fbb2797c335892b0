/*
 * Creates the page's two widgets once and passes later updates straight on to them, keeping no
 * copy of the values.
 */
#include "app/run_page.h"

#include <QGridLayout>
#include <QLabel>

#include "app/position_fields.h"

namespace tolmek::app {

RunPage::RunPage(QWidget* parent) : Page(parent) {
  positions_ = new PositionFields(QStringLiteral("工件座標"), "%.3f", this);
  controllerText_ = new QLabel(this);
  controllerText_->setObjectName(QStringLiteral("1435"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(positions_, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(controllerText_, 0, 1, Qt::AlignTop | Qt::AlignRight);
  // Column 1 and the empty row 1 take up all spare space, which holds the fields in the top left
  // corner and the text in the top right.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

void RunPage::SetAxisCount(int axisCount) { positions_->SetAxisCount(axisCount); }

void RunPage::SetPositions(const float* values, int count) { positions_->SetValues(values, count); }

void RunPage::SetControllerText(const QString& text) { controllerText_->setText(text); }

}  // namespace tolmek::app
