#pragma once
// InstructionPage: one parameter page of the instruction dialog, and the
// small field helpers every page uses (text fields read as their leading
// number, formatted loads, whole-number and number checks).
#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <optional>

#include "editor/pages/page_host.h"
#include "program/instruction.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QCheckBox;
class QRadioButton;
class QButtonGroup;

namespace tolmek::editor {

// A field that refuses its text, and the prompt that says why.
struct FieldProblem {
  QWidget* field;
  QString message;
};

// The prompts of the field checks.
QString WholeNumberMessage();                 // "請輸入一個不小於 0 的整數。"
QString RangeMessage(int minimum, int maximum);  // "請輸入一個介於 0 和 360 之間的整數。"
QString NumberMessage();                      // "請輸入一個數字。"

// Field reading and writing. A field loaded by WriteField, WriteWhole or
// WriteNumber reads as the very float it was loaded with as long as it
// shows the text it was loaded with; otherwise its text is read.
float ReadField(const QLineEdit* field);                     // leading decimal number, none gives 0
void WriteField(QLineEdit* field, const char* format, double value);  // printf format
// Whole number fields: the whole part of the value in decimal, every digit.
void WriteWhole(QLineEdit* field, float value);
// The whole number a text holds when a whole number field accepts it
// (digits only, 0 or more, any count of digits).
std::optional<double> ParseWhole(const QString& text);
// A whole number field's value: its digits as a float; 0 when it holds none.
float ReadWhole(const QLineEdit* field);
std::optional<FieldProblem> CheckWhole(QLineEdit* field, std::optional<std::pair<int, int>> range = std::nullopt);
// Number fields (any decimal number, also with exponent): %g with 6 digits on
// load; refused when the text is not a number, or one beyond the float range.
std::optional<float> ParseNumber(const QString& text);
std::optional<FieldProblem> CheckNumber(QLineEdit* field);
void WriteNumber(QLineEdit* field, float value);
float ReadNumber(const QLineEdit* field);  // 0 when the text is not a number

class InstructionPage : public QWidget {
  Q_OBJECT
 public:
  InstructionPage(PageHost& host, program::InstructionType type, const QString& title, QWidget* parent);

  program::InstructionType type() const { return type_; }
  QGroupBox* group() const { return group_; }

  // Every field to the page's defaults.
  virtual void ResetPage() = 0;
  // The fields from a record of the page's type.
  virtual void LoadPage(const program::InstructionRecord& record) = 0;
  // The record of the fields; every parameter the page does not fill is 0.
  virtual program::InstructionRecord BuildRecord() const = 0;
  // The first field that refuses its text by the page's own checks; nothing
  // when all accept.
  virtual std::optional<FieldProblem> CheckFields() const { return std::nullopt; }
  // The page's checks, then every shown text field whose number is beyond
  // the float range: what OK and the page's sending buttons ask first.
  std::optional<FieldProblem> CheckPage() const;

  // When the dialog opens: the IO lists are refilled from the names, the
  // test-run buttons follow the editor lock, and the page applies the layout
  // that depends on the axis count and its own values.
  void Open();

  QPushButton* testRunButton() const { return testRun_; }
  QPushButton* stopButton() const { return stop_; }

  // "試運行": the page's record is run on the machine, nothing is stored.
  void TestRun();

 protected:
  virtual void RefillIoLists() {}
  virtual void ApplyOpeningLayout() {}
  // Checks of a page test run beyond the fields (the move output's switch
  // position); true when the record may be sent.
  virtual bool TestRunAllowed(const program::InstructionRecord&) const { return true; }

  // Building blocks. Each adds to the group's grid at the given row.
  QLineEdit* AddTextField(int row, int column, const QString& label, const char* id, int maxLength,
                          const QString& unit = QString());
  QComboBox* AddList(int row, int column, const QString& label, const char* id, const QStringList& items);
  QLabel* AddText(int row, int column, const QString& text, int columnSpan = 1);
  // An explanation line: it wraps within the page's width instead of
  // setting it, whatever the language makes of it.
  QLabel* AddNote(int row, int column, const QString& text, int columnSpan);
  // "試運行" and "停止"; stopLocked: "停止" also hides with the editor lock;
  // stopWorks: "停止" posts command 4.
  void AddTestButtons(int row, bool withStop, bool stopWorks);
  QPushButton* AddButton(int row, int column, const QString& text, const char* id);

  PageHost& host_;
  QGridLayout* grid_;

 private:
  program::InstructionType type_;
  QGroupBox* group_;
  QPushButton* testRun_ = nullptr;
  QPushButton* stop_ = nullptr;
};

// List texts from UTF-8 literals.
QStringList Texts(std::initializer_list<const char*> texts);  // in the window's language ("tolmek::editor")
// The list item a stored value selects: the value truncated; a value beyond
// the list selects nothing.
void SelectStored(QComboBox* list, float value);

// The first problem of several checks.
std::optional<FieldProblem> FirstProblem(std::initializer_list<std::optional<FieldProblem>> checks);

}  // namespace tolmek::editor
