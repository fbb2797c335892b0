#pragma once
// The editor's step operations on the current program: removing steps,
// opening rows for new ones, keeping the line numbers stored in Loop, Jump
// and SyncRun steps right when steps move, and the delete, cut, copy and
// paste commands with their clipboard. Plain C++: the questions come in
// through callbacks, and the caller refreshes the listing and saves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "program/program_block.h"
#include "program/program_storage.h"
#include "text/translation.h"

namespace tolmek::program {

inline constexpr const char* kMsgSelectDelete = TOLMEK_TEXT("Messages", "請先選擇要刪除的步序!");
inline constexpr const char* kAskDelete = TOLMEK_TEXT("Messages", "確定要刪除當前步序嗎?");
inline constexpr const char* kMsgSelectCut = TOLMEK_TEXT("Messages", "請先選擇要剪切的步序!");
inline constexpr const char* kMsgSelectCopy = TOLMEK_TEXT("Messages", "請先選擇要複製的步序!");
inline constexpr const char* kMsgNothingToPaste = TOLMEK_TEXT("Messages", "沒有粘貼的內容!");
inline constexpr const char* kMsgPasteTooMany = TOLMEK_TEXT("Messages", "粘貼步序太多，超過文件最大長度!");
inline constexpr const char* kAskPasteAtEnd = TOLMEK_TEXT("Messages", "粘貼到文件末尾嗎?");
inline constexpr const char* kAskOverwriteSelection = TOLMEK_TEXT("Messages", "覆蓋掉當前選擇行嗎?");
inline constexpr const char* kMsgOverwriteGap = TOLMEK_TEXT("Messages", "要覆蓋的步序不能有間隔!");

// Steps cut or copied in the editor, kept across files while the editor
// exists. The block's float 3 holds the number of steps, its rows 0 .. d-1
// the steps.
class StepClipboard {
 public:
  enum class State { Empty = 0, Copied = 1, Cut = 2 };

  StepClipboard() : block_(std::make_unique<ProgramBlock>()) {}

  State state() const { return state_; }
  void setState(State state) { state_ = state; }
  int count() const { return StepCountOf(block_->totalLines()); }
  void setCount(int d) { block_->setTotalLines(d); }
  InstructionRecord Step(int k) const { return block_->Step(k); }
  void SetStep(int k, const InstructionRecord& record) { block_->SetStep(k, record); }
  // Back to the state of a new editor page; the rows stay as they were.
  void Reset() { state_ = State::Empty; }

 private:
  std::unique_ptr<ProgramBlock> block_;
  State state_ = State::Empty;
};

// Primitives on the current program (N is its step count).
// Rows i+1 .. N-1 move up by one and N decreases by 1; nothing when i >= N.
void RemoveStep(CurrentProgram& program, int i);
// Rows i .. N-1 move down by n (copied from the last row upward) and N grows
// by n; the caller then writes rows i .. i+n-1. False, with nothing changed,
// when the program would pass 1000 steps or i is beyond N.
bool OpenRows(CurrentProgram& program, int i, int n);
// Keeps the line references (Loop startLine, Jump targetLine, SyncRun
// startLine and endLine; 1-based, read as 16-bit unsigned numbers of the
// truncated float) right after a move. After removing the step at i
// (inserted false, n 1): every reference above i+1 decreases by 1. After
// inserting n steps at i: every reference of the other steps at or above
// i+1 grows by n.
void AdjustLineRefs(CurrentProgram& program, int i, int n, bool inserted);

// The editor's new step at the end, insertion before line i and change of
// line i, once the instruction dialog gave the record. Insert keeps the
// line references and, while the editor lock is set, the current line in
// step. False when the program is full or the line does not exist.
bool AppendStep(CurrentProgram& program, const InstructionRecord& record);
bool InsertStep(CurrentProgram& program, int i, const InstructionRecord& record, bool editorLock);
bool ReplaceStep(CurrentProgram& program, int i, const InstructionRecord& record);

// The operator's answers to the commands' questions.
enum class StepAnswer { Ok, Cancel, Yes, No };
struct StepQuestions {
  std::function<StepAnswer(const char* question)> askOkCancel;
  std::function<StepAnswer(const char* question)> askYesNoCancel;
};

// What a command did. kChanged: the program changed; the caller refreshes
// the listing in full, selects `select` and saves. kCopied: only the
// clipboard changed. kRefused: show `message` (caption "提示").
struct StepOutcome {
  enum Kind { kRefused, kCancelled, kChanged, kCopied };
  Kind kind = kCancelled;
  std::string message;
  std::vector<int> select;  // line indexes to select after the refresh
};

// selection: the selected line indexes (any order; those at or past the
// step count are ignored). editorLock: EditorLock equals 1, so the current
// line follows the moved steps.
StepOutcome DeleteSteps(CurrentProgram& program, const std::vector<int>& selection, bool editorLock,
                        const StepQuestions& ask);
StepOutcome CutSteps(CurrentProgram& program, StepClipboard& clipboard, const std::vector<int>& selection,
                     bool editorLock);
StepOutcome CopySteps(const CurrentProgram& program, StepClipboard& clipboard, const std::vector<int>& selection);
StepOutcome PasteSteps(CurrentProgram& program, StepClipboard& clipboard, const std::vector<int>& selection,
                       bool editorLock, const StepQuestions& ask);

}  // namespace tolmek::program
