/*
 * Sends one program step to the controller for a trial and moves the editor's selection on
 * afterwards. StartTestRun checks the selected step by its type, passes it to TestRunExchange and
 * leaves its row in state.testRunPending; AdvanceAfterTest is then given a row and chooses the
 * next one. Pause, End and unconditional jumps never reach the controller: they only move the
 * selection. Rows count from 0, while the line numbers stored in steps count from 1.
 */
#include "editor/core/test_run.h"

#include <array>

#include "link/contract.h"
#include "text/number.h"

namespace tolmek::editor {
namespace {

using program::InstructionRecord;
using program::InstructionType;
using text::TruncateToInt;

// The fields of a record are floats even where they hold a code or a line number, so they become
// ints before a switch or a comparison.
int Whole(float value) { return TruncateToInt(value); }

}  // namespace

link::Status TestRunExchange(link::CommandChannel& link, const InstructionRecord& record) {
  link::Status status =
      link.WriteFloatRegisters(contract::kFloatStepRecord, contract::kStepRecordFloats, record.fields.data());
  if (status != link::kOk) return status;
  // AdvanceAfterTest reads 841 after a jump, so it is cleared before the run; a 1 left from an
  // earlier jump would look like a condition that held.
  const std::array<std::uint16_t, 2> request{1, 0};  // 840 running requested, 841 no jump taken
  status = link.SetRegisters(contract::kRegTestRunStatus, 2, request.data());
  if (status != link::kOk) return status;
  // The command goes last, so the run starts only with the record and both flags in place.
  return link.PostCommand(contract::kCmdTestRun);
}

bool SwitchPositionAllowed(const InstructionRecord& record, float liveB) {
  using F = program::MoveOutputFields;
  if (record.para(F::output) == -1.0f) return true;
  const float target = record.para(F::bTarget);
  const float at = record.para(F::switchPosition);
  // B may move either way, so the bounds swap. From a live B of 100 to a target of 40, a switch at
  // 70 passes, while 40 and 100 fail. With the target equal to the live B nothing lies between
  // them, and the step is refused.
  if (target < liveB) return target < at && at < liveB;
  if (target > liveB) return liveB < at && at < target;
  return false;
}

TestRunStart StartTestRun(link::ControllerLink& link, app::SharedState& state, StepSelection& selection) {
  TestRunStart result;
  if (state.editorLock == 1) return result;
  const std::vector<int> rows = selection.SelectedRows();
  if (rows.empty()) {
    result.message = kMsgSelectStep;
    return result;
  }
  if (rows.size() > 1) {
    result.message = kMsgOneStepOnly;
    return result;
  }
  const int row = rows.front();
  const program::CurrentProgram& current = state.currentProgram;
  const int count = current.stepCount;
  if (row < 0 || row >= program::kMaxSteps) return result;
  const InstructionRecord record = current.block.Step(row);
  const int type = Whole(record.type());

  bool run = false;
  switch (type) {
    case static_cast<int>(InstructionType::Pause):
    case static_cast<int>(InstructionType::End):
      // There is nothing to run here, so the selection just steps on; on the last line it stays.
      if (row + 1 < count) selection.MoveSelection(row, row + 1);
      return result;
    case static_cast<int>(InstructionType::Loop): {
      const int start = Whole(record.para(program::LoopFields::startLine));
      result.message = start >= 1 && start <= row ? kMsgLoop : kMsgLineNumber;
      return result;
    }
    case static_cast<int>(InstructionType::Jump): {
      using F = program::JumpFields;
      const int target = Whole(record.para(F::targetLine));
      // The target line read as an unsigned number: a negative line is far
      // beyond the program.
      if (target == 0 || static_cast<unsigned>(target) > static_cast<unsigned>(count)) {
        result.message = kMsgJumpLine;
        return result;
      }
      const int condition = Whole(record.para(F::condition));
      const int subject = Whole(record.para(F::subject));
      if (condition == 0) {
        selection.MoveSelection(row, target - 1);
        return result;
      }
      // Condition 1 compares a variable numbered 0 to 9 by operator 0 to 5; any other non-zero
      // condition takes the subject as a port from 0 to 94.
      if (condition == 1) {
        const int comparison = Whole(record.para(F::comparison));
        if (subject < 0 || subject > 9) {
          result.message = kMsgVariable;
          return result;
        }
        if (comparison < 0 || comparison > 5) {
          result.message = kMsgOperator;
          return result;
        }
      } else if (subject < 0 || subject > 94) {
        result.message = kMsgPort;
        return result;
      }
      run = true;
      break;
    }
    case static_cast<int>(InstructionType::SyncRun):
      result.message = kMsgSyncRun;
      return result;
    case static_cast<int>(InstructionType::CallFile):
      result.message = kMsgCallFile;
      return result;
    case static_cast<int>(InstructionType::MoveOutput):
      if (!SwitchPositionAllowed(record, state.positionCache[5])) {
        result.message = kMsgStepParameter;
        return result;
      }
      run = true;
      break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 14: case 15: case 16: case 19:
      run = true;
      break;
    default:
      return result;  // 13 and codes outside 1 .. 20 name no step
  }
  if (!run) return result;
  // A link failure returns with no message and sent still false, and testRunPending keeps its old
  // value.
  if (TestRunExchange(link, record) != link::kOk) return result;
  state.testRunPending = row;
  result.sent = true;
  return result;
}

void AdvanceAfterTest(link::ControllerLink& link, const program::CurrentProgram& current, int row,
                      StepSelection& selection) {
  if (row < 0 || row >= program::kMaxSteps) return;
  const InstructionRecord record = current.block.Step(row);
  if (Whole(record.type()) == static_cast<int>(InstructionType::Jump)) {
    std::uint16_t taken = 0;
    // A failed read counts as a jump not taken, so the selection stays on the jump.
    if (link.ReadRegister(contract::kRegJumpTaken, taken) != link::kOk || taken != 1) return;
    selection.MoveSelection(row, Whole(record.para(program::JumpFields::targetLine)) - 1);
    return;
  }
  // If the list has no next row, this row is deselected and none takes its place.
  selection.MoveSelection(row, row + 1);
}

}  // namespace tolmek::editor
