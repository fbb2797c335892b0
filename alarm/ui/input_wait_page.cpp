#include "alarm/ui/input_wait_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "alarm/alarm_duty.h"
#include "link/command_channel.h"
#include "link/contract.h"
#include "widgets/jog_button.h"

namespace tolmek::app {

InputWaitPage::InputWaitPage(alarm::InputWaitDuty& duty, link::CommandChannel& commands, QWidget* parent)
    : Page(parent), duty_(duty), commands_(commands) {
  auto* group = new QGroupBox(tr("輸入信號未到位"), this);
  auto* label = new QLabel(tr("未到位輸入點:"), group);
  number_ = new QLineEdit(group);
  number_->setObjectName(QStringLiteral("1348"));
  number_->setReadOnly(true);
  label->setBuddy(number_);
  name_ = new QLabel(group);
  name_->setObjectName(QStringLiteral("1416"));
  // The label shows the input's name: a screen reader reads that name, and
  // the caption goes in the description.
  name_->setAccessibleDescription(tr("輸入名稱"));
  exclude_ = new widgets::HoldButton(tr("排除"), group);
  exclude_->setObjectName(QStringLiteral("1349"));
  skip_ = new widgets::HoldButton(tr("跳過"), group);
  skip_->setObjectName(QStringLiteral("1350"));
  // Each press and release writes both coils in one request. A release
  // that fails is written again until it goes through: a coil left at 1
  // has the machine take a missing input as present.
  release_ = new widgets::ReleaseRetry(
      [this] {
        const std::uint8_t released = alarm::InputWaitCoils(false, false);
        return commands_.SetBits(contract::kBitInputExclude, contract::kInputWaitCoilCount, &released) == link::kOk;
      },
      this);
  for (widgets::HoldButton* button : {exclude_, skip_}) {
    connect(button, &widgets::HoldButton::holdStarted, this, &InputWaitPage::WriteCoils);
    connect(button, &widgets::HoldButton::holdEnded, release_, &widgets::ReleaseRetry::Release);
  }
  auto* grid = new QGridLayout(group);
  grid->addWidget(label, 0, 0);
  grid->addWidget(number_, 0, 1);
  grid->addWidget(name_, 0, 2);
  grid->addWidget(exclude_, 1, 1);
  grid->addWidget(skip_, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch(1);
}

InputWaitPage::~InputWaitPage() { ReleaseHolds(); }

void InputWaitPage::WriteCoils() {
  release_->Cancel();  // the press writes both coils anew
  const std::uint8_t coils = alarm::InputWaitCoils(exclude_->held(), skip_->held());
  commands_.SetBits(contract::kBitInputExclude, contract::kInputWaitCoilCount, &coils);
}

bool InputWaitPage::releasePending() const { return release_->pending(); }

void InputWaitPage::Render() {
  const alarm::InputWait& wait = duty_.wait();
  if (!wait.read) return;
  number_->setText(QString::number(wait.number));
  name_->setText(QString::fromStdString(wait.name));
}

void InputWaitPage::ReleaseHolds() {
  exclude_->ReleaseHold();
  skip_->ReleaseHold();
}

}  // namespace tolmek::app
