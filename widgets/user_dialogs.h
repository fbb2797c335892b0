#pragma once
// Every message box, question and file dialog of the program goes through
// this small interface, so that widget tests can script the operator's
// answers. Production shows the platform's boxes with the given captions.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace tolmek::widgets {

enum class Answer { Ok, Cancel, Yes, No };

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // An OK box.
  virtual void Inform(QWidget* parent, const QString& caption, const QString& text) = 0;
  // OK/Cancel question: Answer::Ok or Answer::Cancel.
  virtual Answer AskOkCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Yes/No/Cancel question.
  virtual Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
  // File dialogs with a filter such as "Aes Files(*.dat)|*.dat" (the part
  // after '|' is the pattern) and a title that says what the file is for
  // (empty: the platform's own). Empty result: the operator cancelled.
  virtual QString AskOpenFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              const QString& title = QString()) = 0;
  virtual QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                              const QString& title = QString()) = 0;
};

// The text of a message box button: "確定", "取消", "是", "否".
QString ButtonText(QMessageBox::StandardButton button);

// The platform's boxes and file dialogs.
class PlatformDialogs final : public UserDialogs {
 public:
  void Inform(QWidget* parent, const QString& caption, const QString& text) override;
  Answer AskOkCancel(QWidget* parent, const QString& caption, const QString& text) override;
  Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
  QString AskOpenFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                      const QString& title = QString()) override;
  QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                      const QString& title = QString()) override;
};

// Captions and messages are shown in the window's language: those of the
// plain C++ layers arrive as written and are looked up here.

// For tests: records what was shown (in the window's language, as the
// platform's boxes show it) and answers from queues. An empty answer
// queue answers Cancel; an empty file queue answers "" (cancelled).
class ScriptedDialogs final : public UserDialogs {
 public:
  struct Shown {
    QString kind;  // "inform", "okcancel", "yesnocancel", "open", "save"
    QString caption;  // of a file dialog: its title
    QString text;
  };
  void Inform(QWidget* parent, const QString& caption, const QString& text) override;
  Answer AskOkCancel(QWidget* parent, const QString& caption, const QString& text) override;
  Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
  QString AskOpenFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                      const QString& title = QString()) override;
  QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                      const QString& title = QString()) override;

  std::deque<Answer> answers;
  std::deque<QString> files;
  std::vector<Shown> shown;

  QStringList Texts() const;

 private:
  Answer NextAnswer();
  QString NextFile();
};

}  // namespace tolmek::widgets
