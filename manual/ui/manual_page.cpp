/*
 * Builds the manual page and connects its widgets to the duty and the command channel. Values come
 * in through the duty: its entry has to load the setpoints before Enter here copies them into the
 * entries. They go out through PositionMove, which checks the typed numbers, parses them and sends
 * the move, while the homing, stop, back and jog controls act on the command channel directly.
 * SetAxisCount fits the rows to the machine, and Render refreshes the teach speed alone.
 */
#include "manual/ui/manual_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/position_fields.h"
#include "widgets/teach_speed.h"
#include "link/command_channel.h"
#include "link/contract.h"
#include "manual/manual_control.h"
#include "text/captions.h"
#include "widgets/jog_button.h"
#include "widgets/number_check.h"
#include "widgets/user_dialogs.h"
#include "widgets/typing_limit.h"

namespace tolmek::app {
namespace {

// Indexed by axis, like kHomeTexts; the order must match that of ManualSetpoints::positions.
constexpr const char* kSetpointLabels[manual::kAxes] = {"X(mm):", "Y(mm):", "Z(mm):", "U(°):", "A(mm):", "B(mm):"};
// The macro only marks the texts for translation. The constructor looks them up with tr(), so the
// context named here must stay that of the class.
constexpr const char* kHomeTexts[manual::kAxes] = {
    QT_TRANSLATE_NOOP("tolmek::app::ManualPage", "X軸復位"), QT_TRANSLATE_NOOP("tolmek::app::ManualPage", "Y軸復位"),
    QT_TRANSLATE_NOOP("tolmek::app::ManualPage", "Z軸復位"), QT_TRANSLATE_NOOP("tolmek::app::ManualPage", "U軸復位"),
    QT_TRANSLATE_NOOP("tolmek::app::ManualPage", "A軸復位"), QT_TRANSLATE_NOOP("tolmek::app::ManualPage", "B軸復位")};
// First object names of two consecutive series: the entries take 1017 to 1022 and the homing
// buttons 1039 to 1044, by axis.
constexpr int kFirstSetpoint = 1017;
constexpr int kFirstHome = 1039;
constexpr int kLinearEntryChars = 7;
constexpr int kUEntryChars = 5;


}  // namespace

ManualPage::ManualPage(manual::ManualDuty& duty, link::CommandChannel& commands, widgets::UserDialogs& dialogs,
                       QWidget* parent)
    : Page(parent), duty_(duty), commands_(commands), dialogs_(dialogs) {
  positions_ = new PositionFields(tr("工件座標"), "%.3f", this);

  auto* setGroup = new QGroupBox(tr("設定位置"), this);
  auto* setGrid = new QGridLayout(setGroup);
  for (int axis = 0; axis < manual::kAxes; ++axis) {
    auto* label = new QLabel(QString::fromUtf8(kSetpointLabels[axis]), setGroup);
    auto* entry = new QLineEdit(setGroup);
    entry->setObjectName(QString::number(kFirstSetpoint + axis));
    widgets::LimitTyping(entry, axis == contract::kIndexU ? kUEntryChars : kLinearEntryChars);
    label->setBuddy(entry);
    // Of the axis labels, just the last two get an object name.
    if (axis == 4) label->setObjectName(QStringLiteral("1045"));
    if (axis == 5) label->setObjectName(QStringLiteral("1046"));
    auto* home = new QPushButton(tr(kHomeTexts[axis]), setGroup);
    home->setObjectName(QString::number(kFirstHome + axis));
    // axis is captured by value, since the loop variable is gone by the time of a click.
    connect(home, &QPushButton::clicked, this, [this, axis] { manual::HomeAxis(commands_, axis); });
    setGrid->addWidget(label, axis, 0);
    setGrid->addWidget(entry, axis, 1);
    setGrid->addWidget(home, axis, 2);
    setpointLabels_[static_cast<std::size_t>(axis)] = label;
    setpoints_[static_cast<std::size_t>(axis)] = entry;
    home_[static_cast<std::size_t>(axis)] = home;
  }
  speedLabel_ = new QLabel(tr("速度(%):"), setGroup);
  speed_ = new QLineEdit(setGroup);
  speed_->setObjectName(QStringLiteral("1037"));
  speedLabel_->setBuddy(speed_);
  auto* spindleLabel = new QLabel(tr("主軸方向:"), setGroup);
  spindle_ = new QComboBox(setGroup);
  spindle_->setObjectName(QStringLiteral("1038"));
  // The order must match manual::SpindleItem: Enter sets the item number as the index, and
  // PositionMove sends the index back as the item.
  spindle_->addItems({tr("不參與"), tr("逆時針"), tr("順時針")});
  spindleLabel->setBuddy(spindle_);
  // Rows 0 to 5 hold the axes, so the speed and the spindle direction follow in 6 and 7; another
  // axis would need these rows moved.
  setGrid->addWidget(speedLabel_, 6, 0);
  setGrid->addWidget(speed_, 6, 1);
  setGrid->addWidget(spindleLabel, 7, 0);
  setGrid->addWidget(spindle_, 7, 1);

  auto* motion = new QGroupBox(tr("運動控制"), this);
  auto* motionLayout = new QVBoxLayout(motion);
  auto* speedRow = new QHBoxLayout;
  auto* teachLabel = new QLabel(tr("示教速度:"), motion);
  teachSpeed_ = new TeachSpeedSelector(motion);
  // The selector works on the duty's own teach speed, so what the duty reads on entry and on each
  // tick appears at the next Render.
  teachSpeed_->Bind(duty_.teachSpeed());
  teachLabel->setBuddy(teachSpeed_);
  speedRow->addWidget(teachLabel);
  speedRow->addWidget(teachSpeed_);
  speedRow->addStretch(1);
  motionLayout->addLayout(speedRow);
  // The pad gets true only when SetBit returns kOk, so it can tell a refused jog bit from one that
  // went through.
  jogPad_ = new widgets::JogPad([this](std::uint32_t bit, bool on) { return commands_.SetBit(bit, on) == link::kOk; }, motion);
  motionLayout->addWidget(jogPad_);
  motionLayout->addStretch(1);

  position_ = new QPushButton(tr("定位"), this);
  position_->setObjectName(QStringLiteral("1049"));
  stop_ = new QPushButton(tr("停止"), this);
  stop_->setObjectName(QStringLiteral("1050"));
  back_ = new QPushButton(tr("返回主界面"), this);
  back_->setObjectName(QStringLiteral("1023"));
  connect(position_, &QPushButton::clicked, this, &ManualPage::PositionMove);
  connect(stop_, &QPushButton::clicked, this, [this] { commands_.PostCommand(contract::kCmdStop); });
  connect(back_, &QPushButton::clicked, this, [this] { commands_.PostCommand(contract::kCmdBack); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(position_);
  buttons->addWidget(stop_);
  buttons->addWidget(back_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(positions_, 0, 0, Qt::AlignTop);
  grid->addWidget(setGroup, 0, 1, Qt::AlignTop);
  grid->addWidget(motion, 0, 2, Qt::AlignTop);
  grid->addLayout(buttons, 1, 0, 1, 3);
  // The empty row 2 takes up spare height, which keeps the groups and buttons together at the top.
  grid->setRowStretch(2, 1);
}

// Rows before contract::kIndexA stay visible for any axis count. Hiding a row leaves its entry's
// text in place, and PositionMove still checks and sends it.
void ManualPage::SetAxisCount(int axisCount) {
  positions_->SetAxisCount(axisCount);
  jogPad_->SetAxisCount(axisCount);
  for (int axis = contract::kIndexA; axis < manual::kAxes; ++axis) {
    const bool shown = contract::AxisPresent(axis, axisCount);
    setpointLabels_[static_cast<std::size_t>(axis)]->setVisible(shown);
    setpoints_[static_cast<std::size_t>(axis)]->setVisible(shown);
    home_[static_cast<std::size_t>(axis)]->setVisible(shown);
  }
}

void ManualPage::SetPositions(const float* values, int count) { positions_->SetValues(values, count); }

void ManualPage::Enter() {
  // Comes before the check below, so the teach speed is drawn even when the setpoints failed to
  // load.
  teachSpeed_->Render();
  if (!duty_.loaded()) return;  // a failed load shows nothing; the entries keep their text
  const manual::ManualSetpoints& values = duty_.setpoints();
  // Fills hidden entries too: with four axes read, the last two positions are the zeros
  // LoadSetpoints left there.
  for (int axis = 0; axis < manual::kAxes; ++axis) {
    setpoints_[static_cast<std::size_t>(axis)]->setText(
        QString::fromStdString(manual::SetpointText(axis, values.positions[static_cast<std::size_t>(axis)])));
  }
  speed_->setText(QString::fromStdString(manual::SpeedText(values.speed)));
  // SpindleItemOf yields 0 to 2, so the index is always one of the three items.
  spindle_->setCurrentIndex(values.spindleItem);
}

// Leaves the setpoint entries alone, so a refresh does not overwrite what the operator is typing.
void ManualPage::Render() { teachSpeed_->Render(); }

void ManualPage::PositionMove() {
  // A number beyond the float range has no float to send: "定位" stops on
  // that entry.
  QList<QLineEdit*> entries(setpoints_.begin(), setpoints_.end());
  entries.append(speed_);
  // Checked before anything is written, so a refused number leaves the controller's setpoints and
  // position untouched.
  if (QLineEdit* refused = widgets::FirstBeyondFloatRange(entries)) {
    // The label names the refused entry in the message. The entry is found by comparing pointers:
    // speed_ first, then the axis entries.
    QString caption = refused == speed_ ? speedLabel_->text() : QString();
    for (int axis = 0; axis < manual::kAxes; ++axis)
      if (refused == setpoints_[static_cast<std::size_t>(axis)]) caption = setpointLabels_[static_cast<std::size_t>(axis)]->text();
    dialogs_.Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), widgets::BeyondRangeMessage(caption));
    // Puts the operator back on the refused entry once the message has been given.
    refused->setFocus();
    return;
  }
  std::array<std::string, manual::kAxes> texts;
  for (int axis = 0; axis < manual::kAxes; ++axis) texts[static_cast<std::size_t>(axis)] = setpoints_[static_cast<std::size_t>(axis)]->text().toStdString();
  // An entry without a number is sent as 0, not skipped, so an empty axis field asks for position
  // 0.
  manual::SendPositionMove(commands_, manual::ParseSetpoints(texts, speed_->text().toStdString(), spindle_->currentIndex()));
}

// Lets the page's owner end jogging without a button release, by way of the pad.
void ManualPage::ReleaseJogs() { jogPad_->ReleaseAll(); }

}  // namespace tolmek::app
