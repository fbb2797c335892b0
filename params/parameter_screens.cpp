/*
 * Turns dialog actions into controller traffic: the commands for a tab change, the saving of all
 * forms, and the move to the workpiece zero. Saving checks U, fills the block, writes it to flash
 * and then posts a command; the move writes the target registers before its command. In both, a
 * failed write returns early, so the command is not posted.
 */
#include "params/parameter_screens.h"

#include "link/contract.h"
#include "params/parameter_store.h"
#include "text/number.h"

namespace tolmek::params {
namespace {

bool IsOtherParameterScreen(int screen) {
  return screen >= contract::kScreenParameterFirst + 1 && screen <= contract::kScreenParameterLast;
}

}  // namespace

std::vector<int> TabChangeCommands(int tab, int screen) {
  std::vector<int> commands;
  // This and the next block exclude each other, so at most two commands result.
  if (screen == contract::kScreenPasswordSettings && tab != kPasswordTab) {
    commands.push_back(contract::kCmdPasswordTabLeft);
  }
  if (tab == kPasswordTab) {
    if (screen == contract::kScreenParameterFirst) {
      commands.push_back(contract::kCmdPasswordTabSelected);
    } else if (IsOtherParameterScreen(screen)) {
      // Left goes before selected.
      commands.push_back(contract::kCmdPasswordTabLeft);
      commands.push_back(contract::kCmdPasswordTabSelected);
    }
  }
  return commands;
}

SaveOutcome SaveParameters(link::ControllerLink& link, const ParameterForms& forms, ParameterBlock& block,
                           int axisCount) {
  SaveOutcome outcome;
  // Checked before the store, so a refusal leaves the block untouched.
  if (!UWorkpieceZeroInRange(forms.workpieceZero.value(kAxisU))) {
    outcome.result = SaveResult::URefused;
    outcome.messages.emplace_back(kUZeroSaveMessage);
    return outcome;
  }
  // Messages do not stop the save; refused workpiece zeros keep their block values.
  forms.StoreToBlock(block, axisCount, outcome.messages);
  const link::Status write =
      link.FlashWriteFloats(contract::kBlockParameters, contract::kParameterBlockFloats, block.data());
  // The block already holds the new values here.
  if (write != link::kOk) {
    outcome.result = SaveResult::WriteFailed;
    outcome.status = write;
    return outcome;
  }
  outcome.status = link.PostCommand(contract::kCmdParametersSaved);
  return outcome;
}

std::array<float, kAxisRows> PositioningTargets(const WorkpieceZeroForm& form) {
  std::array<float, kAxisRows> targets{};
  for (int a = 0; a < kAxisRows; ++a) {
    // Absent axes have empty texts after a load and send 0.
    targets[static_cast<std::size_t>(a)] = form.value(a);
  }
  return targets;
}

link::Status MoveToWorkpieceZero(link::CommandChannel& link, const WorkpieceZeroForm& form) {
  const std::array<float, kAxisRows> targets = PositioningTargets(form);
  // One register after the other; the writing stops at the first failure.
  const link::Status status = link.WriteFloatRegisters(contract::kFloatWorkpieceZero, kAxisRows, targets.data());
  if (status != link::kOk) return status;
  return link.PostCommand(contract::kCmdWorkpieceZeroMove);
}

}  // namespace tolmek::params
