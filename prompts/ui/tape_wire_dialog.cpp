/*
 * Displays tape counts, channel lamps and a wire-break lamp that the poll refreshes while the
 * dialog is open. Opening blanks everything; SetCounts and SetLamps then overwrite the widgets
 * with what was read, and lamps without a fresh reading keep their state. When the operator
 * leaves, the prompt request register is zeroed before the dialog closes.
 */
#include "prompts/ui/tape_wire_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "session/shared_state.h"
#include "link/contract.h"
#include "link/command_channel.h"

namespace tolmek::app {
namespace {

constexpr int kLampRadius = 10;
constexpr int kFirstCountField = 1484;
// Indexed by channel. The numbers do not form one run, so unlike the count fields they cannot be
// computed from k.
constexpr int kLampControls[TapeWireDialog::kChannels] = {1251, 1252, 1253, 1254, 1276, 1277, 1278, 1279,
                                                          1259, 1260, 1261, 1262, 1263, 1264, 1265, 1266};
constexpr int kWireBreakLampControl = 1267;

}  // namespace

// Room for the circle and its outline: 2 * 10 + 2 = 22 pixels each way.
Lamp::Lamp(QWidget* parent) : QWidget(parent) { setMinimumSize(2 * kLampRadius + 2, 2 * kLampRadius + 2); }

void Lamp::SetOn(bool on) {
  on_ = on;
  drawn_ = true;
  update();
}

// Looks the same as SetOn(false), both being white; only drawn() tells a blank lamp from one
// reported off.
void Lamp::Reset() {
  on_ = false;
  drawn_ = false;
  update();
}

void Lamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(on_ ? QColor(Qt::red) : QColor(Qt::white));
  // center() is in whole pixels: at a width of 23 it gives 11, and the added half puts the circle
  // on the true middle, 11.5.
  painter.drawEllipse(rect().center() + QPointF(0.5, 0.5), kLampRadius, kLampRadius);
}

TapeWireDialog::TapeWireDialog(link::CommandChannel& link, std::uint16_t& openDialogFlags, QWidget* parent)
    : PromptDialog(openDialogFlags, kDialogTapeWire, parent), link_(link) {
  setWindowTitle(tr("漏包膠&斷線提示  燈亮紅色表示漏包膠"));
  auto* grid = new QGridLayout(this);
  for (int k = 0; k < kChannels; ++k) {
    // Each channel takes three rows: count, lamp, number. Channel index 7 lands in row 0, column
    // 7, and index 8 starts the second block at row 3, column 0.
    const int row = k < 8 ? 0 : 3;
    const int column = k % 8;
    auto* count = new QLineEdit(this);
    count->setReadOnly(true);
    count->setObjectName(QString::number(kFirstCountField + k));
    count->setMaximumWidth(60);
    auto* lamp = new Lamp(this);
    lamp->setObjectName(QString::number(kLampControls[k]));
    grid->addWidget(count, row, column);
    grid->addWidget(lamp, row + 1, column, Qt::AlignHCenter);
    auto* channel = new QLabel(QString::number(k + 1), this);
    channel->setBuddy(count);
    lamp->setAccessibleName(QString::number(k + 1));
    grid->addWidget(channel, row + 2, column, Qt::AlignHCenter);
    counts_[static_cast<std::size_t>(k)] = count;
    lamps_[static_cast<std::size_t>(k)] = lamp;
  }
  grid->addWidget(new QLabel(tr("斷線檢測報警燈:"), this), 6, 0, 1, 3);
  wireBreak_ = new Lamp(this);
  wireBreak_->setObjectName(QString::number(kWireBreakLampControl));
  wireBreak_->setAccessibleName(tr("斷線檢測報警燈"));
  grid->addWidget(wireBreak_, 6, 3);
  exit_ = new QPushButton(tr("退 出"), this);
  grid->addWidget(exit_, 6, 6, 1, 2);
  connect(exit_, &QPushButton::clicked, this, &TapeWireDialog::reject);
}

// Reads kChannels values, so counts must point to at least sixteen.
void TapeWireDialog::SetCounts(const std::uint16_t* counts) {
  for (int k = 0; k < kChannels; ++k) counts_[static_cast<std::size_t>(k)]->setText(QString::number(counts[k]));
}

void TapeWireDialog::SetLamps(std::uint32_t channelLamps, int channels, bool wireBreakRead, bool wireBreak) {
  // Bounded by both limits: a larger channels value cannot run past the lamp array, and lamps from
  // channels upward are not touched.
  for (int k = 0; k < channels && k < kChannels; ++k) {
    // With channelLamps 5 (binary 101), lamps 0 and 2 go on and the others within range go off.
    lamps_[static_cast<std::size_t>(k)]->SetOn(((channelLamps >> k) & 1u) != 0);
  }
  if (wireBreakRead) wireBreak_->SetOn(wireBreak);
}

void TapeWireDialog::OnOpening() {
  for (QLineEdit* count : counts_) count->clear();
  for (Lamp* lamp : lamps_) lamp->Reset();
  wireBreak_->Reset();
}

void TapeWireDialog::OperatorCancel() {
  const std::uint16_t zero = 0;
  // Zero withdraws the request, so that later polls do not find it still standing and open the
  // dialog again.
  link_.SetRegisters(contract::kRegPromptRequest, 1, &zero);
  Close(QDialog::Rejected);
}

}  // namespace tolmek::app
