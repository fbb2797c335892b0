/*
 * Maps the controller's current prompt request to at most one open dialog. Each tick
 * DispatchPrompt takes a copy of the session's prompt data and picks a handler, which closes the
 * other prompts and then opens its own or updates it in place. A request without a handler closes
 * the prompts and reports that to the session. Since Open runs the dialog modally, these methods
 * are entered again by nested ticks while an outer call is still waiting in Open.
 */
#include "prompts/ui/prompt_dispatcher.h"

#include <QCoreApplication>

#include "access/password_dialog.h"
#include "prompts/ui/confirm_dialog.h"
#include "prompts/ui/tape_wire_dialog.h"
#include "prompts/ui/warning_dialog.h"
#include "session/controller_session.h"
#include "link/contract.h"

namespace tolmek::app {
namespace {

// The translation context is spelled out because a free function has no tr() of its own.
QString ProductionClearQuestion() {
  return QCoreApplication::translate("tolmek::app::PromptDispatcher", "產量確定要清零嗎?");
}
QString DeleteFileQuestion() {
  return QCoreApplication::translate("tolmek::app::PromptDispatcher", "確定要刪除當前選擇文件嗎?");
}

}  // namespace

void PromptDispatcher::DispatchPrompt(bool warningKept) {
  // A copy: the ticks that run inside an opened prompt read their own.
  const session::PromptRead prompt = session_.prompt();
  // A failed read says nothing about the request, so the open prompt is left as it is.
  if (!prompt.read) return;
  switch (prompt.request) {
    case contract::kPromptPassword: AskPassword(prompt); break;
    case contract::kPromptTapeWire: ShowTapeWire(prompt); break;
    case contract::kPromptProductionClear: AskProductionClear(); break;
    case contract::kPromptWarning: ShowWarning(prompt); break;
    case contract::kPromptDeleteConfirm: AskDeleteFile(); break;
    // Takes a request of 0 and any number not listed above.
    default: CloseAll(warningKept); break;
  }
}

void PromptDispatcher::AskPassword(const session::PromptRead& prompt) {
  CloseAllBut(prompts_.password);
  const std::uint16_t kind = prompt.passwordKind;
  access::PasswordDialog& dialog = prompts_.password;
  if (dialog.IsOpen()) {
    // A repeat of the same kind must leave the dialog alone, or each tick would wipe the digits
    // being typed. A new kind drops the old entry, which belonged to another question.
    if (dialog.kind() != kind) {
      dialog.SetKind(kind);
      dialog.ResetEntry();
      dialog.RefreshPrompt();
    }
    return;
  }
  // Kind and entry are set before Open, which returns only when the prompt is over.
  dialog.SetKind(kind);
  dialog.ResetEntry();
  dialog.Open();
}

void PromptDispatcher::ShowTapeWire(const session::PromptRead& prompt) {
  CloseAllBut(prompts_.tapeWire);
  TapeWireDialog& dialog = prompts_.tapeWire;
  // The opening tick passes no values: the dialog blanks itself on opening, and the nested ticks
  // that find it open fill it in.
  if (!dialog.IsOpen()) {
    dialog.Open();
    return;
  }
  if (prompt.tapeCountsRead) dialog.SetCounts(prompt.tapeCounts.data());
  // Each group read covers eight lamps: one group updates lamps 0 to 7, two groups update all
  // sixteen.
  dialog.SetLamps(prompt.tapeLamps, prompt.tapeLampGroupsRead * 8, prompt.wireBreakRead, prompt.wireBreakLamp);
}

void PromptDispatcher::AskProductionClear() {
  CloseAllBut(prompts_.confirm);
  ConfirmDialog& dialog = prompts_.confirm;
  if (dialog.IsOpen()) return;
  dialog.SetQuestion(ProductionClearQuestion());
  dialog.SetMode(ConfirmDialog::kModeProductionClear);
  dialog.Open();
}

void PromptDispatcher::ShowWarning(const session::PromptRead& prompt) {
  CloseAllBut(prompts_.warning);
  // Without a number there is nothing new to show; a warning already open keeps its text, while
  // the other prompts have been closed above.
  if (!prompt.warningNumber) return;
  const std::uint16_t number = *prompt.warningNumber;
  WarningDialog& dialog = prompts_.warning;
  if (dialog.IsOpen()) {
    // The text is rewritten only when the number changes, for example from 3 to 8; the dialog
    // stays open throughout.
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
  CloseAllBut(prompts_.confirm);
  ConfirmDialog& dialog = prompts_.confirm;
  if (dialog.IsOpen()) {
    // The confirm dialog is shared with the production question, so an open one may have to change
    // its question and mode in place. RefreshText is needed here because the opening hook does not
    // run again.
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

void PromptDispatcher::CloseAllBut(const widgets::PromptDialog& kept) {
  // At most one prompt is open: the others are closed before one opens.
  for (widgets::PromptDialog* prompt : {static_cast<widgets::PromptDialog*>(&prompts_.confirm),
                                        static_cast<widgets::PromptDialog*>(&prompts_.password),
                                        static_cast<widgets::PromptDialog*>(&prompts_.warning),
                                        static_cast<widgets::PromptDialog*>(&prompts_.tapeWire)}) {
    // The prompts are told apart by address, so kept has to be one of the objects in prompts_.
    if (prompt != &kept) prompt->CloseByPoll();
  }
}

void PromptDispatcher::CloseAll(bool keepWarning) {
  prompts_.confirm.CloseByPoll();
  prompts_.password.CloseByPoll();
  if (!keepWarning) prompts_.warning.CloseByPoll();
  prompts_.tapeWire.CloseByPoll();
  // The session is told even when the warning was kept open.
  session_.AnswerPromptClosed();
}

}  // namespace tolmek::app
