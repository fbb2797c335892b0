#include "editor/pages/logic_pages.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "editor/pages/radio_group.h"
#include "text/number.h"
#include "io/ui/io_selector.h"

namespace tolmek::editor {
namespace {

using program::InstructionRecord;
using program::InstructionType;
using text::TruncateToInt;

// Item i names variable i, so the list index can be stored as the variable number, 0 to 9. As a
// free function it has no tr() and must name the translation context itself.
QStringList Variables() {
  QStringList list;
  for (int i = 0; i < 10; ++i) list << QCoreApplication::translate("tolmek::editor", "變量%1").arg(i);
  return list;
}

// Fields that take the digits 0 to 9 only.
void DigitsOnly(QLineEdit* field) {
  // setValidator does not take ownership, so the field is passed as the validator's parent and
  // deletes it. The pattern also matches empty text; an emptied field is not stopped here.
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

// Adds a list without a caption label, which is why the accessible name is set by hand. The id
// becomes the object name and is unique only within a page: "1354" is the operator list on one
// page and the comparison list on another, so look widgets up from their own page.
QComboBox* AddPlainList(QWidget* parent, QGridLayout* grid, int row, int column, const char* id,
                        const QStringList& items, const QString& name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(id));
  list->addItems(items);
  list->setAccessibleName(name);
  grid->addWidget(list, row, column);
  return list;
}

}  // namespace

// The item list has no entries for the stored numbers 24 to 31, so 32 follows directly after 23:
// 23 gives item 23, 32 gives item 24 and 111 gives item 103. A number in the gap, such as 27,
// falls back to item 0 just as a negative one does.
int JumpInputItemOfStored(int n) {
  if (n >= 0 && n <= 23) return n;
  if (n >= 32 && n <= 111) return n - 8;
  return 0;
}

// --------------------------------------------------------- SetVariablePage

SetVariablePage::SetVariablePage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::SetVariable, tr("變量賦值"), parent) {
  kind_ = AddList(0, 0, tr("賦值方式:"), "1351", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "直接賦值"), QT_TRANSLATE_NOOP("tolmek::editor", "運算賦值")}));
  target_ = AddPlainList(group(), grid_, 1, 0, "1352", Variables(), tr("目標變量"));
  AddText(1, 1, QStringLiteral("="));
  source_ = AddPlainList(group(), grid_, 1, 2, "1353", Variables(), tr("源變量"));
  direct_ = new QLineEdit(group());
  direct_->setObjectName(QStringLiteral("1356"));
  direct_->setAccessibleName(tr("賦值"));
  grid_->addWidget(direct_, 1, 2);  // the same place as the source list
  // The index is what gets stored: 0 adds, 1 subtracts, 2 multiplies, 3 divides. Reordering the
  // items would change the meaning of existing programs.
  operator_ = AddPlainList(group(), grid_, 1, 3, "1354", Texts({"+", "-", "*", "/"}), tr("運算符"));
  operand_ = new QLineEdit(group());
  operand_->setObjectName(QStringLiteral("1355"));
  operand_->setAccessibleName(tr("運算值"));
  grid_->addWidget(operand_, 1, 4);
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { ApplyKindRule(); });
  ResetPage();
  // Needed although the signal is connected: setCurrentIndex emits nothing when the index stays
  // the same, so the reset alone may leave both controls of the shared grid cell showing.
  ApplyKindRule();
}

void SetVariablePage::ResetPage() {
  kind_->setCurrentIndex(0);
  target_->setCurrentIndex(0);
  source_->setCurrentIndex(0);
  operator_->setCurrentIndex(0);
  operand_->setText(QStringLiteral("0"));
  direct_->setText(QStringLiteral("0"));
}

// The record has no separate field for the kind of assignment; the sign of sourceVar tells it. A
// source of 3 opens as arithmetic on variable 3, while -1 opens as a direct assignment.
void SetVariablePage::LoadPage(const InstructionRecord& r) {
  using F = program::SetVariableFields;
  const bool arithmetic = r.para(F::sourceVar) >= 0.0f;
  kind_->setCurrentIndex(arithmetic ? 1 : 0);
  SelectStored(target_, r.para(F::targetVar));
  if (arithmetic) {
    SelectStored(source_, r.para(F::sourceVar));
    SelectStored(operator_, r.para(F::operator_));
    WriteNumber(operand_, r.para(F::value));
    // The side that is not in use gets defaults in both branches, so switching the kind afterwards
    // does not bring up values from a step loaded earlier.
    WriteNumber(direct_, 0.0f);
  } else {
    source_->setCurrentIndex(0);
    operator_->setCurrentIndex(0);
    WriteNumber(operand_, 0.0f);
    WriteNumber(direct_, r.para(F::value));
  }
}

InstructionRecord SetVariablePage::BuildRecord() const {
  using F = program::SetVariableFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::SetVariable);
  r.para(F::targetVar) = static_cast<float>(target_->currentIndex());
  if (kind_->currentIndex() == 1) {
    r.para(F::sourceVar) = static_cast<float>(source_->currentIndex());
    r.para(F::operator_) = static_cast<float>(operator_->currentIndex());
    r.para(F::value) = ReadNumber(operand_);
  } else {
    // The negative source marks a direct assignment for LoadPage. Both kinds share the value
    // field, which holds the operand in one and the assigned number in the other.
    r.para(F::sourceVar) = -1.0f;
    r.para(F::value) = ReadNumber(direct_);
  }
  return r;
}

// Checks just the number field in use, so bad text left in the hidden one does not block the step.
std::optional<FieldProblem> SetVariablePage::CheckFields() const {
  return kind_->currentIndex() == 1 ? CheckNumber(operand_) : CheckNumber(direct_);
}

// source_ and direct_ occupy the same grid cell, so their visibility must stay opposite.
void SetVariablePage::ApplyKindRule() {
  const bool arithmetic = kind_->currentIndex() == 1;
  source_->setVisible(arithmetic);
  operator_->setVisible(arithmetic);
  operand_->setVisible(arithmetic);
  direct_->setVisible(!arithmetic);
}

// ---------------------------------------------------------------- JumpPage

JumpPage::JumpPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Jump, tr("條件跳轉"), parent) {
  condition_ = AddList(0, 0, tr("跳轉條件:"), "1357", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "無條件跳轉"), QT_TRANSLATE_NOOP("tolmek::editor", "變量值判斷"), QT_TRANSLATE_NOOP("tolmek::editor", "輸入口狀態對比")}));
  // The variable comparison and the input comparison share one line.
  variable_ = AddPlainList(group(), grid_, 1, 0, "1359", Variables(), tr("變量"));
  comparison_ =
      AddPlainList(group(), grid_, 1, 1, "1354", Texts({"=", "!=", ">", "<", ">=", "<="}), tr("比較"));
  value_ = new QLineEdit(group());
  value_->setObjectName(QStringLiteral("1361"));
  value_->setAccessibleName(tr("比較值"));
  grid_->addWidget(value_, 1, 2);
  input_ = new io::IoSelector(io::IoSelectorKind::PlainInput, false, group());
  input_->list()->setObjectName(QStringLiteral("1362"));
  input_->SetCaption(tr("輸入口"));
  grid_->addWidget(input_, 1, 0);
  equals_ = AddText(1, 1, QStringLiteral("="));
  equals_->setObjectName(QStringLiteral("1365"));
  level_ = AddPlainList(group(), grid_, 1, 2, "1363", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "低電平"), QT_TRANSLATE_NOOP("tolmek::editor", "高電平")}), tr("電平"));
  targetLine_ = AddTextField(2, 0, tr("跳轉行號:"), "1358", 0);
  DigitsOnly(targetLine_);
  AddNote(3, 0, tr("說明:當條件滿足時跳到指令行執行。"), 4);
  connect(condition_, &QComboBox::currentIndexChanged, this, [this] { ApplyConditionRule(); });
  RefillIoLists();
  ResetPage();
  ApplyConditionRule();
}

void JumpPage::ResetPage() {
  condition_->setCurrentIndex(0);
  variable_->setCurrentIndex(0);
  comparison_->setCurrentIndex(0);
  value_->setText(QStringLiteral("0"));
  input_->SetItem(0);
  level_->setCurrentIndex(0);
  targetLine_->setText(QStringLiteral("1"));
}

// Subject and operand change meaning with the condition: variable number and comparison value for
// 1, input number and level for 2. For example, condition 2, subject 40, operand 1 selects input
// item 32 and "高電平".
void JumpPage::LoadPage(const InstructionRecord& r) {
  using F = program::JumpFields;
  const int condition = TruncateToInt(r.para(F::condition));
  // An unknown condition, such as 5, opens as the unconditional jump.
  condition_->setCurrentIndex(condition == 1 || condition == 2 ? condition : 0);
  const int subject = TruncateToInt(r.para(F::subject));
  if (condition == 1) {
    const int comparison = TruncateToInt(r.para(F::comparison));
    // The bounds match the ten variables and six comparisons; a number outside them selects item 0
    // instead of leaving the list without a selection.
    variable_->setCurrentIndex(subject >= 0 && subject <= 9 ? subject : 0);
    comparison_->setCurrentIndex(comparison >= 0 && comparison <= 5 ? comparison : 0);
    WriteNumber(value_, r.para(F::operand));
  } else {
    variable_->setCurrentIndex(0);
    comparison_->setCurrentIndex(0);
    WriteNumber(value_, 0.0f);
  }
  // Tested separately from condition 1, so an unconditional jump resets both groups of controls.
  if (condition == 2) {
    input_->SetItem(JumpInputItemOfStored(subject));
    level_->setCurrentIndex(TruncateToInt(r.para(F::operand)) == 1 ? 1 : 0);
  } else {
    input_->SetItem(0);
    level_->setCurrentIndex(0);
  }
  WriteWhole(targetLine_, r.para(F::targetLine));
}

// Writes only the fields that the chosen condition uses; the others keep what
// InstructionRecord::Of gave them. The target line is written in every case.
InstructionRecord JumpPage::BuildRecord() const {
  using F = program::JumpFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::Jump);
  r.para(F::targetLine) = ReadWhole(targetLine_);
  switch (condition_->currentIndex()) {
    case 1:
      r.para(F::condition) = 1.0f;
      r.para(F::subject) = static_cast<float>(variable_->currentIndex());
      r.para(F::operand) = ReadNumber(value_);
      r.para(F::comparison) = static_cast<float>(comparison_->currentIndex());
      break;
    case 2:
      r.para(F::condition) = 2.0f;
      // Stores the selector's input number, not its list index, since the two differ above 23;
      // JumpInputItemOfStored maps the number back on loading.
      r.para(F::subject) = static_cast<float>(input_->number());
      r.para(F::operand) = static_cast<float>(level_->currentIndex());
      break;
    default:
      break;
  }
  return r;
}

std::optional<FieldProblem> JumpPage::CheckFields() const {
  // The comparison value counts only while its field is in use, but the target line is checked for
  // every condition.
  return FirstProblem({condition_->currentIndex() == 1 ? CheckNumber(value_) : std::nullopt, CheckWhole(targetLine_)});
}

void JumpPage::RefillIoLists() { input_->Refill(host_.ioNames()); }

// The two groups overlap in the same three grid cells, so at most one may be visible. With
// condition 0 both are hidden and only the target line remains to edit.
void JumpPage::ApplyConditionRule() {
  const int condition = condition_->currentIndex();
  variable_->setVisible(condition == 1);
  comparison_->setVisible(condition == 1);
  value_->setVisible(condition == 1);
  input_->setVisible(condition == 2);
  level_->setVisible(condition == 2);
  equals_->setVisible(condition == 2);
}

// ---------------------------------------------------------------- LoopPage

LoopPage::LoopPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Loop, tr("循環"), parent) {
  AddNote(0, 0, tr("循環從起始行開始，到循環指令上一行結束；"), 3);
  AddNote(1, 0, tr("循環起始行務必小於當前循環指令行號；"), 3);
  AddNote(2, 0, tr("循環最多5層嵌套。"), 3);
  startLine_ = AddTextField(3, 0, tr("循環起始行:"), "1297", 0);
  count_ = AddTextField(4, 0, tr("循環次數:"), "1298", 0);
  ResetPage();
}

void LoopPage::ResetPage() {
  startLine_->setText(QStringLiteral("1"));
  count_->setText(QStringLiteral("1"));
}

void LoopPage::LoadPage(const InstructionRecord& r) {
  WriteWhole(startLine_, r.para(program::LoopFields::startLine));
  WriteWhole(count_, r.para(program::LoopFields::count));
}

InstructionRecord LoopPage::BuildRecord() const {
  InstructionRecord r = InstructionRecord::Of(InstructionType::Loop);
  r.para(program::LoopFields::startLine) = ReadWhole(startLine_);
  r.para(program::LoopFields::count) = ReadWhole(count_);
  return r;
}

std::optional<FieldProblem> LoopPage::CheckFields() const {
  // Passes the limits 0 to 999 for the start line and 0 to 9999 for the count.
  return FirstProblem({CheckWhole(startLine_, std::pair{0, 999}), CheckWhole(count_, std::pair{0, 9999})});
}

// ------------------------------------------------------------- SyncRunPage

SyncRunPage::SyncRunPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::SyncRun, tr("同步運行"), parent) {
  startLine_ = AddTextField(0, 0, tr("同步起始行:"), "1297", 0);
  endLine_ = AddTextField(1, 0, tr("同步結束行:"), "1342", 0);
  DigitsOnly(startLine_);
  DigitsOnly(endLine_);
  ResetPage();
}

void SyncRunPage::ResetPage() {
  // The defaults depend on the program at the moment of the reset: with 12 steps both fields show
  // 12. The constructor resets too, so the host must already be able to answer stepCount().
  const QString count = QString::number(host_.stepCount());
  startLine_->setText(count);
  endLine_->setText(count);
}

void SyncRunPage::LoadPage(const InstructionRecord& r) {
  WriteWhole(startLine_, r.para(program::SyncRunFields::startLine));
  WriteWhole(endLine_, r.para(program::SyncRunFields::endLine));
}

InstructionRecord SyncRunPage::BuildRecord() const {
  InstructionRecord r = InstructionRecord::Of(InstructionType::SyncRun);
  r.para(program::SyncRunFields::startLine) = ReadWhole(startLine_);
  r.para(program::SyncRunFields::endLine) = ReadWhole(endLine_);
  return r;
}

std::optional<FieldProblem> SyncRunPage::CheckFields() const {
  return FirstProblem({CheckWhole(startLine_), CheckWhole(endLine_)});
}

// --------------------------------------------------------------- DelayPage

DelayPage::DelayPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Delay, tr("延時參數"), parent) {
  seconds_ = AddTextField(0, 0, tr("延時:"), "1340", 6, tr("秒"));
  ResetPage();
}

void DelayPage::ResetPage() { seconds_->setText(QStringLiteral("0.00")); }

// Shows two decimals, the same form as the default "0.00"; a stored 1.5 appears as 1.50.
void DelayPage::LoadPage(const InstructionRecord& r) { WriteField(seconds_, "%.2f", r.para(program::DelayFields::seconds)); }

InstructionRecord DelayPage::BuildRecord() const {
  InstructionRecord r = InstructionRecord::Of(InstructionType::Delay);
  r.para(program::DelayFields::seconds) = ReadField(seconds_);
  return r;
}

// --------------------------------------------------------------- PausePage

PausePage::PausePage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Pause, tr("暫停參數"), parent) {
  choice_ = new RadioGroup(group(), grid_, 0, 0, Texts({QT_TRANSLATE_NOOP("tolmek::editor", "暫停有效"), QT_TRANSLATE_NOOP("tolmek::editor", "暫停無效")}), {"1341", "1342"},
                           tr("暫停參數"));
  ResetPage();
}

void PausePage::ResetPage() { choice_->SetIndex(0); }

// The button order is the reverse of the stored flag: button 0 means 1 and button 1 means 0. Any
// nonzero value selects button 0, so a stored 2 is built again as 1.
void PausePage::LoadPage(const InstructionRecord& r) {
  choice_->SetIndex(r.para(program::PauseFields::pauseEnabled) == 0.0f ? 1 : 0);
}

InstructionRecord PausePage::BuildRecord() const {
  InstructionRecord r = InstructionRecord::Of(InstructionType::Pause);
  r.para(program::PauseFields::pauseEnabled) = choice_->index() == 1 ? 0.0f : 1.0f;
  return r;
}

// ----------------------------------------------------------------- EndPage

EndPage::EndPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::End, tr("程序結束"), parent) {
  auto* text = AddText(0, 0, tr("程序結束"), 7);
  text->setAlignment(Qt::AlignCenter);
}

// The instruction has no parameters, so its type is the whole content.
InstructionRecord EndPage::BuildRecord() const { return InstructionRecord::Of(InstructionType::End); }

// ------------------------------------------------------------ CallFilePage

CallFilePage::CallFilePage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::CallFile, tr("文件調用"), parent) {
  fileId_ = AddTextField(0, 0, tr("調用文件ID:"), "1470", 0);
  DigitsOnly(fileId_);
  ResetPage();
}

void CallFilePage::ResetPage() { fileId_->setText(QStringLiteral("1")); }

void CallFilePage::LoadPage(const InstructionRecord& r) { WriteWhole(fileId_, r.para(program::CallFileFields::fileId)); }

InstructionRecord CallFilePage::BuildRecord() const {
  InstructionRecord r = InstructionRecord::Of(InstructionType::CallFile);
  r.para(program::CallFileFields::fileId) = ReadWhole(fileId_);
  return r;
}

// The 0 that ReadWhole gives for unreadable text lies outside the range 1 to 99, so it cannot be
// mistaken for a valid file ID.
std::optional<FieldProblem> CallFilePage::CheckFields() const { return CheckWhole(fileId_, std::pair{1, 99}); }

// --------------------------------------------------------------- EmptyPage

EmptyPage::EmptyPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Reserved13, QString(), parent) {
  // Together with the empty title this reduces the group box frame, so the placeholder looks
  // blank.
  group()->setFlat(true);
}

InstructionRecord EmptyPage::BuildRecord() const { return InstructionRecord::Of(InstructionType::Reserved13); }

}  // namespace tolmek::editor
