#pragma once
// The pages of the steps that steer the program: variables, jumps, loops,
// synchronous blocks, delays, pauses, the end, file calls, and the empty page
// of the placeholder entry "******".
#include "editor/pages/instruction_page.h"

namespace tolmek::io {
class IoSelector;
}

namespace tolmek::editor {

class RadioGroup;

// "變量賦值" (SetVariable, type 6).
class SetVariablePage final : public InstructionPage {
  Q_OBJECT
 public:
  SetVariablePage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  QComboBox* kind() const { return kind_; }  // 0 "直接賦值", 1 "運算賦值"
  QComboBox* target() const { return target_; }
  QComboBox* source() const { return source_; }
  QComboBox* op() const { return operator_; }
  QLineEdit* operand() const { return operand_; }
  QLineEdit* direct() const { return direct_; }

 protected:
  void ApplyOpeningLayout() override { ApplyKindRule(); }

 private:
  void ApplyKindRule();

  QComboBox* kind_;
  QComboBox* target_;
  QComboBox* source_;
  QComboBox* operator_;
  QLineEdit* operand_;
  QLineEdit* direct_;
};

// "條件跳轉" (Jump, type 11).
class JumpPage final : public InstructionPage {
  Q_OBJECT
 public:
  JumpPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  QComboBox* condition() const { return condition_; }
  QComboBox* variable() const { return variable_; }
  QComboBox* comparison() const { return comparison_; }
  QLineEdit* value() const { return value_; }
  io::IoSelector* input() const { return input_; }
  QLabel* equals() const { return equals_; }
  QComboBox* level() const { return level_; }
  QLineEdit* targetLine() const { return targetLine_; }

 protected:
  void RefillIoLists() override;
  void ApplyOpeningLayout() override { ApplyConditionRule(); }

 private:
  void ApplyConditionRule();

  QComboBox* condition_;
  QComboBox* variable_;
  QComboBox* comparison_;
  QLineEdit* value_;
  io::IoSelector* input_;
  QLabel* equals_;
  QComboBox* level_;
  QLineEdit* targetLine_;
};

// "循環" (Loop, type 10).
class LoopPage final : public InstructionPage {
  Q_OBJECT
 public:
  LoopPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  QLineEdit* startLine() const { return startLine_; }
  QLineEdit* count() const { return count_; }

 private:
  QLineEdit* startLine_;
  QLineEdit* count_;
};

// "同步運行" (SyncRun, type 12).
class SyncRunPage final : public InstructionPage {
  Q_OBJECT
 public:
  SyncRunPage(PageHost& host, QWidget* parent);
  // Both lines default to the program's step count.
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  QLineEdit* startLine() const { return startLine_; }
  QLineEdit* endLine() const { return endLine_; }

 private:
  QLineEdit* startLine_;
  QLineEdit* endLine_;
};

// "延時參數" (Delay, type 8).
class DelayPage final : public InstructionPage {
  Q_OBJECT
 public:
  DelayPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  QLineEdit* seconds() const { return seconds_; }

 private:
  QLineEdit* seconds_;
};

// "暫停參數" (Pause, type 7).
class PausePage final : public InstructionPage {
  Q_OBJECT
 public:
  PausePage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  RadioGroup* choice() const { return choice_; }  // 0 "暫停有效", 1 "暫停無效"

 private:
  RadioGroup* choice_;
};

// "程序結束" (End, type 18): no fields.
class EndPage final : public InstructionPage {
  Q_OBJECT
 public:
  EndPage(PageHost& host, QWidget* parent);
  void ResetPage() override {}
  void LoadPage(const program::InstructionRecord&) override {}
  program::InstructionRecord BuildRecord() const override;
};

// "文件調用" (CallFile, type 17).
class CallFilePage final : public InstructionPage {
  Q_OBJECT
 public:
  CallFilePage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  QLineEdit* fileId() const { return fileId_; }

 private:
  QLineEdit* fileId_;
};

// The page of the placeholder "******": no controls and no title. Its entry
// cannot be stored.
class EmptyPage final : public InstructionPage {
  Q_OBJECT
 public:
  EmptyPage(PageHost& host, QWidget* parent);
  void ResetPage() override {}
  void LoadPage(const program::InstructionRecord&) override {}
  program::InstructionRecord BuildRecord() const override;
};

// The input list item of a stored jump input: 0..23 item n, 32..111 item
// n - 8, any other number item 0 (input 0).
int JumpInputItemOfStored(int n);

}  // namespace tolmek::editor
