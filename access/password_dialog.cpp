/*
 * Takes a decimal password from the operator and passes it to the controller. OnOpening shows the
 * prompt for kind_ and the number in value_. From there accept parses the entry, stores it in
 * value_, writes it to the registers and posts the command, while OperatorCancel posts the dismiss
 * command and sends no number. Both routes end in Close, and accept returns before it when the
 * text is invalid or the register write fails.
 */
#include "access/password_dialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/contract.h"
#include "link/command_channel.h"
#include "link/register_words.h"
#include "text/captions.h"
#include "widgets/user_dialogs.h"

namespace tolmek::access {
namespace {

// Whole text as an unsigned decimal number within 0..kPasswordMaximum.
bool ParsePassword(const QString& text, std::uint32_t& value) {
  const QString trimmed = text.trimmed();
  // Nine characters at most keep the sum below from wrapping: 999999999 still fits 32 bits, so the
  // range check sees the true number.
  if (trimmed.isEmpty() || trimmed.size() > 9) return false;
  std::uint32_t parsed = 0;
  for (const QChar c : trimmed) {
    // Only ASCII digits pass; a sign, an inner blank or a full-width digit rejects the whole text
    // and leaves value untouched.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    parsed = parsed * 10 + static_cast<std::uint32_t>(c.unicode() - '0');
  }
  // Length alone does not decide: 099999999 has nine digits and passes as 99999999, while
  // 100000000 fails here.
  if (parsed > kPasswordMaximum) return false;
  value = parsed;
  return true;
}

}  // namespace

QString PasswordPrompt(int kind) {
  switch (kind) {
    case contract::kPasswordKindParameters: return QCoreApplication::translate("tolmek::access::PasswordDialog", "請輸入參數設置密碼");
    case contract::kPasswordKindPasswordSettings: return QCoreApplication::translate("tolmek::access::PasswordDialog", "請輸入密碼設置密碼");
    case contract::kPasswordKindFileManager: return QCoreApplication::translate("tolmek::access::PasswordDialog", "請輸入文件管理密碼");
    // A kind without a case of its own gets the general prompt.
    default: return QCoreApplication::translate("tolmek::access::PasswordDialog", "請輸入密碼");
  }
}

PasswordDialog::PasswordDialog(link::CommandChannel& link, widgets::UserDialogs& dialogs,
                               std::uint16_t& openDialogFlags, QWidget* parent)
    : PromptDialog(openDialogFlags, kPasswordDialogFlag, parent), link_(link), dialogs_(dialogs) {
  setWindowTitle(tr("密碼輸入"));
  prompt_ = new QLineEdit(this);
  prompt_->setReadOnly(true);
  prompt_->setObjectName(QStringLiteral("prompt"));
  prompt_->setAccessibleName(windowTitle());
  entry_ = new QLineEdit(this);
  entry_->setEchoMode(QLineEdit::Password);
  entry_->setObjectName(QStringLiteral("entry"));
  ok_ = new QPushButton(tr("確定"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("取消"), this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(prompt_, 0, 0, 1, 2);
  grid->addWidget(entry_, 1, 0, 1, 2);
  grid->addWidget(ok_, 2, 0);
  grid->addWidget(cancel_, 2, 1);
  connect(ok_, &QPushButton::clicked, this, &PasswordDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &PasswordDialog::reject);
}

void PasswordDialog::ResetEntry() {
  value_ = 0;
  entry_->setText(QString::number(value_));
  // With the 0 selected, the first digit typed replaces it.
  entry_->selectAll();
}

void PasswordDialog::RefreshPrompt() {
  prompt_->setText(PasswordPrompt(kind_));
  // The entry has no label of its own: the prompt above it names it.
  entry_->setAccessibleName(prompt_->text());
}

void PasswordDialog::OnOpening() {
  RefreshPrompt();
  entry_->setText(QString::number(value_));
  entry_->selectAll();
  entry_->setFocus();
}

void PasswordDialog::accept() {
  // Once the dialog is closed, accept sends nothing.
  if (!IsOpen()) return;
  std::uint32_t entered = 0;
  if (!ParsePassword(entry_->text(), entered)) {
    // The dialog stays open and nothing is sent until a valid number is typed.
    dialogs_.Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), tr("請輸入0到99999999之間的整數。"));
    entry_->selectAll();
    entry_->setFocus();
    return;
  }
  value_ = entered;
  // The number is wider than one register: 99999999 is 0x05F5E0FF, so the low word is 0xE0FF and
  // the high word 0x05F5.
  const auto words = link::WordsOfUnsigned(value_);
  // The registers are written before the command is posted, so the controller finds the new number
  // when it acts on the command.
  if (link_.SetRegisters(contract::kRegPasswordValue, 2, words.data()) != link::kOk) return;  // stays open
  link_.PostCommand(contract::kCmdPasswordEntered);
  Close(QDialog::Accepted);
}

void PasswordDialog::OperatorCancel() {
  link_.PostCommand(contract::kCmdDismiss);
  Close(QDialog::Rejected);
}

}  // namespace tolmek::access
