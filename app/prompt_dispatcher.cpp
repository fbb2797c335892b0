/*
 * Turns the prompt request register into at most one of four dialogs, with one read per call. A
 * known request first closes the other dialogs, then opens its own or brings the open one up to
 * date; a value without a case closes them. If the request cannot be read, the dialogs stay as
 * they are.
 */
#include "app/prompt_dispatcher.h"

#include "access/password_dialog.h"
#include "app/confirm_dialog.h"
#include "app/tape_wire_dialog.h"
#include "app/warning_dialog.h"
#include "link/contract.h"
#include "link/controller_link.h"

namespace tolmek::app {
namespace {

constexpr std::uint16_t kPasswordKindUnreadable = 4;

QString ProductionClearQuestion() { return QStringLiteral("產量確定要清零嗎?"); }
QString DeleteFileQuestion() { return QStringLiteral("確定要刪除當前選擇文件嗎?"); }

}  // namespace

void PromptDispatcher::DispatchPrompt(bool warningKept) {
  std::uint16_t request = 0;
  if (link_.ReadRegister(contract::kRegPromptRequest, request) != link::kOk) return;
  switch (request) {
    case contract::kPromptPassword: AskPassword(); break;
    case contract::kPromptTapeWire: ShowTapeWire(); break;
    case contract::kPromptProductionClear: AskProductionClear(); break;
    case contract::kPromptWarning: ShowWarning(); break;
    case contract::kPromptDeleteConfirm: AskDeleteFile(); break;
    default: CloseAll(warningKept); break;
  }
}

void PromptDispatcher::AskPassword() {
  prompts_.confirm.CloseByPoll();
  prompts_.warning.CloseByPoll();
  prompts_.tapeWire.CloseByPoll();
  std::uint16_t kind = kPasswordKindUnreadable;
  // A failed read still leads to a prompt, with kind 4, whatever the read left in the variable.
  if (link_.ReadRegister(contract::kRegPasswordKind, kind) != link::kOk) kind = kPasswordKindUnreadable;
  access::PasswordDialog& dialog = prompts_.password;
  if (dialog.IsOpen()) {
    // The same request arrives again on later polls, so an unchanged kind must leave the typed
    // entry alone. A change, say from 1 to 2, clears the entry and redraws the prompt.
    if (dialog.kind() != kind) {
      dialog.SetKind(kind);
      dialog.ResetEntry();
      dialog.RefreshPrompt();
    }
    return;
  }
  // Set before Open, because ticks can run while the modal dialog is up and they compare against
  // this kind.
  dialog.SetKind(kind);
  dialog.ResetEntry();
  dialog.Open();
}

void PromptDispatcher::ShowTapeWire() {
  prompts_.password.CloseByPoll();
  prompts_.warning.CloseByPoll();
  prompts_.confirm.CloseByPoll();
  TapeWireDialog& dialog = prompts_.tapeWire;
  // The opening call returns before the counts are read here; later calls fetch them. If that read
  // fails, the old counts stay and the lamps are still refreshed.
  if (!dialog.IsOpen()) {
    dialog.Open();
    return;
  }
  std::uint16_t counts[contract::kTapeCountCount] = {};
  if (link_.GetRegisters(contract::kRegTapeCounts, contract::kTapeCountCount, counts) == link::kOk) {
    dialog.SetCounts(counts);
  }
  dialog.RefreshLamps();
}

void PromptDispatcher::AskProductionClear() {
  prompts_.password.CloseByPoll();
  prompts_.warning.CloseByPoll();
  prompts_.tapeWire.CloseByPoll();
  ConfirmDialog& dialog = prompts_.confirm;
  if (dialog.IsOpen()) return;
  dialog.SetQuestion(ProductionClearQuestion());
  dialog.SetMode(ConfirmDialog::kModeProductionClear);
  dialog.Open();
}

void PromptDispatcher::ShowWarning() {
  prompts_.confirm.CloseByPoll();
  prompts_.password.CloseByPoll();
  prompts_.tapeWire.CloseByPoll();
  std::uint16_t number = 0;
  // By now the other dialogs are closed; a failed read leaves the warning itself open or closed as
  // it was.
  if (link_.ReadRegister(contract::kRegWarningNumber, number) != link::kOk) return;
  WarningDialog& dialog = prompts_.warning;
  if (dialog.IsOpen()) {
    if (dialog.number() != number) {
      dialog.SetNumber(number);
      dialog.RefreshText();
    }
    return;
  }
  dialog.SetNumber(number);
  dialog.Open();
}

void PromptDispatcher::AskDeleteFile() {
  prompts_.password.CloseByPoll();
  prompts_.warning.CloseByPoll();
  prompts_.tapeWire.CloseByPoll();
  ConfirmDialog& dialog = prompts_.confirm;
  if (dialog.IsOpen()) {
    // The production clear question uses this same dialog, so an open one may be showing that.
    // Question and mode change together, so that the text matches what is being confirmed.
    if (dialog.mode() != ConfirmDialog::kModeDeleteFile) {
      dialog.SetQuestion(DeleteFileQuestion());
      dialog.SetMode(ConfirmDialog::kModeDeleteFile);
      dialog.RefreshText();
    }
    return;
  }
  dialog.SetQuestion(DeleteFileQuestion());
  dialog.SetMode(ConfirmDialog::kModeDeleteFile);
  dialog.Open();
}

void PromptDispatcher::CloseAll(bool keepWarning) {
  prompts_.confirm.CloseByPoll();
  prompts_.password.CloseByPoll();
  if (!keepWarning) prompts_.warning.CloseByPoll();
  prompts_.tapeWire.CloseByPoll();
  const std::uint16_t zero = contract::kPromptNone;
  // Writing zero also wipes a request value that has no case. It is repeated on every call that
  // ends here.
  link_.SetRegisters(contract::kRegPromptRequest, 1, &zero);
}

}  // namespace tolmek::app
