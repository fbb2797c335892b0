/*
 * Takes a production target from the operator and writes it to the controller as two registers.
 * Opening marks the dialog in the shared open-dialog flags, and every way of finishing runs
 * through done(), which takes the mark away. Confirming checks the text, remembers the value, then
 * writes it.
 */
#include "run/ui/production_set_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "session/shared_state.h"
#include "link/contract.h"
#include "link/command_channel.h"
#include "link/register_words.h"
#include "text/number.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {

ProductionSetDialog::ProductionSetDialog(link::CommandChannel& link, SharedState& state,
                                         widgets::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), link_(link), state_(state), dialogs_(dialogs) {
  setWindowTitle(tr("產量設定"));
  auto* label = new QLabel(tr("設定產量:"), this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("1007"));
  setButton_ = new QPushButton(tr("設定"), this);
  setButton_->setObjectName(QStringLiteral("IDOK"));
  setButton_->setDefault(true);
  cancelButton_ = new QPushButton(tr("取消"), this);
  cancelButton_->setObjectName(QStringLiteral("IDCANCEL"));

  label->setBuddy(field_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(field_, 0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(setButton_);
  buttons->addWidget(cancelButton_);
  grid->addLayout(buttons, 1, 0, 1, 2);

  connect(setButton_, &QPushButton::clicked, this, &ProductionSetDialog::OnSet);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void ProductionSetDialog::Open() {
  // Must come before the flag is set below: reject() runs done(), which clears it.
  if (state_.IsOpen(kDialogProductionSet)) reject();
  field_->setText(QString::number(lastValue_));
  state_.openDialogFlags |= kDialogProductionSet;
  open();
  field_->setFocus();
  field_->selectAll();
}

void ProductionSetDialog::done(int result) {
  state_.openDialogFlags &= static_cast<std::uint16_t>(~kDialogProductionSet);
  QDialog::done(result);
}

void ProductionSetDialog::OnSet() {
  // Digits only: a text that is no whole number ("abc", a cleared field,
  // "12.5") is refused like one out of range, never taken as 0.
  const std::optional<double> value = text::ReadDigitsNumber(field_->text().toStdString());
  // The limit itself passes: 100000 is accepted, 100001 refused. Checking before the cast keeps
  // the double within what uint32 can hold.
  if (!value || *value > static_cast<double>(kProductionTargetMax)) {
    dialogs_.Inform(this, tr("提示"), tr("請輸入0到100000之間的數值!"));
    field_->setFocus();
    return;
  }
  const auto target = static_cast<std::uint32_t>(*value);
  // Stored before the write, so the next Open() offers this value even if the write fails; a
  // cancelled entry is not kept.
  lastValue_ = target;
  // 100000 does not fit one 16-bit register: it splits into low word 34464 and high word 1.
  const auto words = link::WordsOfUnsigned(target);
  // A failed write leaves the dialog open with its flag set, so the operator can press again or
  // cancel.
  if (link_.SetRegisters(contract::kRegProductionTarget, 2, words.data()) != link::kOk) return;
  accept();
}

}  // namespace tolmek::app
