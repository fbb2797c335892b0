/*
 * Lays out the teach speed selector, the jog pad and six read-only coordinate rows. The
 * constructor builds all six rows once; SetAxisCount only shows or hides them, and ShowPositions
 * fills hidden rows as well, so a row that reappears already has its text.
 */
#include "editor/dialog/jog_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "widgets/teach_speed.h"
#include "text/format.h"
#include "session/positions.h"

namespace tolmek::editor {
namespace {

constexpr int kAxisU = contract::kIndexU;
constexpr int kFirstField = 1011;
constexpr int kFirstJogButton = 1024;  // left X; right X is 1025, left Y 1026 ..

}  // namespace

JogPanel::JogPanel(widgets::BitWriter writer, QWidget* parent) : QGroupBox(tr("運動控制"), parent) {
  auto* grid = new QGridLayout(this);
  auto* speedLabel = new QLabel(tr("示教速度:"), this);
  teachSpeed_ = new app::TeachSpeedSelector(this);
  speedLabel->setBuddy(teachSpeed_);
  grid->addWidget(speedLabel, 0, 0);
  grid->addWidget(teachSpeed_, 0, 1, 1, 2);

  pad_ = new widgets::JogPad(std::move(writer), this);
  for (int axis = 0; axis < 6; ++axis) {
    // Each axis takes two consecutive names: axis 5 gets 1034 for left and 1035 for right.
    pad_->button(axis, widgets::JogArrow::Left)->setObjectName(QString::number(kFirstJogButton + 2 * axis));
    pad_->button(axis, widgets::JogArrow::Right)->setObjectName(QString::number(kFirstJogButton + 2 * axis + 1));
  }
  grid->addWidget(pad_, 1, 0, 1, 3);

  grid->addWidget(new QLabel(tr("工件座標"), this), 2, 0, 1, 3);
  for (int axis = 0; axis < 6; ++axis) {
    const QString letter = widgets::AxisLetter(axis);
    auto* label = new QLabel(letter + QStringLiteral(":"), this);
    auto* field = new QLineEdit(this);
    field->setReadOnly(true);
    field->setObjectName(QString::number(kFirstField + axis));
    field->setAccessibleName(tr("工件座標 ") + letter);
    label->setBuddy(field);
    // U is the one axis shown in degrees; the others are lengths.
    auto* unit = new QLabel(axis == kAxisU ? QStringLiteral("°") : QStringLiteral("mm"), this);
    if (axis == 4) unit->setObjectName(QStringLiteral("1047"));
    if (axis == 5) unit->setObjectName(QStringLiteral("1048"));
    // Grid rows 0 to 2 hold the speed, the pad and the heading, so axis 5 lands on row 8 and row 9
    // takes the spare height.
    grid->addWidget(label, 3 + axis, 0);
    grid->addWidget(field, 3 + axis, 1);
    grid->addWidget(unit, 3 + axis, 2);
    fields_[static_cast<std::size_t>(axis)] = field;
    units_[static_cast<std::size_t>(axis)] = unit;
  }
  grid->setRowStretch(9, 1);
}

void JogPanel::SetAxisCount(int axisCount) {
  pad_->SetAxisCount(axisCount);
  // The rows before A are not touched and stay visible for every axis count.
  for (int axis = contract::kIndexA; axis < contract::kAxisSlots; ++axis) {
    const bool shown = contract::AxisPresent(axis, axisCount);
    const auto a = static_cast<std::size_t>(axis);
    fields_[a]->setVisible(shown);
    units_[a]->setVisible(shown);
    // The labels are not kept in a member, so they are found by grid cell; the 3 + axis here must
    // match the row used in the constructor.
    if (QWidget* label = qobject_cast<QGridLayout*>(layout())->itemAtPosition(3 + axis, 0)->widget())
      label->setVisible(shown);
  }
}

void JogPanel::ShowPositions(const std::array<float, 6>& positions) {
  for (int axis = 0; axis < 6; ++axis) {
    const auto a = static_cast<std::size_t>(axis);
    // The number format is chosen by axis, so positions must be in the same axis order as the
    // rows.
    fields_[a]->setText(QString::fromStdString(text::FormatNumber(app::PositionFormat(axis), positions[a])));
  }
}

}  // namespace tolmek::editor
