/*
 * Carries out what the instruction pages ask for: prompts open over the window given to
 * SetPromptParent, while register writes and commands go to the command channel, whose status
 * returns to the page unchanged.
 */
#include "editor/dialog/controller_page_host.h"

#include "editor/core/test_run.h"
#include "link/contract.h"
#include "text/captions.h"

namespace tolmek::editor {

void ControllerPageHost::Inform(const QString& text) {
  dialogs_.Inform(promptParent_, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), text);
}

link::Status ControllerPageHost::WriteStepRegisters(const program::InstructionRecord& record) {
  return commands_.WriteFloatRegisters(contract::kFloatStepRecord, contract::kStepRecordFloats, record.fields.data());
}

link::Status ControllerPageHost::TestRunExchange(const program::InstructionRecord& record) {
  // The editor:: prefix is needed, because the bare name would find this member instead of the
  // free function.
  return editor::TestRunExchange(commands_, record);
}

link::Status ControllerPageHost::PostCommand(int command) { return commands_.PostCommand(command); }

}  // namespace tolmek::editor
