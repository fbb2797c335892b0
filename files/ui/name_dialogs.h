#pragma once
// The small modal dialogs that ask for a file name: the new-file dialog,
// the editor's rename dialog (both one name box) and the copy dialog (the
// source file's id, name and step count, and the new name). A name box takes
// at most 8 characters and never more than the 8 GBK bytes a name holds.
#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QLabel;

namespace tolmek::files {

// Attaches the name rule (8 characters, 8 GBK bytes) to an edit box.
void LimitToNameBytes(QLineEdit* edit);

class NameDialog final : public QDialog {
  Q_OBJECT
 public:
  // caption "新建文件" with label "新建文件名:", or "文件名修改" with "文件名:".
  NameDialog(const QString& caption, const QString& label, QWidget* parent);
  // Opens with an empty name; the typed name (GBK) on "確定".
  std::optional<std::string> Ask();
  QLineEdit* nameEdit() const { return name_; }

 private:
  QLineEdit* name_;
};

class CopyFileDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit CopyFileDialog(QWidget* parent);
  // Fills the source boxes with the row's texts, opens with an empty new
  // name; the typed name (GBK) on "確定".
  std::optional<std::string> Ask(const QString& id, const QString& name, const QString& steps);
  QLineEdit* sourceId() const { return sourceId_; }
  QLineEdit* sourceName() const { return sourceName_; }
  QLineEdit* sourceSteps() const { return sourceSteps_; }
  QLineEdit* nameEdit() const { return name_; }

 private:
  QLineEdit* sourceId_;
  QLineEdit* sourceName_;
  QLineEdit* sourceSteps_;
  QLineEdit* name_;
};

}  // namespace tolmek::files
