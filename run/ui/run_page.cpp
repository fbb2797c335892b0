/*
 * Builds the production screen and keeps it in step with what the run duty read. Data flows one
 * way, from the duty's status and listing update through Render into the widgets, while clicks go
 * the other way as command codes or a coil write. A click on a command or reservation button
 * therefore changes nothing on the page by itself; the change shows once a later Render finds it
 * in the status. Attach supplies the channel, state and duty, and until then Render and those
 * buttons do nothing.
 */
#include "run/ui/run_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <array>
#include <cstdio>

#include "widgets/position_fields.h"
#include "run/ui/production_set_dialog.h"
#include "run/ui/run_listing.h"
#include "session/shared_state.h"
#include "link/contract.h"
#include "run/run_duty.h"
#include "link/command_channel.h"
#include "text/format.h"

namespace tolmek::app {
namespace {

using namespace tolmek::contract;

// Must equal the size of stateTexts_ in the header, since the constructor fills that array up to
// this count.
constexpr int kStateTextCount = 12;
// Indexed by the state number, so the order is fixed: 3 gives "運行". The macro only marks each text
// for translation and expands to the source and comment pair.
constexpr struct {
  const char* source;
  const char* comment;
} kStateTexts[kStateTextCount] = {
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "正常", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "待機", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "復位", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "運行", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "手動", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "暫停", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "編輯文件", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "參數設置", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "文件管理", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "回零", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "軟限位", "system state"),
    QT_TRANSLATE_NOOP3("tolmek::app::RunPage", "正常", "system state"),
};


// The number becomes the object name, the key by which findChild can reach the widget.
QLineEdit* ReadOnlyField(int number, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setObjectName(QString::number(number));
  return field;
}

}  // namespace

QString SystemStateText(int state) {
  if (state < 0 || state >= kStateTextCount) return {};
  // Context and comment have to match those in the table's macros, or the lookup misses and the
  // source text is shown untranslated.
  return QCoreApplication::translate("tolmek::app::RunPage", kStateTexts[state].source, kStateTexts[state].comment);
}

RunPage::RunPage(QWidget* parent) : Page(parent) {
  // Converted once; every tick shows one of them, shared rather than copied.
  for (int i = 0; i < kStateTextCount; ++i) stateTexts_[static_cast<std::size_t>(i)] = SystemStateText(i);
  // Kept as UTF-8 because the formatter takes a char format. A translation must keep three integer
  // conversions in the order pieces, minutes, seconds: 5, 12 and 7 give "單次05個  耗時012分07秒".
  cycleFormat_ = tr("單次%02d個  耗時%03d分%02d秒").toUtf8();
  positions_ = new PositionFields(tr("工件座標"), "%.3f", this);
  controllerText_ = new QLabel(this);
  controllerText_->setObjectName(QStringLiteral("1435"));
  spindleSpeed_ = ReadOnlyField(1017, this);
  turns_ = ReadOnlyField(1018, this);
  stateField_ = ReadOnlyField(1021, this);
  targetField_ = ReadOnlyField(1007, this);
  productionField_ = ReadOnlyField(1006, this);
  cycleLabel_ = new QLabel(tr("單次  個  耗時  分 秒"), this);
  cycleLabel_->setObjectName(QStringLiteral("1260"));
  headerLabel_ = new QLabel(tr("文件號 文件名     指令數"), this);
  headerLabel_->setObjectName(QStringLiteral("1261"));
  programList_ = new QListWidget(this);
  programList_->setObjectName(QStringLiteral("1262"));
  programList_->setAccessibleName(tr("程序列表"));
  QFont listFont = programList_->font();
  listFont.setPixelSize(kListingFontPixels);
  // RunListing measures its lines with the list's font, so this has to be set before any line is
  // drawn.
  programList_->setFont(listFont);
  programList_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  programList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Long lines are scrolled sideways instead of being cut off with an ellipsis.
  programList_->setTextElideMode(Qt::ElideNone);
  programList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Comes last because it puts the widgets created above into layouts.
  BuildLayout();
}

// Defined here, where RunListing is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
RunPage::~RunPage() = default;

QPushButton* RunPage::AddButton(const QString& caption, int number) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::number(number));
  return button;
}

void RunPage::AddCommandButton(const QString& caption, int number, int command) {
  QPushButton* button = AddButton(caption, number);
  // The command code is copied into the handler, but the channel is looked up at click time, so
  // buttons can be wired before Attach.
  connect(button, &QPushButton::clicked, this, [this, command] { PostCommand(command); });
}

void RunPage::BuildLayout() {
  auto* grid = new QGridLayout(this);
  grid->addWidget(positions_, 0, 0, Qt::AlignTop | Qt::AlignLeft);

  auto* info = new QGridLayout;
  // Captions arrive marked with QT_TR_NOOP, so the translation tools see the literals, and are
  // translated only here.
  const auto addRow = [&](int row, const char* caption, QLineEdit* field) {
    auto* label = new QLabel(tr(caption), this);
    label->setBuddy(field);
    info->addWidget(label, row, 0);
    info->addWidget(field, row, 1);
  };
  addRow(0, QT_TR_NOOP("主軸轉數:"), spindleSpeed_);
  addRow(1, QT_TR_NOOP("繞線圈數:"), turns_);
  addRow(2, QT_TR_NOOP("系统狀態:"), stateField_);
  addRow(3, QT_TR_NOOP("設定產量:"), targetField_);
  addRow(4, QT_TR_NOOP("當前產量:"), productionField_);
  setButton_ = AddButton(tr("設定"), 1010);
  connect(setButton_, &QPushButton::clicked, this, &RunPage::OpenProductionSet);
  info->addWidget(setButton_, 3, 2);
  AddCommandButton(tr("產量清零"), 1008, kCmdClearProduction);
  // AddCommandButton returns nothing, so the button is fetched by its object name; numbers must
  // stay unique among the page's buttons.
  info->addWidget(findChild<QPushButton*>(QStringLiteral("1008")), 4, 2);
  info->addWidget(cycleLabel_, 5, 0, 1, 3);
  grid->addLayout(info, 0, 1, Qt::AlignTop);
  grid->addWidget(controllerText_, 0, 2, Qt::AlignTop | Qt::AlignRight);

  grid->addWidget(headerLabel_, 1, 0, 1, 2);
  grid->addWidget(programList_, 2, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  AddCommandButton(tr("復位"), 1026, kCmdReset);
  AddCommandButton(tr("啟動"), 1029, kCmdStart);
  AddCommandButton(tr("暫停"), 1027, kCmdPause);
  AddCommandButton(tr("停止"), 1050, kCmdStop);
  AddCommandButton(tr("回零"), 1030, kCmdHome);
  AddCommandButton(tr("自動"), 1025, kCmdStepMode);
  // Remembered because RenderRunStatus changes its caption between "自動" and "單步".
  stepModeButton_ = findChild<QPushButton*>(QStringLiteral("1025"));
  AddCommandButton(tr("手動操作"), 1022, kCmdManual);
  AddCommandButton(tr("I/O測試"), 1023, kCmdIoTest);
  AddCommandButton(tr("參數設置"), 1024, kCmdParameters);
  QPushButton* fileManager = AddButton(tr("文件管理"), 1028);
  connect(fileManager, &QPushButton::clicked, this,
          [this] { PostFileCommand(kCmdFileManager, kCmdFileManagerAlt); });
  QPushButton* fileEdit = AddButton(tr("文件编辑"), 1277);
  connect(fileEdit, &QPushButton::clicked, this, [this] { PostFileCommand(kCmdEditFile, kCmdEditFileAlt); });
  waitReservation_ = AddButton(tr("等待預約"), 1252);
  // Sets the coil; its counterpart below clears it. The two buttons swap when Render sees the
  // reserved status, not on the click.
  connect(waitReservation_, &QPushButton::clicked, this, [this] { WriteReservation(true); });
  reservationDone_ = AddButton(tr("預約成功"), 1253);
  connect(reservationDone_, &QPushButton::clicked, this, [this] { WriteReservation(false); });
  // The order here is the order on screen from top to bottom. Each number needs a button created
  // above, as findChild returns null for an unknown name.
  for (const int number : {1026, 1029, 1027, 1050, 1030, 1025, 1022, 1023, 1024, 1028, 1277}) {
    buttons->addWidget(findChild<QPushButton*>(QString::number(number)));
  }
  // The two reservation buttons share one place; only one is visible.
  auto* reservation = new QGridLayout;
  reservation->addWidget(waitReservation_, 0, 0);
  reservation->addWidget(reservationDone_, 0, 0);
  buttons->addLayout(reservation);
  productionRecord_ = new QPushButton(tr("生產記錄"), this);
  productionRecord_->setObjectName(QStringLiteral("productionRecord"));
  connect(productionRecord_, &QPushButton::clicked, this, &RunPage::productionRecordRequested);
  buttons->addWidget(productionRecord_);
  buttons->addStretch(1);
  // Both buttons lie in the same cell, so one must be hidden even before the first status read.
  ShowReservation(false);
  // Spans rows 1 and 2 of the third column, beside the header line and the list.
  grid->addLayout(buttons, 1, 2, 2, 1);

  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
}

// Keeps pointers and references only, so the objects passed in must outlive their use by the page.
// Meant to be called once: a second call would create another dialog while the first remains a
// child of the page.
void RunPage::Attach(link::CommandChannel& commands, SharedState& state, session::RunDuty& duty,
                     const io::IoNameTable& names, widgets::UserDialogs& dialogs) {
  commands_ = &commands;
  state_ = &state;
  duty_ = &duty;
  listing_ = std::make_unique<RunListing>(state, duty.listing(), names, *programList_, *headerLabel_);
  productionSet_ = new ProductionSetDialog(commands, state, dialogs, this);
}

void RunPage::SetAxisCount(int axisCount) { positions_->SetAxisCount(axisCount); }

void RunPage::SetPositions(const float* values, int count) { positions_->SetValues(values, count); }

void RunPage::SetControllerText(const QString& text) { controllerText_->setText(text); }

void RunPage::Render() {
  if (duty_ == nullptr) return;
  // Runs before the listing is applied, so a running line first drawn in this tick can be
  // highlighted from the next one on.
  RenderRunStatus();
  listing_->Apply(duty_->TakeListingUpdate());
}

void RunPage::RenderRunStatus() {
  const session::RunStatus& status = duty_->status();
  // Bits and block are separate reads; when one is missing, its widgets keep what they showed
  // before.
  if (status.bitsRead) {
    stepModeButton_->setText(status.singleStep ? tr("單步") : tr("自動"));
    ShowReservation(status.reserved);
  }
  if (status.blockRead) {
    std::string cycle;
    text::AppendFormat(cycle, cycleFormat_.constData(), status.cyclePieces, status.cycleMinutes, status.cycleSeconds);
    cycleLabel_->setText(QString::fromStdString(cycle));
    spindleSpeed_->setText(QString::fromStdString(text::FormatNumber("%.1f", status.spindleSpeed)));
    turns_->setText(QString::fromStdString(text::FormatNumber("%.1f", status.turns)));
    // A row of -1 or past the end would clear the current row. With 30 lines drawn, row 40 is
    // skipped and the old highlight stays.
    if (status.highlightRow >= 0 && status.highlightRow < programList_->count()) {
      programList_->setCurrentRow(status.highlightRow);
    }
    // The check also bounds the array index. After state 3, a state of 12 leaves "運行" in
    // stateText_, which is written to the field below.
    if (status.systemState < kStateTextCount) stateText_ = stateTexts_[status.systemState];
  }
  productionField_->setText(QString::number(status.production));
  targetField_->setText(QString::number(status.productionTarget));
  stateField_->setText(stateText_);
}

std::uint32_t RunPage::production() const { return duty_ != nullptr ? duty_->status().production : 0; }

std::uint32_t RunPage::productionTarget() const {
  return duty_ != nullptr ? duty_->status().productionTarget : 0;
}

int RunPage::FirstVisibleLine() const {
  // Asks for the item at the viewport's top left corner; with no item there, the scroll bar's
  // value is used instead.
  const QModelIndex top = programList_->indexAt(QPoint(0, 0));
  return top.isValid() ? top.row() : programList_->verticalScrollBar()->value();
}

void RunPage::PostCommand(int command) {
  if (commands_ != nullptr) commands_->PostCommand(command);
}

void RunPage::PostFileCommand(int normal, int alternative) {
  if (state_ == nullptr) return;
  // The latch is read at the moment of the click, so the same button can send either code.
  PostCommand(state_->fileCommandLatch == FileCommandLatch::Latched ? alternative : normal);
}

void RunPage::WriteReservation(bool on) {
  if (commands_ != nullptr) commands_->SetBit(kBitReservation, on);
}

void RunPage::OpenProductionSet() {
  if (productionSet_ != nullptr) productionSet_->Open();
}

// Shows exactly one of the two buttons: the waiting one while there is no reservation, the done
// one otherwise.
void RunPage::ShowReservation(bool reserved) {
  waitReservation_->setVisible(!reserved);
  reservationDone_->setVisible(reserved);
}

}  // namespace tolmek::app
