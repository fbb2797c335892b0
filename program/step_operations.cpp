/*
 * Edits the step table of the current program in place and moves steps to and from the clipboard.
 * The commands first turn the selection into a sorted list, ask the operator where needed, and
 * then build on RemoveStep and OpenRows, which move rows and change the step count. AdjustLineRefs
 * follows each such move, because Loop, Jump and SyncRun steps store line numbers that would
 * otherwise name the wrong step. Row indexes count from 0, while stored references and currentLine
 * count from 1, hence the many i + 1 terms.
 */
#include "program/step_operations.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "text/number.h"

namespace tolmek::program {
namespace {

constexpr int kFields = kRecordFields;

void CopyRow(ProgramBlock& block, int from, int to) {
  for (int c = 0; c < kFields; ++c) block.field(c, to) = block.field(c, from);
}

// The selection in ascending order, without repeats and without lines past
// the step count.
std::vector<int> Ordered(const std::vector<int>& selection, int stepCount) {
  std::vector<int> lines;
  for (int s : selection) {
    if (s >= 0 && s < stepCount) lines.push_back(s);
  }
  // unique drops only neighbouring repeats, so the sort must come first. RemoveSelected and the
  // gap test in PasteSteps also rely on this order.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// A line reference as the controller reads it: the truncated float as a
// 16-bit unsigned number. A float beyond any integer (or NaN) is no line.
bool ReferenceOf(float value, std::uint16_t& line) {
  const std::optional<int> whole = text::TruncateInRange(value);
  if (!whole) return false;
  line = static_cast<std::uint16_t>(*whole);
  return true;
}

// The parameters of step r that hold line numbers.
int ReferenceFields(const ProgramBlock& block, int r, int fields[2]) {
  const std::optional<InstructionType> type = InstructionTypeOf(block.field(0, r));
  if (!type) return 0;
  switch (*type) {
    case InstructionType::Loop:
      fields[0] = LoopFields::startLine;
      return 1;
    case InstructionType::Jump:
      fields[0] = JumpFields::targetLine;
      return 1;
    case InstructionType::SyncRun:
      fields[0] = SyncRunFields::startLine;
      fields[1] = SyncRunFields::endLine;
      return 2;
    default:
      return 0;
  }
}

void ShiftReferences(ProgramBlock& block, int r, int from, int delta) {
  int fields[2];
  const int count = ReferenceFields(block, r, fields);
  for (int k = 0; k < count; ++k) {
    float& value = block.field(fields[k], r);
    std::uint16_t line = 0;
    if (!ReferenceOf(value, line)) continue;
    if (delta < 0 ? line > from : line >= from) value += static_cast<float>(delta);
  }
}

StepOutcome Refused(const char* message) {
  StepOutcome outcome;
  outcome.kind = StepOutcome::kRefused;
  outcome.message = message;
  return outcome;
}

StepOutcome Changed(int first, int count, int stepCount) {
  StepOutcome outcome;
  outcome.kind = StepOutcome::kChanged;
  // Rows past the new end are left out: after deleting the last of 10 steps, first is 9 and
  // stepCount is 9, so nothing is selected.
  for (int r = first; r < first + count && r < stepCount; ++r) outcome.select.push_back(r);
  return outcome;
}

// Removes the steps at the ordered selection: the k-th selected line has
// moved up by k when its turn comes. Cut keeps each removed step.
void RemoveSelected(CurrentProgram& program, const std::vector<int>& lines, bool editorLock,
                    StepClipboard* clipboard) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // For the selection 2, 5, 6 the rows removed are 2, 4 and 4.
    const int j = lines[k] - static_cast<int>(k);
    // The step must be saved before RemoveStep, which copies the next row over it.
    if (clipboard != nullptr) clipboard->SetStep(static_cast<int>(k), program.block.Step(j));
    RemoveStep(program, j);
    AdjustLineRefs(program, j, 1, false);
    // j + 1 is the removed line. A current line below it moves up with its step; one on or above
    // it keeps its number.
    if (editorLock && program.currentLine > j + 1) --program.currentLine;
  }
}

}  // namespace

void RemoveStep(CurrentProgram& program, int i) {
  const int n = program.stepCount;
  if (i < 0 || i >= n) return;
  // Copying from the top down reads each row before it is overwritten. The old last row keeps its
  // floats but lies past the step count.
  for (int r = i + 1; r < n; ++r) CopyRow(program.block, r, r - 1);
  --program.stepCount;
}

bool OpenRows(CurrentProgram& program, int i, int n) {
  const int count = program.stepCount;
  if (n < 0 || i < 0 || i > count || count + n > kMaxSteps) return false;
  // Copying starts at the bottom because the ranges can overlap: with n 1, going downward from row
  // i would fill every later row with row i. With i equal to the count nothing is copied, and the
  // rows open at the end.
  for (int r = count - 1; r >= i; --r) CopyRow(program.block, r, r + n);
  program.stepCount = static_cast<std::uint16_t>(count + n);
  return true;
}

void AdjustLineRefs(CurrentProgram& program, int i, int n, bool inserted) {
  // The count must already include the move. Called before OpenRows, the loop would miss the rows
  // that are about to be pushed past the old end.
  const int count = program.stepCount;
  if (!inserted) {
    for (int r = 0; r < count; ++r) ShiftReferences(program.block, r, i + 1, -1);
    return;
  }
  for (int r = 0; r < count; ++r) {
    if (r >= i && r < i + n) continue;  // the new steps keep their references
    ShiftReferences(program.block, r, i + 1, n);
  }
}

bool AppendStep(CurrentProgram& program, const InstructionRecord& record) {
  if (program.stepCount >= kMaxSteps) return false;
  program.block.SetStep(program.stepCount, record);
  ++program.stepCount;
  return true;
}

bool InsertStep(CurrentProgram& program, int i, const InstructionRecord& record, bool editorLock) {
  // A line must exist at i, so this can't add at the end or to an empty program; AppendStep does
  // that.
  if (i < 0 || i >= program.stepCount) return false;
  if (!OpenRows(program, i, 1)) return false;
  program.block.SetStep(i, record);
  AdjustLineRefs(program, i, 1, true);
  if (editorLock && program.currentLine > i + 1) ++program.currentLine;
  return true;
}

bool ReplaceStep(CurrentProgram& program, int i, const InstructionRecord& record) {
  if (i < 0 || i >= program.stepCount) return false;
  program.block.SetStep(i, record);
  return true;
}

StepOutcome DeleteSteps(CurrentProgram& program, const std::vector<int>& selection, bool editorLock,
                        const StepQuestions& ask) {
  const std::vector<int> lines = Ordered(selection, program.stepCount);
  if (lines.empty()) return Refused(kMsgSelectDelete);
  // The empty outcome has kind kCancelled, and nothing has been changed yet.
  if (ask.askOkCancel(kAskDelete) != StepAnswer::Ok) return {};
  RemoveSelected(program, lines, editorLock, nullptr);
  return Changed(lines.front(), 1, program.stepCount);
}

StepOutcome CutSteps(CurrentProgram& program, StepClipboard& clipboard, const std::vector<int>& selection,
                     bool editorLock) {
  const std::vector<int> lines = Ordered(selection, program.stepCount);
  if (lines.empty()) return Refused(kMsgSelectCut);
  clipboard.setState(StepClipboard::State::Cut);
  RemoveSelected(program, lines, editorLock, &clipboard);
  clipboard.setCount(static_cast<int>(lines.size()));
  return Changed(lines.front(), 1, program.stepCount);
}

StepOutcome CopySteps(const CurrentProgram& program, StepClipboard& clipboard, const std::vector<int>& selection) {
  const std::vector<int> lines = Ordered(selection, program.stepCount);
  if (lines.empty()) return Refused(kMsgSelectCopy);
  clipboard.setState(StepClipboard::State::Copied);
  // Steps picked with gaps become adjacent clipboard rows. Their line references are copied as
  // they are.
  for (std::size_t k = 0; k < lines.size(); ++k) clipboard.SetStep(static_cast<int>(k), program.block.Step(lines[k]));
  clipboard.setCount(static_cast<int>(lines.size()));
  StepOutcome outcome;
  outcome.kind = StepOutcome::kCopied;
  return outcome;
}

StepOutcome PasteSteps(CurrentProgram& program, StepClipboard& clipboard, const std::vector<int>& selection,
                       bool editorLock, const StepQuestions& ask) {
  if (clipboard.state() == StepClipboard::State::Empty) return Refused(kMsgNothingToPaste);
  const int d = clipboard.count();
  // Tested before any change, with all d steps counted as additions. This is why the OpenRows
  // calls below can't fail and their results aren't checked.
  if (program.stepCount + d > kMaxSteps) return Refused(kMsgPasteTooMany);
  const std::vector<int> lines = Ordered(selection, program.stepCount);
  int start = program.stepCount;
  if (lines.empty()) {
    if (ask.askOkCancel(kAskPasteAtEnd) != StepAnswer::Ok) return {};
    // Only the count grows here; the loop at the end of the function fills the new rows.
    program.stepCount = static_cast<std::uint16_t>(program.stepCount + d);
  } else {
    const StepAnswer answer = ask.askYesNoCancel(kAskOverwriteSelection);
    const int s0 = lines.front();
    if (answer == StepAnswer::No) {
      start = s0;
      OpenRows(program, s0, d);
      AdjustLineRefs(program, s0, d, true);
      if (editorLock && program.currentLine > s0 + 1) program.currentLine = static_cast<std::uint16_t>(program.currentLine + d);
    } else if (answer == StepAnswer::Yes) {
      const int w = static_cast<int>(lines.size());
      // In a sorted list without repeats, the lines are adjacent exactly when last minus first is
      // w - 1: 3, 4, 6 gives 3 instead of 2.
      if (lines.back() - s0 != w - 1) return Refused(kMsgOverwriteGap);
      start = s0;
      if (w > d) {
        // The surplus rows go first, leaving d rows to overwrite. With 5 lines selected and 2
        // steps to paste, 3 rows are removed at s0, and a current line below the selection drops
        // by 3.
        for (int k = 0; k < w - d; ++k) {
          RemoveStep(program, s0);
          AdjustLineRefs(program, s0, 1, false);
        }
        if (editorLock && program.currentLine > s0 + w) program.currentLine = static_cast<std::uint16_t>(program.currentLine - (w - d));
      } else if (w < d) {
        OpenRows(program, s0 + w, d - w);
        AdjustLineRefs(program, s0, d - w, true);
        if (editorLock && program.currentLine > s0 + w) program.currentLine = static_cast<std::uint16_t>(program.currentLine + (d - w));
      }
    } else {
      return {};
    }
  }
  // All placements end here, with start as the first of d rows that exist by now.
  for (int k = 0; k < d; ++k) program.block.SetStep(start + k, clipboard.Step(k));
  // Cut steps can be pasted once; copied ones stay available.
  if (clipboard.state() == StepClipboard::State::Cut) clipboard.setState(StepClipboard::State::Empty);
  return Changed(start, d, program.stepCount);
}

}  // namespace tolmek::program
