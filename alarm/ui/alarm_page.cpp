/*
 * Shows what the alarm duty has read and sends the operator's jogs and leave command over the
 * command channel. After a tick, Render draws the teach speed and lets MergeAlarms edit the list
 * widget through ListRows, so the widget itself is the record of which alarms are shown. Positions
 * and the axis count do not come from the duty: the caller passes them in.
 */
#include "alarm/ui/alarm_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "alarm/alarm_duty.h"
#include "text/alarm_texts.h"
#include "widgets/position_fields.h"
#include "widgets/teach_speed.h"
#include "link/command_channel.h"
#include "link/contract.h"
#include "widgets/jog_button.h"

namespace tolmek::app {
namespace {

// The list widget as the rows of the merge: column 0 holds the coil
// number, read back as a decimal integer.
class ListRows final : public alarm::AlarmRows {
 public:
  explicit ListRows(QTreeWidget& list) : list_(list) {}
  int Count() const override { return list_.topLevelItemCount(); }
  // The merge compares this number with the coil, so column 0 must stay a plain decimal text;
  // anything else reads as 0 and matches no coil. Leading zeros do no harm, as toInt reads base
  // 10.
  int CoilAt(int row) const override { return list_.topLevelItem(row)->text(0).toInt(); }
  void Insert(int row, int coil) override {
    const std::string_view text = alarm::AlarmText(coil);
    auto* item = new QTreeWidgetItem({QString::fromStdString(alarm::AlarmNumberText(coil)),
                                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))});
    list_.insertTopLevelItem(row, item);
  }
  // takeTopLevelItem only detaches the item and hands over its ownership, so it is deleted here.
  void Remove(int row) override { delete list_.takeTopLevelItem(row); }

 private:
  QTreeWidget& list_;
};

}  // namespace

// The duty and the channel are kept by reference and must outlive the page.
AlarmPage::AlarmPage(alarm::AlarmDuty& duty, link::CommandChannel& commands, QWidget* parent)
    : Page(parent), duty_(duty), commands_(commands) {
  auto* listGroup = new QGroupBox(tr("報警列表"), this);
  list_ = new QTreeWidget(listGroup);
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("ID"), tr("報警類型")});
  list_->setRootIsDecorated(false);
  list_->setAccessibleName(tr("報警列表"));
  list_->header()->setStretchLastSection(true);
  // The viewport is watched rather than the list, because its width also changes when a vertical
  // scroll bar appears or goes.
  list_->viewport()->installEventFilter(this);
  auto* listLayout = new QVBoxLayout(listGroup);
  listLayout->addWidget(list_);

  leave_ = new QPushButton(tr("退出報警"), this);
  leave_->setObjectName(QStringLiteral("1343"));
  // The click only posts the command; the page does not hide itself here.
  connect(leave_, &QPushButton::clicked, this, [this] { commands_.PostCommand(contract::kCmdLeaveAlarm); });

  auto* speedRow = new QWidget(this);
  auto* speedLayout = new QHBoxLayout(speedRow);
  speedLayout->setContentsMargins(0, 0, 0, 0);
  auto* speedLabel = new QLabel(tr("示教速度:"), speedRow);
  teachSpeed_ = new TeachSpeedSelector(speedRow);
  teachSpeed_->Bind(duty_.teachSpeed());
  speedLabel->setBuddy(teachSpeed_);
  speedLayout->addWidget(speedLabel);
  speedLayout->addWidget(teachSpeed_);
  speedLayout->addStretch(1);

  positions_ = new PositionFields(tr("工件座標"), "%.3f", this);
  // The pad learns from the result whether each bit write went through.
  jogPad_ = new widgets::JogPad([this](std::uint32_t bit, bool on) { return commands_.SetBit(bit, on) == link::kOk; }, this);

  auto* right = new QVBoxLayout;
  right->addWidget(speedRow);
  right->addWidget(positions_);
  right->addWidget(jogPad_);
  right->addStretch(1);
  auto* grid = new QGridLayout(this);
  grid->addWidget(listGroup, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->addWidget(leave_, 1, 0, 1, 2, Qt::AlignRight);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 1);
}

bool AlarmPage::eventFilter(QObject* watched, QEvent* event) {
  // Column 0 a quarter of the list's width, column 1 the rest.
  if (watched == list_->viewport() && event->type() == QEvent::Resize) {
    // A viewport 400 pixels wide gives column 0 100 pixels; the stretched last section takes the
    // other 300.
    list_->setColumnWidth(0, list_->viewport()->width() / 4);
  }
  return Page::eventFilter(watched, event);
}

void AlarmPage::SetAxisCount(int axisCount) {
  positions_->SetAxisCount(axisCount);
  jogPad_->SetAxisCount(axisCount);
}

void AlarmPage::SetPositions(const float* values, int count) { positions_->SetValues(values, count); }

void AlarmPage::RefreshAlarmPageEntry() { teachSpeed_->Render(); }

void AlarmPage::Render() {
  // Drawn before the check below, so a failed coil read does not hold back the teach speed.
  teachSpeed_->Render();
  if (!duty_.coilsRead()) return;  // a failed read keeps the rows
  // The adapter has no state beyond the list reference, so one is made for each merge.
  ListRows rows(*list_);
  alarm::MergeAlarms(duty_.active(), rows);
}

void AlarmPage::ReleaseJogs() { jogPad_->ReleaseAll(); }

}  // namespace tolmek::app
