#include "widgets/user_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tolmek::widgets {
namespace {

// The messages and questions of the plain C++ layers come as written (their
// constants are marked for the catalogue in the context "Messages", their
// captions in "Captions"); they are shown in the window's language. A text
// already translated has no entry and passes as it is.
QString InWindowLanguage(const QString& text, const char* context) {
  // translate returns the source text when it finds no entry, which is why an already translated
  // text survives a second lookup.
  return QCoreApplication::translate(context, text.toUtf8().constData());
}
QString ShownCaption(const QString& caption) { return InWindowLanguage(caption, "Captions"); }
QString ShownMessage(const QString& text) { return InWindowLanguage(text, "Messages"); }

// "Aes Files(*.dat)|*.dat" -> "Aes Files(*.dat)"; the pattern already sits in
// the description, which is the form the Qt dialog understands.
QString QtFilter(const QString& filter) {
  // In "Aes Files(*.dat)|*.dat" the bar is at index 16, so the first 16 characters remain. With
  // several pairs in one filter, only the first description would be kept.
  const int bar = filter.indexOf('|');
  return bar < 0 ? filter : filter.left(bar);
}

QString RunFileDialog(QWidget* parent, const QString& filter, const QString& defaultSuffix, const QString& title,
                      bool save) {
  QFileDialog dialog(parent);
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  dialog.setNameFilter(QtFilter(filter));
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// A message box whose buttons carry the program's own texts, whatever
// translation Qt has loaded. The close box and Escape answer Cancel where
// there is one, OK otherwise.
QMessageBox::StandardButton RunBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                   const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, ShownCaption(caption), ShownMessage(text), buttons, parent);
  // ButtonText gives an empty string for buttons other than its four, so a box with a new button
  // needs a case there first.
  for (QAbstractButton* button : box.buttons())
    button->setText(ButtonText(box.standardButton(button)));
  box.exec();
  const auto clicked = box.standardButton(box.clickedButton());
  // Without a clicked button the result is NoButton, and the buttons offered decide: Yes, No and
  // Cancel give Cancel, a lone OK gives OK.
  if (clicked != QMessageBox::NoButton) return clicked;
  return (buttons & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
}

}  // namespace

QString ButtonText(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return QCoreApplication::translate("tolmek::widgets::UserDialogs", "確定");
    case QMessageBox::Cancel: return QCoreApplication::translate("tolmek::widgets::UserDialogs", "取消");
    case QMessageBox::Yes: return QCoreApplication::translate("tolmek::widgets::UserDialogs", "是");
    case QMessageBox::No: return QCoreApplication::translate("tolmek::widgets::UserDialogs", "否");
    default: return {};
  }
}

void PlatformDialogs::Inform(QWidget* parent, const QString& caption, const QString& text) {
  RunBox(parent, QMessageBox::Information, caption, text, QMessageBox::Ok);
}

Answer PlatformDialogs::AskOkCancel(QWidget* parent, const QString& caption, const QString& text) {
  const auto button = RunBox(parent, QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
  return button == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

Answer PlatformDialogs::AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) {
  const auto button = RunBox(parent, QMessageBox::Question, caption, text,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (button == QMessageBox::Yes) return Answer::Yes;
  if (button == QMessageBox::No) return Answer::No;
  // Anything other than a clear Yes or No counts as Cancel.
  return Answer::Cancel;
}

QString PlatformDialogs::AskOpenFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                                     const QString& title) {
  return RunFileDialog(parent, filter, defaultSuffix, title, false);
}

QString PlatformDialogs::AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                                     const QString& title) {
  return RunFileDialog(parent, filter, defaultSuffix, title, true);
}

// Both kinds of question draw from the same queue, so a test must queue answers in the order the
// questions come. The answer is not checked against the buttons of the question.
Answer ScriptedDialogs::NextAnswer() {
  if (answers.empty()) return Answer::Cancel;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

QString ScriptedDialogs::NextFile() {
  if (files.empty()) return {};
  QString file = files.front();
  files.pop_front();
  return file;
}

void ScriptedDialogs::Inform(QWidget*, const QString& caption, const QString& text) {
  // Inform takes nothing from the answer queue.
  shown.push_back({"inform", ShownCaption(caption), ShownMessage(text)});
}

Answer ScriptedDialogs::AskOkCancel(QWidget*, const QString& caption, const QString& text) {
  shown.push_back({"okcancel", ShownCaption(caption), ShownMessage(text)});
  return NextAnswer();
}

Answer ScriptedDialogs::AskYesNoCancel(QWidget*, const QString& caption, const QString& text) {
  shown.push_back({"yesnocancel", ShownCaption(caption), ShownMessage(text)});
  return NextAnswer();
}

QString ScriptedDialogs::AskOpenFile(QWidget*, const QString& filter, const QString&, const QString& title) {
  shown.push_back({"open", title, filter});
  return NextFile();
}

QString ScriptedDialogs::AskSaveFile(QWidget*, const QString& filter, const QString&, const QString& title) {
  shown.push_back({"save", title, filter});
  return NextFile();
}

// Gives the texts in the order shown; for file dialogs the entry is the filter.
QStringList ScriptedDialogs::Texts() const {
  QStringList texts;
  for (const Shown& s : shown) texts << s.text;
  return texts;
}

}  // namespace tolmek::widgets
