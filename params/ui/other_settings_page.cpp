/*
 * Lays out settings in two columns and keeps the visible rows in line with the form's values. Most
 * controls go through fields_, but the serial level list and the parallel level lists are held
 * apart, and Show() and Take() move their values through the form's own accessors. Changing the
 * parallel switch or the reset mode writes the new choice to the form at once, then ApplyRows()
 * asks the form which rows to show. Other edits wait in the controls until Take().
 */
#include "params/ui/other_settings_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tolmek::app {
namespace {

constexpr int kLowAirLabel = 1417;
constexpr int kInProcessLabel = 1436;
constexpr int kSerialLabel = 1375;

// Lists made here are unknown to fields_, so the page must fill and read them itself.
QComboBox* LevelList(QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (std::string_view item : params::kActiveLevelItems) list->addItem(ToQString(item));
  return list;
}

}  // namespace

OtherSettingsPage::OtherSettingsPage(params::OtherSettingsForm& form, QWidget* parent)
    : QWidget(parent), form_(form), fields_(form.form()) {
  // Left column: label, control, unit.
  auto* left = new QWidget(this);
  auto* leftGrid = new QGridLayout(left);
  int row = 0;
  const auto addLeft = [&](std::string_view name) {
    QWidget* control = fields_.Create(name, 0, left);
    const params::FieldInfo& info = form_.form().fields()[static_cast<std::size_t>(form_.form().Find(name))];
    QLabel* label = fields_.Label(info.label, control, left);
    leftGrid->addWidget(label, row, 0);
    leftGrid->addWidget(control, row, 1);
    if (!info.unit.empty()) leftGrid->addWidget(new QLabel(ToQString(info.unit), left), row, 2);
    // row is captured by reference, so each call and the hand-built row below continue the same
    // count.
    ++row;
    return label;
  };
  for (std::string_view name : {"headCount", "handwheelMode", "pauseMode", "statusLamp", "homeAfterReset",
                                "notInPlaceTime", "wireBreakLampPort", "parallelServoAlarm"}) {
    addLeft(name);
  }
  // The reset during production: list and value on one row.
  {
    // Both controls share row 8, after the eight rows 0 to 7 above; the value stands in the unit
    // column.
    QWidget* mode = fields_.Create("inProcessResetMode", 0, left);
    QWidget* value = fields_.Create("inProcessResetValue", 0, left);
    inProcessLabel_ = fields_.Label(TOLMEK_TEXT("tolmek::params", "加工中复位方式"), mode, left);
    inProcessLabel_->setObjectName(QString::number(kInProcessLabel));
    leftGrid->addWidget(inProcessLabel_, row, 0);
    leftGrid->addWidget(mode, row, 1);
    leftGrid->addWidget(value, row, 2);
    ++row;
  }
  addLeft("chamferRadius");
  addLeft("smallCircleRadius");
  // row is now 11, one past the radii in rows 9 and 10; this empty row takes the spare height and
  // keeps the others together at the top.
  leftGrid->setRowStretch(row, 1);

  // Right column: label, port entry, level list.
  auto* right = new QWidget(this);
  auto* rightGrid = new QGridLayout(right);
  row = 0;
  const auto addDetection = [&](std::string_view port, std::string_view level) {
    QWidget* portEntry = fields_.Create(port, 0, right);
    QWidget* levelList = fields_.Create(level, 0, right);
    const params::FieldInfo& info = form_.form().fields()[static_cast<std::size_t>(form_.form().Find(port))];
    // The label is bound to the port entry; the level list has only its accessible name.
    QLabel* label = fields_.Label(info.label, portEntry, right);
    rightGrid->addWidget(label, row, 0);
    rightGrid->addWidget(portEntry, row, 1);
    rightGrid->addWidget(levelList, row, 2);
    ++row;
    return label;
  };
  lowAirLabel_ = addDetection("lowAirPort", "lowAirLevel");
  lowAirLabel_->setObjectName(QString::number(kLowAirLabel));
  addDetection("wireBreakPort", "wireBreakLevel");
  addDetection("reserveKeyPort", "reserveKeyLevel");
  addDetection("tapeDoorPort", "tapeDoorLevel");
  // The serial servo alarm row; the parallel rows take its place when the
  // switch is on.
  {
    QWidget* port = fields_.Create("serialServoAlarmPort", 0, right);
    serialLevel_ = LevelList(right);
    serialLevel_->setObjectName(QString::number(params::kSerialServoLevelControl));
    serialLevel_->setAccessibleName(tr("串行伺服報警有效電平"));
    serialLabel_ = fields_.Label(TOLMEK_TEXT("tolmek::params", "串行伺服報警檢測(端口)"), port, right);
    serialLabel_->setObjectName(QString::number(kSerialLabel));
    // This is row 4, after the detection rows 0 to 3.
    rightGrid->addWidget(serialLabel_, row, 0);
    rightGrid->addWidget(port, row, 1);
    rightGrid->addWidget(serialLevel_, row, 2);
    ++row;
  }
  // One field describes all the parallel lists; its controls array gives each axis its own number.
  const params::FieldInfo& level = params::ServoAlarmLevelField();
  for (int a = 0; a < params::kAxisRows; ++a) {
    auto* list = LevelList(right);
    list->setObjectName(QString::number(level.controls[static_cast<std::size_t>(a)]));
    auto* label = new QLabel(ToQString(params::kParallelServoLabels[static_cast<std::size_t>(a)]), right);
    label->setObjectName(QString::number(params::kParallelServoLabelFirst + a));
    label->setBuddy(list);
    rightGrid->addWidget(label, row, 0);
    // Column 1 stays empty, so these lists line up with the level lists above. The parallel rows
    // start at 5, so a = 2 lands in row 7.
    rightGrid->addWidget(list, row, 2);
    ++row;
    parallel_[static_cast<std::size_t>(a)] = list;
    parallelLabels_[static_cast<std::size_t>(a)] = label;
  }
  rightGrid->setRowStretch(row, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(left);
  layout->addWidget(right);

  // The switch and the reset mode decide which rows show, as soon as the
  // operator picks another item.
  connect(fields_.list("parallelServoAlarm"), &QComboBox::currentIndexChanged, this, [this](int index) {
    // ApplyRows() asks the form and not the list, so the choice must be stored before it runs.
    form_.form().value("parallelServoAlarm").choice = index;
    if (!showing_) ApplyRows();
  });
  connect(fields_.list("inProcessResetMode"), &QComboBox::currentIndexChanged, this, [this](int index) {
    form_.form().value("inProcessResetMode").choice = index;
    if (!showing_) ApplyRows();
  });
}

void OtherSettingsPage::Show() {
  // Filling the lists can fire the two handlers connected in the constructor. The flag keeps them
  // from switching rows while the page is half filled; ApplyRows() then runs once at the end,
  // whether or not an index changed.
  showing_ = true;
  fields_.Show();
  serialLevel_->setCurrentIndex(form_.serialLevel());
  for (int a = 0; a < params::kAxisRows; ++a) parallel_[static_cast<std::size_t>(a)]->setCurrentIndex(form_.parallelLevel(a));
  showing_ = false;
  ApplyRows();
}

// Hidden rows are read too: hiding leaves a control's value in place, so the serial row and the
// parallel rows both go back to the form, whichever is in sight.
void OtherSettingsPage::Take() {
  fields_.Take();
  form_.setSerialLevel(serialLevel_->currentIndex());
  for (int a = 0; a < params::kAxisRows; ++a) form_.setParallelLevel(a, parallel_[static_cast<std::size_t>(a)]->currentIndex());
}

// Only visibility changes here. The layout gives hidden widgets no space, so the remaining rows
// close up although their row numbers stay fixed.
void OtherSettingsPage::ApplyRows() {
  const bool lowAir = form_.lowAirShown();
  lowAirLabel_->setVisible(lowAir);
  fields_.control("lowAirPort")->setVisible(lowAir);
  fields_.control("lowAirLevel")->setVisible(lowAir);

  const bool inProcess = form_.inProcessResetShown();
  inProcessLabel_->setVisible(inProcess);
  fields_.control("inProcessResetMode")->setVisible(inProcess);
  // The value entry has its own condition, so the mode list can show without it.
  fields_.control("inProcessResetValue")->setVisible(form_.inProcessValueShown());

  const bool serial = form_.serialRowShown();
  serialLabel_->setVisible(serial);
  fields_.control("serialServoAlarmPort")->setVisible(serial);
  serialLevel_->setVisible(serial);
  for (int a = 0; a < params::kAxisRows; ++a) {
    const bool shown = form_.parallelRowShown(a);
    parallelLabels_[static_cast<std::size_t>(a)]->setVisible(shown);
    parallel_[static_cast<std::size_t>(a)]->setVisible(shown);
  }
}

}  // namespace tolmek::app
