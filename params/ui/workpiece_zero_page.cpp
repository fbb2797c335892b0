/*
 * Lets the operator edit the workpiece zero of each axis, copy the machine coordinates into it,
 * jog the machine and drive it to the zero. Show and Take carry the zero entries between form and
 * controls, while Render refreshes the coordinates and the teach speed from the duty and leaves
 * the zero entries alone. Edits of U are checked as they happen and fall back to the last accepted
 * text. The motion buttons act through the command channel.
 */
#include "params/ui/workpiece_zero_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/ui/bound_fields.h"
#include "widgets/position_fields.h"
#include "session/page_duties.h"
#include "widgets/teach_speed.h"
#include "link/command_channel.h"
#include "link/contract.h"
#include "params/parameter_screens.h"
#include "text/captions.h"
#include "widgets/jog_button.h"
#include "widgets/loaded_number.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

constexpr int kFirstZeroEntry = 1199;  // 1199 X .. 1204 B
constexpr int kZeroLabelA = 1045;
constexpr int kZeroLabelB = 1046;
constexpr int kTakeButton = 1205;
constexpr int kPositionButton = 1049;
constexpr int kStopButton = 1050;
constexpr int kResetButton = 1037;

QPushButton* Button(const QString& text, int id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  return button;
}

}  // namespace

WorkpieceZeroPage::WorkpieceZeroPage(params::WorkpieceZeroForm& form, session::ParameterScreensDuty& duty,
                                     link::CommandChannel& commands, widgets::UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), form_(form), duty_(duty), commands_(commands), dialogs_(dialogs) {
  auto* zeroGroup = new QGroupBox(tr("工件零點"), this);
  zeroGroup_ = zeroGroup;
  auto* zeroGrid = new QGridLayout(zeroGroup);
  // Entries and labels are made for all six rows whatever the machine has; SetAxisCount later
  // hides the ones not needed. Row 0 gets object name 1199, row 5 gets 1204.
  for (int a = 0; a < params::kAxisRows; ++a) {
    auto* entry = new QLineEdit(zeroGroup);
    entry->setObjectName(QString::number(kFirstZeroEntry + a));
    auto* label = new QLabel(ToQString(params::WorkpieceZeroForm::kZeroLabels[static_cast<std::size_t>(a)]), zeroGroup);
    label->setBuddy(entry);
    entry->setAccessibleName(tr("工件零點 ") + label->text());
    if (a == 4) label->setObjectName(QString::number(kZeroLabelA));
    if (a == 5) label->setObjectName(QString::number(kZeroLabelB));
    zeroGrid->addWidget(label, a, 0);
    zeroGrid->addWidget(entry, a, 1);
    zero_[static_cast<std::size_t>(a)] = entry;
    zeroLabels_[static_cast<std::size_t>(a)] = label;
  }
  // textChanged fires for setText() as well as for typing, so copied coordinates are checked too.
  // It is also why settingU_ has to cover the page's own writes.
  connect(zero_[params::kAxisU], &QLineEdit::textChanged, this, [this] { CheckU(); });

  auto* machineColumn = new QWidget(this);
  auto* machineLayout = new QVBoxLayout(machineColumn);
  machineLayout->setContentsMargins(0, 0, 0, 0);
  machine_ = new PositionFields(tr("機械座標"), "%.2f", machineColumn);
  take_ = Button(tr("載入"), kTakeButton, machine_);
  machine_->layout()->addWidget(take_);
  machineLayout->addWidget(machine_);
  connect(take_, &QPushButton::clicked, this, &WorkpieceZeroPage::TakeCoordinates);

  auto* motion = new QGroupBox(tr("運動控制"), this);
  auto* motionLayout = new QVBoxLayout(motion);
  // The pad knows only addresses and on or off; the lambda turns the link status into the success
  // flag it expects. It holds the channel by reference, so the channel must outlive the pad.
  jogPad_ = new widgets::JogPad([&commands](std::uint32_t address, bool on) { return commands.SetBit(address, on) == link::kOk; },
                                motion);
  motionLayout->addWidget(jogPad_);
  auto* speedRow = new QHBoxLayout;
  teachSpeed_ = new TeachSpeedSelector(motion);
  teachSpeed_->Bind(duty.teachSpeed());
  auto* speedLabel = new QLabel(tr("示教速度:"), motion);
  speedLabel->setBuddy(teachSpeed_);
  speedRow->addWidget(speedLabel);
  speedRow->addWidget(teachSpeed_);
  motionLayout->addLayout(speedRow);

  position_ = Button(tr("定位"), kPositionButton, this);
  stop_ = Button(tr("停止"), kStopButton, this);
  reset_ = Button(tr("復位"), kResetButton, this);
  connect(position_, &QPushButton::clicked, this, &WorkpieceZeroPage::MoveToZero);
  connect(stop_, &QPushButton::clicked, this, [this] { commands_.PostCommand(contract::kCmdStop); });
  connect(reset_, &QPushButton::clicked, this, [this] { commands_.PostCommand(contract::kCmdReset); });

  auto* top = new QHBoxLayout;
  top->addWidget(zeroGroup, 0, Qt::AlignTop);
  top->addWidget(machineColumn, 0, Qt::AlignTop);
  top->addWidget(motion, 0, Qt::AlignTop);
  top->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(position_);
  buttons->addWidget(stop_);
  buttons->addWidget(reset_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->addStretch(1);
}

// The count is kept for Render, which passes it on with the coordinates, so it has to be set
// before coordinates are shown.
void WorkpieceZeroPage::SetAxisCount(int axisCount) {
  axisCount_ = axisCount;
  machine_->SetAxisCount(axisCount);
  jogPad_->SetAxisCount(axisCount);
  // The first four rows always show. With five axes row 4 (A) shows and row 5 (B) is hidden; a
  // hidden entry keeps its text and is still read by Take.
  for (int a = 4; a < params::kAxisRows; ++a) {
    const bool shown = a < axisCount;
    zeroLabels_[static_cast<std::size_t>(a)]->setVisible(shown);
    zero_[static_cast<std::size_t>(a)]->setVisible(shown);
  }
}

void WorkpieceZeroPage::Show() {
  // Filling the entries must not raise the U message, so CheckU is held off until the loop is
  // done.
  settingU_ = true;
  for (int a = 0; a < params::kAxisRows; ++a) {
    QLineEdit* entry = zero_[static_cast<std::size_t>(a)];
    const QString text = QString::fromStdString(form_.zero(a));
    if (const std::optional<float> loaded = form_.loaded(a)) {
      widgets::ShowLoadedNumber(entry, text, *loaded);
    } else {
      entry->setText(text);
    }
  }
  // The loaded text becomes the one to return to; without this a first refused edit would bring
  // back the U of an earlier load.
  uAccepted_ = zero_[params::kAxisU]->text();
  settingU_ = false;
}

// Works on texts only and checks nothing; the checks follow in MoveToZero and in the save.
void WorkpieceZeroPage::Take() {
  for (int a = 0; a < params::kAxisRows; ++a) {
    const QLineEdit* entry = zero_[static_cast<std::size_t>(a)];
    form_.zero(a) = entry->text().toStdString();
    form_.setUnchanged(a, widgets::UnchangedNumber(entry));
  }
}

void WorkpieceZeroPage::Render() {
  teachSpeed_->Render();
  // Until the duty has read coordinates the fields keep what they show, rather than displaying
  // values that were never read.
  if (duty_.machineCoordinatesRead()) {
    SetMachineCoordinates(duty_.machineCoordinates().data(), axisCount_);
  }
}

void WorkpieceZeroPage::SetMachineCoordinates(const float* values, int count) {
  form_.SetCoordinates(values, count);
  // The second bound keeps a count above the number of rows from running past the fields. The
  // texts come from the form, which holds the same coordinates for its own use.
  for (int a = 0; a < count && a < params::kAxisRows; ++a) {
    machine_->field(a)->setText(QString::fromStdString(form_.coordinate(a)));
  }
}

// Setting U goes through CheckU like typing: a machine U of -5 raises the message and the former U
// returns, while the other axes still take their coordinates.
void WorkpieceZeroPage::TakeCoordinates() {
  // The coordinates are the new zero, also where one shows the text that
  // the entry was loaded with: the entries forget their loaded floats.
  widgets::ForgetLoadedNumbers(zeroGroup_);
  // The texts as they stand, so U keeps its one decimal.
  for (int a = 0; a < params::kAxisRows; ++a) zero_[static_cast<std::size_t>(a)]->setText(machine_->field(a)->text());
}

// Runs on every change, so a wrong digit is undone at once. With 40 accepted, one more 0 makes
// 400, which is refused, and the entry goes back to 40.
void WorkpieceZeroPage::CheckU() {
  if (settingU_) return;
  QLineEdit* u = zero_[params::kAxisU];
  if (params::UWorkpieceZeroInRange(u->text().toStdString())) {
    uAccepted_ = u->text();
    return;
  }
  dialogs_.Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), ToQString(params::kUZeroEntryMessage));
  // Putting the old text back emits textChanged again; the flag stops that nested call from
  // checking, and perhaps reporting, a second time.
  settingU_ = true;
  u->setText(uAccepted_);
  settingU_ = false;
}

// Take comes first so that the machine goes to the values on screen, saved or not. If
// CheckPositioning returns a message, it is shown and nothing is sent to the controller.
void WorkpieceZeroPage::MoveToZero() {
  Take();
  if (const std::optional<std::string> refused = form_.CheckPositioning()) {
    dialogs_.Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QString::fromStdString(*refused));
    return;
  }
  params::MoveToWorkpieceZero(commands_, form_);
}

}  // namespace tolmek::app
