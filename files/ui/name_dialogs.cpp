/*
 * Asks for a file name in a modal dialog and returns it in GBK, or nothing when the dialog is
 * cancelled. Both dialogs are put together from the same helpers for the name limit, the labelled
 * rows and the buttons, and the buttons' accept or reject decides what exec returns. A dialog
 * object can be asked again and again, because Ask resets its boxes before opening.
 */
#include "files/ui/name_dialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/file_directory.h"
#include "text/gbk.h"
#include "widgets/gbk_length_validator.h"

namespace tolmek::files {
namespace {

constexpr int kNameCharacters = 8;

// The source boxes only show the row's texts; they are not cut, so that a
// full program's step count 1000 shows whole.
QLineEdit* ReadOnlyBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  return box;
}

// The labels are looked up in NameDialog's translation context for both dialogs, so one
// translation serves them. The confirm button accepts without looking at the name: an empty box
// gives an empty string, which differs from the empty optional of a cancel.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(QCoreApplication::translate("tolmek::files::NameDialog", "確定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QCoreApplication::translate("tolmek::files::NameDialog", "取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

void AddRow(QFormLayout* form, const QString& text, QWidget* field) {
  // The form must already sit in the dialog's layout, or parentWidget() is null and the label
  // starts without a parent. Hence addLayout comes before the first AddRow.
  auto* label = new QLabel(text, form->parentWidget());
  label->setBuddy(field);
  field->setAccessibleName(QString(text).remove(QLatin1Char(':')));
  form->addRow(label, field);
}

}  // namespace

void LimitToNameBytes(QLineEdit* edit) {
  // The character limit alone would pass eight Chinese characters, which take 16 bytes in GBK. The
  // validator stops at the byte limit, so four of them fit, or eight ASCII letters.
  edit->setMaxLength(kNameCharacters);
  edit->setValidator(new widgets::GbkLengthValidator(kNameBytes, edit));  // a stored name's 8 bytes
}

NameDialog::NameDialog(const QString& caption, const QString& label, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  name_ = new QLineEdit(this);
  LimitToNameBytes(name_);
  AddRow(form, label, name_);
  layout->addWidget(OkCancel(this));
}

std::optional<std::string> NameDialog::Ask() {
  name_->clear();
  name_->setFocus();
  // Blocks in a nested event loop until a button or Escape closes the dialog; timers and other
  // events go on meanwhile.
  if (exec() != QDialog::Accepted) return std::nullopt;
  return text::Utf8ToGbk(name_->text().toStdString());
}

CopyFileDialog::CopyFileDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("文件複製"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  sourceId_ = ReadOnlyBox(this);
  sourceName_ = ReadOnlyBox(this);
  sourceSteps_ = ReadOnlyBox(this);
  name_ = new QLineEdit(this);
  LimitToNameBytes(name_);
  AddRow(form, tr("源文件ID:"), sourceId_);
  AddRow(form, tr("源文件名:"), sourceName_);
  AddRow(form, tr("源文件步序數:"), sourceSteps_);
  AddRow(form, tr("新文件名:"), name_);
  layout->addWidget(OkCancel(this));
}

std::optional<std::string> CopyFileDialog::Ask(const QString& id, const QString& name, const QString& steps) {
  // Overwritten on each call, so nothing of a previously copied file remains.
  sourceId_->setText(id);
  sourceName_->setText(name);
  sourceSteps_->setText(steps);
  name_->clear();
  name_->setFocus();
  if (exec() != QDialog::Accepted) return std::nullopt;
  return text::Utf8ToGbk(name_->text().toStdString());
}

}  // namespace tolmek::files
