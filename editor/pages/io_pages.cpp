#include "editor/pages/io_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "editor/pages/motion_pages.h"
#include "editor/pages/radio_group.h"
#include "text/number.h"
#include "io/ui/io_selector.h"

namespace tolmek::editor {
namespace {

using program::InstructionRecord;
using program::InstructionType;
using text::TruncateToInt;
using io::IoSelector;
using io::IoSelectorKind;

// A labelled selector in the grid at (row, column): label, then list and box.
IoSelector* AddSelector(QWidget* parent, QGridLayout* grid, int row, int column, const QString& label,
                        IoSelectorKind kind, const QString& listId, const QString& boxId) {
  // Takes two grid columns, the caption and the selector, so further widgets of the row start at
  // column + 2.
  auto* caption = new QLabel(label, parent);
  auto* selector = new IoSelector(kind, true, parent);
  selector->list()->setObjectName(listId);
  selector->numberBox()->setObjectName(boxId);
  selector->SetCaption(label);
  caption->setBuddy(selector->list());
  grid->addWidget(caption, row, column);
  grid->addWidget(selector, row, column + 1);
  return selector;
}

}  // namespace

int WaitInputItemOfStored(int n) {
  // Item 0 takes the negative numbers and shifts the rest by one: 0 becomes item 1 and 23 item 24.
  // The list then goes on with 32 as item 25.
  if (n < 0) return 0;
  if (n <= 23) return n + 1;
  return n - 7;
}

int WireBreakItemOfStored(int n) {
  if (n < 0) return 0;
  if (n <= 23) return n + 1;
  // 24 to 31 have no item in the list and fall back to item 0; 32 follows 23 directly, as item 25.
  if (n < 32) return 0;
  return n - 7;
}

int PlainInputItemOfStored(int n) {
  // This list has no extra item in front, so item and number agree up to 23 and a negative number
  // has no item. 32 becomes item 24.
  if (n < 0) return -1;
  if (n <= 23) return n;
  return n - 8;
}

// ----------------------------------------------------------- WaitInputPage

WaitInputPage::WaitInputPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::WaitInput, tr("等待輸入"), parent) {
  for (int i = 0; i < 5; ++i) {
    inputs_[static_cast<std::size_t>(i)] =
        AddSelector(group(), grid_, i, 0, tr("輸入%1:").arg(i + 1), IoSelectorKind::Input,
                    QString::number(1300 + i), QString::number(1471 + i));
  }
  // The base constructor cannot do this: the virtual calls would not reach this class yet, and the
  // selectors do not exist until the loop above has run.
  RefillIoLists();
  ResetPage();
}

void WaitInputPage::ResetPage() {
  for (IoSelector* input : inputs_) input->SetItem(0);
}

void WaitInputPage::LoadPage(const InstructionRecord& r) {
  // The five inputs are parameters 1 to 5, so row i belongs to parameter i + 1; BuildRecord uses
  // the same offset.
  for (int i = 0; i < 5; ++i)
    inputs_[static_cast<std::size_t>(i)]->SetItem(WaitInputItemOfStored(TruncateToInt(r.para(1 + i))));
}

InstructionRecord WaitInputPage::BuildRecord() const {
  InstructionRecord r = InstructionRecord::Of(InstructionType::WaitInput);
  for (int i = 0; i < 5; ++i) r.para(1 + i) = static_cast<float>(inputs_[static_cast<std::size_t>(i)]->number());
  return r;
}

void WaitInputPage::RefillIoLists() {
  for (IoSelector* input : inputs_) input->Refill(host_.ioNames());
}

// -------------------------------------------------------------- OutputPage

OutputPage::OutputPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Output, tr("輸出參數"), parent) {
  AddText(0, 4, tr("延時"));
  for (int i = 0; i < 5; ++i) {
    const auto row = static_cast<std::size_t>(i);
    const QString label = tr("輸出%1:").arg(i + 1);
    outputs_[row] = AddSelector(group(), grid_, 1 + i, 0, label, IoSelectorKind::Output,
                                QString::number(1335 + i), QString::number(1472 + i));
    // Each row owns three consecutive ids, for ON, OFF and the delay: row 2 gets 1326, 1327 and
    // 1328. A different step would make rows share object names.
    const int first = 1320 + 3 * i;
    const QByteArray onId = QByteArray::number(first);
    const QByteArray offId = QByteArray::number(first + 1);
    const QByteArray delayId = QByteArray::number(first + 2);
    states_[row] = new RadioGroup(group(), grid_, 1 + i, 2, Texts({"ON", "OFF"}), {onId.constData(), offId.constData()},
                                  label);
    auto* delay = new QLineEdit(group());
    delay->setObjectName(QString::fromLatin1(delayId));
    delay->setAccessibleName(label + tr(" 延時"));
    // Wide enough for five digits and two decimals in the current font, with 12 pixels to spare
    // for the frame.
    delay->setMinimumWidth(delay->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
    grid_->addWidget(delay, 1 + i, 4);
    grid_->addWidget(new QLabel(tr("秒"), group()), 1 + i, 5);
    delays_[row] = delay;
  }
  AddTestButtons(6, false, false);
  RefillIoLists();
  ResetPage();
}

void OutputPage::ResetPage() {
  for (std::size_t row = 0; row < 5; ++row) {
    outputs_[row]->SetItem(0);
    // Index 1 is OFF here, because this page lists ON first; SingleOutputPage has them the other
    // way round.
    states_[row]->SetIndex(1);
    delays_[row]->setText(QStringLiteral("0.00"));
  }
}

void OutputPage::LoadPage(const InstructionRecord& r) {
  using F = program::OutputFields;
  for (int i = 0; i < 5; ++i) {
    const auto row = static_cast<std::size_t>(i);
    // One parameter carries both output and state, as number * 10 plus 1 for ON: 51 is output 5
    // ON, 50 is output 5 OFF.
    const int value = TruncateToInt(r.para(F::output1 + i));
    outputs_[row]->SetItem(OutputItemOfStored(value / 10));
    // Ten times a number is even, so the parity is the state alone. Comparing with 0 rather than 1
    // matters for negative values, where -11 % 2 is -1.
    states_[row]->SetIndex(value % 2 != 0 ? 0 : 1);
    WriteField(delays_[row], "%.2f", r.para(F::delay1 + i));
  }
}

InstructionRecord OutputPage::BuildRecord() const {
  using F = program::OutputFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::Output);
  for (int i = 0; i < 5; ++i) {
    const auto row = static_cast<std::size_t>(i);
    int v = outputs_[row]->number() * 10;
    // The 1 moves away from zero so that dividing by 10 gives the number back: -1 ON is stored as
    // -11, and -11 / 10 is -1. Adding 1 would give -9, which reads back as output 0.
    if (states_[row]->index() == 0) v = v < 0 ? v - 1 : v + 1;
    r.para(F::output1 + i) = static_cast<float>(v);
    r.para(F::delay1 + i) = ReadField(delays_[row]);
  }
  return r;
}

void OutputPage::RefillIoLists() {
  for (IoSelector* output : outputs_) output->Refill(host_.ioNames());
}

// -------------------------------------------------------- SingleOutputPage

SingleOutputPage::SingleOutputPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::SingleOutput, tr("單點輸出"), parent) {
  output_ = AddSelector(group(), grid_, 0, 0, tr("輸出:"), IoSelectorKind::Output, QStringLiteral("1366"),
                        QStringLiteral("1474"));
  // OFF comes first, so the index is the stored state itself and BuildRecord can write it
  // unchanged.
  state_ = new RadioGroup(group(), grid_, 1, 1, Texts({"OFF", "ON"}), {"1321", "1320"}, tr("狀態"));
  delay_ = AddTextField(2, 0, tr("延時"), "1340", 0, tr("秒"));
  input_ = AddSelector(group(), grid_, 3, 0, tr("輸入:"), IoSelectorKind::PlainInput,
                       QStringLiteral("1348"), QStringLiteral("1475"));
  AddTestButtons(4, false, false);
  RefillIoLists();
  ResetPage();
}

void SingleOutputPage::ResetPage() {
  output_->SetItem(0);
  state_->SetIndex(0);
  delay_->setText(QStringLiteral("0.00"));
  input_->SetItem(0);
}

void SingleOutputPage::LoadPage(const InstructionRecord& r) {
  using F = program::SingleOutputFields;
  output_->SetItem(OutputItemOfStored(TruncateToInt(r.para(F::output))));
  // Any state other than 1 is shown as OFF.
  state_->SetIndex(TruncateToInt(r.para(F::state)) == 1 ? 1 : 0);
  WriteField(delay_, "%.2f", r.para(F::delay));
  // The plain input list has its own mapping; the one for wait inputs would select one item too
  // far.
  input_->SetItem(PlainInputItemOfStored(TruncateToInt(r.para(F::input))));
}

InstructionRecord SingleOutputPage::BuildRecord() const {
  using F = program::SingleOutputFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::SingleOutput);
  // The number is stored as it is, not times ten as on OutputPage, because the state has a
  // parameter of its own.
  r.para(F::output) = static_cast<float>(output_->number());
  r.para(F::state) = static_cast<float>(state_->index());
  r.para(F::delay) = ReadField(delay_);
  r.para(F::input) = static_cast<float>(input_->number());
  return r;
}

void SingleOutputPage::RefillIoLists() {
  output_->Refill(host_.ioNames());
  input_->Refill(host_.ioNames());
}

// ------------------------------------------------------ WireBreakCheckPage

WireBreakCheckPage::WireBreakCheckPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::WireBreakCheck, tr("斷線檢測"), parent) {
  auto* inputLabel = AddText(0, 0, tr("輸入"));
  // Built by hand instead of with AddSelector, since the caption sits above the selector here and
  // not beside it.
  input_ = new IoSelector(IoSelectorKind::Input, true, group());
  input_->list()->setObjectName(QStringLiteral("1348"));
  input_->numberBox()->setObjectName(QStringLiteral("1475"));
  input_->SetCaption(tr("輸入"));
  inputLabel->setBuddy(input_->list());
  grid_->addWidget(input_, 1, 0, 1, 3);
  AddText(2, 0, tr("報警有效電平"));
  level_ = new RadioGroup(group(), grid_, 3, 0, Texts({QT_TRANSLATE_NOOP("tolmek::editor", "高電平有效"), QT_TRANSLATE_NOOP("tolmek::editor", "低電平有效")}), {"1321", "1320"},
                          tr("報警有效電平"));
  AddTestButtons(4, false, false);
  RefillIoLists();
  ResetPage();
}

void WireBreakCheckPage::ResetPage() {
  input_->SetItem(0);
  level_->SetIndex(0);
}

void WireBreakCheckPage::LoadPage(const InstructionRecord& r) {
  using F = program::WireBreakCheckFields;
  input_->SetItem(WireBreakItemOfStored(TruncateToInt(r.para(F::input))));
  // Only 1 selects the low level; other stored values show the high level, which is also the
  // default.
  level_->SetIndex(TruncateToInt(r.para(F::alarmLevel)) == 1 ? 1 : 0);
}

InstructionRecord WireBreakCheckPage::BuildRecord() const {
  using F = program::WireBreakCheckFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::WireBreakCheck);
  r.para(F::input) = static_cast<float>(input_->number());
  r.para(F::alarmLevel) = static_cast<float>(level_->index());
  return r;
}

void WireBreakCheckPage::RefillIoLists() { input_->Refill(host_.ioNames()); }

// ----------------------------------------------------------- TapeCheckPage

TapeCheckPage::TapeCheckPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::TapeCheck, tr("包膠檢測"), parent) {
  AddText(0, 0, tr("包膠檢測:"));
  detect_ = new RadioGroup(group(), grid_, 0, 1, Texts({"OFF", "ON"}), {"1480", "1481"}, tr("包膠檢測:"));
  // The count mode and the alarm pulse count share one place; one of the
  // two is shown at a time.
  countMode_ = AddList(1, 0, tr("脉衝計數方式:"), "1482", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "上升沿+下降沿"), QT_TRANSLATE_NOOP("tolmek::editor", "上升沿"), QT_TRANSLATE_NOOP("tolmek::editor", "下降沿")}));
  countModeLabel_ = qobject_cast<QLabel*>(grid_->itemAtPosition(1, 0)->widget());
  countModeLabel_->setObjectName(QStringLiteral("1138"));
  alarmPulses_ = AddTextField(2, 0, tr("报警脉冲数:"), "1483", 0);
  pulsesLabel_ = qobject_cast<QLabel*>(grid_->itemAtPosition(2, 0)->widget());
  pulsesLabel_->setObjectName(QStringLiteral("1139"));
  channelsLabel_ = AddText(3, 0, tr("檢測軸號:"));
  channelsLabel_->setObjectName(QStringLiteral("1140"));
  auto* boxes = new QGridLayout;
  for (int k = 1; k <= kChannels; ++k) {
    auto* box = new QCheckBox(QString::asprintf("%02d", k), group());
    box->setObjectName(QString::number(k <= 10 ? 1484 + k : 1485 + k));
    box->setAccessibleName(tr("檢測軸號 %1").arg(k));
    boxes->addWidget(box, (k - 1) / 8, (k - 1) % 8);
    channels_[static_cast<std::size_t>(k - 1)] = box;
  }
  grid_->addLayout(boxes, 4, 0, 1, 6);
  AddNote(5, 0, tr("上升沿+下降沿：有上升沿或下降沿變化時，脉衝數加一。"), 6);
  AddNote(6, 0, tr("上升沿：有上升沿變化時，脉衝數加一。"), 6);
  AddNote(7, 0, tr("下降沿：有下降沿變化時，脉衝數加一。"), 6);
  AddNote(8, 0, tr("包膠檢測關閉時,進行數據比對,"), 6);
  AddNote(9, 0, tr("低於報警脉衝數的為包膠異常。 "), 6);
  connect(detect_, &RadioGroup::clicked, this, [this] { ApplyDetectRule(); });
  ResetPage();
  ApplyDetectRule();
}

void TapeCheckPage::ResetPage() {
  detect_->SetIndex(1);
  countMode_->setCurrentIndex(0);
  alarmPulses_->setText(QStringLiteral("1"));
  for (QCheckBox* box : channels_) box->setChecked(false);
}

void TapeCheckPage::TickFirstChannels(int n) {
  // A count out of range ticks nothing at all. Boxes above n keep their state, so an exact
  // selection needs them cleared first, as ResetPage does.
  if (n < 1 || n > kChannels) return;
  for (int k = 1; k <= n; ++k) channels_[static_cast<std::size_t>(k - 1)]->setChecked(true);
}

void TapeCheckPage::LoadPage(const InstructionRecord& r) {
  using F = program::TapeCheckFields;
  detect_->SetIndex(TruncateToInt(r.para(F::detectOn)));
  SelectStored(countMode_, r.para(F::countMode));
  WriteField(alarmPulses_, "%.0f", r.para(F::alarmPulses));
  const int mask = TruncateToInt(r.para(F::channelMask));
  // Bit k - 1 stands for channel k: a mask of 5 ticks channels 01 and 03.
  for (int k = 1; k <= kChannels; ++k) channels_[static_cast<std::size_t>(k - 1)]->setChecked((mask >> (k - 1)) & 1);
  // The index was set from the record, so the visible fields must be brought in line with it.
  ApplyDetectRule();
}

InstructionRecord TapeCheckPage::BuildRecord() const {
  using F = program::TapeCheckFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::TapeCheck);
  // Both the count mode and the alarm pulses are stored whatever the switch says, so values in
  // hidden fields survive saving and loading.
  r.para(F::detectOn) = static_cast<float>(detect_->index());
  float pulses = ReadField(alarmPulses_);
  // Text without a leading number reads as 0 and is therefore stored as 1; 70000 is stored as
  // 65535.
  if (pulses < 1.0f) pulses = 1.0f;
  if (pulses > 65535.0f) pulses = 65535.0f;
  r.para(F::alarmPulses) = pulses;
  r.para(F::countMode) = static_cast<float>(countMode_->currentIndex());
  int mask = 0;
  for (int k = 1; k <= kChannels; ++k)
    if (channels_[static_cast<std::size_t>(k - 1)]->isChecked()) mask += 1 << (k - 1);
  // A float holds whole numbers exactly up to 2^24, so a mask of up to 24 channels comes back bit
  // for bit; more channels would need another way of storing it.
  r.para(F::channelMask) = static_cast<float>(mask);
  return r;
}

void TapeCheckPage::ApplyDetectRule() {
  // Hiding also affects checking: CheckPage passes over the pulse count while detection is on,
  // because it looks at shown fields only.
  const bool on = detect_->index() == 1;
  countMode_->setVisible(on);
  countModeLabel_->setVisible(on);
  alarmPulses_->setVisible(!on);
  pulsesLabel_->setVisible(!on);
  channelsLabel_->setVisible(!on);
  for (QCheckBox* box : channels_) box->setVisible(!on);
}

}  // namespace tolmek::editor
