/*
 * Turns the numbers of a step's record into editable text and back, and gives the instruction
 * pages their shared widgets and checks. The write functions keep a value's float with the field,
 * and the read functions return it until the text changes, then parse the text. Checks have to
 * pass before a record is built, since ReadWhole and ReadNumber turn unusable text into 0 without
 * reporting it. TestRun keeps that order itself: CheckPage, BuildRecord, TestRunAllowed, then the
 * exchange through the host.
 */
#include "editor/pages/instruction_page.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/contract.h"
#include "text/format.h"
#include "text/number.h"
#include "widgets/loaded_number.h"
#include "widgets/number_check.h"
#include "widgets/typing_limit.h"

namespace tolmek::editor {

QString WholeNumberMessage() { return QCoreApplication::translate("tolmek::editor", "請輸入一個不小於 0 的整數。"); }

QString RangeMessage(int minimum, int maximum) {
  return QCoreApplication::translate("tolmek::editor", "請輸入一個介於 %1 和 %2 之間的整數。").arg(minimum).arg(maximum);
}

QString NumberMessage() { return QCoreApplication::translate("tolmek::editor", "請輸入一個數字。"); }

// Every load goes through ShowLoadedNumber and every read asks for the
// loaded float first: a field the operator did not change gives back the
// value it was loaded with, not its rounded display.
float ReadField(const QLineEdit* field) {
  return widgets::UnchangedNumber(field).value_or(text::ReadLeadingNumber(field->text().toStdString()));
}

void WriteField(QLineEdit* field, const char* format, double value) {
  widgets::ShowLoadedNumber(field, QString::fromStdString(text::FormatNumber(format, value)),
                            text::NarrowToFloat(value));
}

// Only the whole part is shown, but the full float stays with the field, so opening and confirming
// a step does not cut a stored fraction.
void WriteWhole(QLineEdit* field, float value) {
  widgets::ShowLoadedNumber(field, QString::fromStdString(text::WholePartText(value)), value);
}

std::optional<double> ParseWhole(const QString& text) { return text::ReadDigitsNumber(text.toStdString()); }

float ReadWhole(const QLineEdit* field) {
  if (const std::optional<float> loaded = widgets::UnchangedNumber(field)) return *loaded;
  // Digits only: their nearest float (a number beyond the float range is
  // refused before it is read).
  return ParseWhole(field->text()) ? text::ReadLeadingNumber(field->text().toStdString()) : 0.0f;
}

// Without a range there is no upper limit here; CheckPage later refuses numbers beyond the float
// range. With a range both ends are allowed: for 1 to 99, 1 and 99 pass, 0 and 100 are refused,
// and text that is no whole number gets the same range message.
std::optional<FieldProblem> CheckWhole(QLineEdit* field, std::optional<std::pair<int, int>> range) {
  const std::optional<double> value = ParseWhole(field->text());
  if (range) {
    if (!value || *value < range->first || *value > range->second)
      return FieldProblem{field, RangeMessage(range->first, range->second)};
    return std::nullopt;
  }
  if (!value) return FieldProblem{field, WholeNumberMessage()};
  return std::nullopt;
}

std::optional<float> ParseNumber(const QString& text) { return text::ReadWholeTextNumber(text.toStdString()); }

std::optional<FieldProblem> CheckNumber(QLineEdit* field) {
  if (!ParseNumber(field->text())) return FieldProblem{field, NumberMessage()};
  return std::nullopt;
}

// "%g" shows six significant digits: 1234.567 appears as 1234.57, and ReadNumber still returns the
// loaded float until the text is edited.
void WriteNumber(QLineEdit* field, float value) { WriteField(field, "%g", value); }

float ReadNumber(const QLineEdit* field) {
  if (const std::optional<float> loaded = widgets::UnchangedNumber(field)) return *loaded;
  return ParseNumber(field->text()).value_or(0.0f);
}

// The texts are looked up under the context "tolmek::editor", so the literals passed in have to be
// marked for translation under it too.
QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QCoreApplication::translate("tolmek::editor", t);
  return list;
}

// The stored number is the item's index. In a list of three, 2 selects the last item, while 3
// gives -1, which clears the selection instead of showing an item the step does not hold.
void SelectStored(QComboBox* list, float value) {
  const int item = text::TruncateToInt(value);
  list->setCurrentIndex(item >= 0 && item < list->count() ? item : -1);
}

// All the checks have already run when this is called; their order in the list decides which
// problem the operator sees and which field gets the focus.
std::optional<FieldProblem> FirstProblem(std::initializer_list<std::optional<FieldProblem>> checks) {
  for (const auto& check : checks)
    if (check) return check;
  return std::nullopt;
}

InstructionPage::InstructionPage(PageHost& host, program::InstructionType type, const QString& title,
                                 QWidget* parent)
    : QWidget(parent), host_(host), type_(type) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  group_ = new QGroupBox(title, this);
  outer->addWidget(group_);
  grid_ = new QGridLayout(group_);
  // Column 6 and row 40 take up the spare space, which keeps the widgets together at the top left.
  // A page's own rows belong before row 40.
  grid_->setColumnStretch(6, 1);
  grid_->setRowStretch(40, 1);
  const char* name = program::InstructionDisplayName(static_cast<int>(type));
  // A page without a title uses its type's name, so that a screen reader still has something to
  // announce.
  setAccessibleName(title.isEmpty() ? QString::fromUtf8(name) : title);
}

// Has to run on each opening, because the lock may have changed since the last one. The buttons
// are null on a page that did not call AddTestButtons. ApplyOpeningLayout comes last, so a page
// can arrange itself with the lists already filled and the lock applied.
void InstructionPage::Open() {
  RefillIoLists();
  const bool locked = host_.editorLocked();
  if (testRun_ != nullptr) testRun_->setVisible(!locked);
  if (stop_ != nullptr) stop_->setVisible(!locked);
  ApplyOpeningLayout();
}

// The page's own CheckFields goes first, so its message wins over the general one about the float
// range.
std::optional<FieldProblem> InstructionPage::CheckPage() const {
  if (std::optional<FieldProblem> problem = CheckFields()) return problem;
  QList<QLineEdit*> shown;
  // isVisibleTo(this) leaves out fields the page has hidden, but still counts the others while the
  // page itself is not on the screen.
  for (QLineEdit* field : findChildren<QLineEdit*>())
    if (field->isVisibleTo(this)) shown.append(field);
  if (QLineEdit* field = widgets::FirstBeyondFloatRange(shown))
    return FieldProblem{field, widgets::BeyondRangeMessage(field->accessibleName())};
  return std::nullopt;
}

// Sends the page as it stands and leaves the dialog open. CheckPage comes before BuildRecord,
// because a refused field could otherwise be read as 0 and run with that value.
void InstructionPage::TestRun() {
  if (const std::optional<FieldProblem> problem = CheckPage()) {
    host_.Inform(problem->message);
    problem->field->setFocus();
    return;
  }
  const program::InstructionRecord record = BuildRecord();
  if (!TestRunAllowed(record)) {
    host_.Inform(tr("指令參數錯誤!"));
    return;
  }
  host_.TestRunExchange(record);
}

// Takes up to three grid columns: caption, field and unit. The label is also the accessible name,
// by which CheckPage names the field in its range message. A maxLength of 0 or less sets no typing
// limit.
QLineEdit* InstructionPage::AddTextField(int row, int column, const QString& label, const char* id, int maxLength,
                                         const QString& unit) {
  auto* caption = new QLabel(label, group_);
  auto* field = new QLineEdit(group_);
  field->setObjectName(QString::fromLatin1(id));
  if (maxLength > 0) widgets::LimitTyping(field, maxLength);
  caption->setBuddy(field);
  field->setAccessibleName(label);
  grid_->addWidget(caption, row, column);
  grid_->addWidget(field, row, column + 1);
  if (!unit.isEmpty()) grid_->addWidget(new QLabel(unit, group_), row, column + 2);
  return field;
}

// With an empty label the caption's cell stays free and the list still goes to column + 1, in line
// with the labelled ones.
QComboBox* InstructionPage::AddList(int row, int column, const QString& label, const char* id,
                                    const QStringList& items) {
  auto* list = new QComboBox(group_);
  list->setObjectName(QString::fromLatin1(id));
  list->addItems(items);
  if (!label.isEmpty()) {
    auto* caption = new QLabel(label, group_);
    caption->setBuddy(list);
    grid_->addWidget(caption, row, column);
    list->setAccessibleName(label);
  }
  grid_->addWidget(list, row, column + 1);
  return list;
}

QLabel* InstructionPage::AddText(int row, int column, const QString& text, int columnSpan) {
  auto* label = new QLabel(text, group_);
  grid_->addWidget(label, row, column, 1, columnSpan);
  return label;
}

QLabel* InstructionPage::AddNote(int row, int column, const QString& text, int columnSpan) {
  QLabel* label = AddText(row, column, text, columnSpan);
  label->setWordWrap(true);
  return label;
}

QPushButton* InstructionPage::AddButton(int row, int column, const QString& text, const char* id) {
  auto* button = new QPushButton(text, group_);
  button->setObjectName(QString::fromLatin1(id));
  // Push buttons in a QDialog are auto-default and take Enter while focused; switching this off
  // leaves Enter to the dialog's own default button.
  button->setAutoDefault(false);
  grid_->addWidget(button, row, column);
  return button;
}

// Keeps the buttons in testRun_ and stop_, through which Open hides them while the editor is
// locked.
void InstructionPage::AddTestButtons(int row, bool withStop, bool stopWorks) {
  testRun_ = AddButton(row, 1, tr("試運行"), "1292");
  connect(testRun_, &QPushButton::clicked, this, [this] { TestRun(); });
  if (withStop) {
    stop_ = AddButton(row, 2, tr("停止"), "1050");
    if (stopWorks) connect(stop_, &QPushButton::clicked, this, [this] { host_.PostCommand(contract::kCmdStop); });
  }
}

}  // namespace tolmek::editor
