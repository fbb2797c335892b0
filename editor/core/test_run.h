#pragma once
// The test run of one step: the exchange with the controller (the step's
// eleven floats into registers 810 .. 830, 840 := 1 and 841 := 0, then
// command 289), the editor's start of a test run of its selected step, and
// the selection's move to the step that would run next once the controller
// reports the run done. Plain C++.
#include <string>
#include <vector>

#include "session/shared_state.h"
#include "link/command_channel.h"
#include "link/controller_link.h"
#include "program/instruction.h"
#include "text/translation.h"

namespace tolmek::editor {

// The three calls of one test run; kOk only when all three succeeded. A
// failed call ends the exchange.
link::Status TestRunExchange(link::CommandChannel& commands, const program::InstructionRecord& record);

// The switch position check of a move-output step against the live B: with
// an output, the switch position must lie strictly between the live B and
// the B target. Steps without an output (-1) always pass.
bool SwitchPositionAllowed(const program::InstructionRecord& record, float liveB);

// The editor's list of step lines, as far as the test run needs it.
class StepSelection {
 public:
  virtual ~StepSelection() = default;
  // The selected rows, 0-based.
  virtual std::vector<int> SelectedRows() const = 0;
  // Row `from` is deselected, then row `to` selected; a row that does not
  // exist stays unselected (nothing else changes).
  virtual void MoveSelection(int from, int to) = 0;
};

// Messages of the editor's test run (caption "提示").
inline constexpr const char* kMsgSelectStep = TOLMEK_TEXT("Messages", "請先選擇要試運行的指令!");
inline constexpr const char* kMsgOneStepOnly = TOLMEK_TEXT("Messages", "只能試運行一條指令!");
inline constexpr const char* kMsgLoop = TOLMEK_TEXT("Messages", "不能試運行循環指令!");
inline constexpr const char* kMsgLineNumber = TOLMEK_TEXT("Messages", "行號錯!");
inline constexpr const char* kMsgSyncRun = TOLMEK_TEXT("Messages", "不能試運行同步運行指令!");
inline constexpr const char* kMsgCallFile = TOLMEK_TEXT("Messages", "不能試運行文件調用指令!");
inline constexpr const char* kMsgJumpLine = TOLMEK_TEXT("Messages", "跳轉行號錯!");
inline constexpr const char* kMsgVariable = TOLMEK_TEXT("Messages", "變量號錯!");
inline constexpr const char* kMsgOperator = TOLMEK_TEXT("Messages", "運算符錯!");
inline constexpr const char* kMsgPort = TOLMEK_TEXT("Messages", "端口號錯!");
inline constexpr const char* kMsgStepParameter = TOLMEK_TEXT("Messages", "指令參數錯誤!");

struct TestRunStart {
  std::string message;  // for the operator, UTF-8; empty when there is none
  bool sent = false;    // the step went to the controller; TestRunPending holds its row
};

// The editor's test run of its one selected step of state.currentProgram.
// Does nothing while the editor lock is 1. A step that is sent sets
// state.testRunPending to its row.
TestRunStart StartTestRun(link::ControllerLink& link, app::SharedState& state, StepSelection& selection);

// After register 840 reported the test run of `row` done: a jump whose
// condition held (register 841 reads 1) moves the selection to its target
// line, a jump whose condition did not hold stays; any other step moves the
// selection to the next row.
void AdvanceAfterTest(link::ControllerLink& link, const program::CurrentProgram& program, int row,
                      StepSelection& selection);

}  // namespace tolmek::editor
