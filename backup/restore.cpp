/*
 * Turns the difference between two controller images into a list of steps, then carries the
 * writing steps out over a link. MakePlan compares the images without touching the controller, and
 * PlanLines and AxisRefusal work from the resulting plan alone, so a caller can show or refuse it
 * before anything is written. Restore takes the floats from the backup image again, because the
 * plan holds block numbers and names but no data. Its outcome is filled in as the blocks go by, so
 * after a failure it still tells what was done, and WrittenSummary words that.
 */
#include "backup/restore.h"

#include <cstdio>

#include "backup/messages.h"
#include "link/contract.h"
#include "program/program_block.h"

namespace tolmek::backup {

const char* ActionName(Action action) {
  switch (action) {
    case Action::kUnchanged: return "unchanged";
    case Action::kChanged: return "changed";
    case Action::kNew: return "new";
    case Action::kErase: return "erased";
    case Action::kKept: return "kept";
  }
  return "unchanged";
}

int RestorePlan::Count(Action action) const {
  int n = 0;
  for (const PlanStep& s : steps) n += s.action == action ? 1 : 0;
  return n;
}

int RestorePlan::Writes() const {
  int n = 0;
  for (const PlanStep& s : steps) n += s.writes() ? 1 : 0;
  return n;
}

RestorePlan MakePlan(const ControllerImage& backup, const ControllerImage& controller, bool prune) {
  RestorePlan plan;
  plan.backupAxes = backup.manifest.axisCount;
  plan.controllerAxes = controller.manifest.axisCount;
  plan.backupControllerText = backup.manifest.controllerText;
  plan.backupCreatedUtc = backup.manifest.createdUtc;
  plan.prune = prune;
  for (const std::uint32_t block : BackedUpBlocks()) {
    const BlockImage* ours = backup.Find(block);
    const BlockImage* theirs = controller.Find(block);
    PlanStep step;
    step.block = block;
    // Set whatever the action turns out to be, but StepName uses it just for kChanged.
    if (theirs != nullptr) step.controllerName = ProgramName(block, theirs->floats);
    if (ours != nullptr) {
      step.kind = KindOf(block, ours->floats);
      step.name = ProgramName(block, ours->floats);
      if (theirs == nullptr) {
        step.action = Action::kNew;
      } else if (SameFloats(ours->floats, theirs->floats)) {
        step.action = Action::kUnchanged;
      } else if (step.kind == BlockKind::kProgram && KindOf(block, theirs->floats) != BlockKind::kProgram) {
        step.action = Action::kNew;  // a file erased on the controller comes back
      } else {
        step.action = Action::kChanged;
      }
      plan.steps.push_back(step);
    } else if (theirs != nullptr && KindOf(block, theirs->floats) == BlockKind::kProgram) {
      step.kind = BlockKind::kProgram;
      step.name = step.controllerName;
      step.action = prune ? Action::kErase : Action::kKept;
      plan.steps.push_back(step);
    }
  }
  return plan;
}

std::string StepName(const PlanStep& step) {
  if (step.action == Action::kChanged && !step.controllerName.empty() && step.controllerName != step.name) {
    // A program written over another; a file written over by a block that
    // holds no file keeps the name it had, beside the kind it becomes.
    return step.name.empty() ? step.controllerName : step.controllerName + " \u2192 " + step.name;
  }
  return step.name;
}

std::vector<std::string> PlanLines(const RestorePlan& plan, bool all) {
  std::vector<std::string> lines;
  for (const PlanStep& s : plan.steps) {
    // Kept files are listed even without all, since they are what the restore leaves different
    // from the backup.
    if (!all && s.action == Action::kUnchanged) continue;
    char line[64];
    // The columns take 29 characters with the usual widths (5 + 2 + 10 + 1 + 10 + 1). The name is
    // appended outside the buffer, so its length is not limited by it.
    std::snprintf(line, sizeof line, "%5u  %-10s %-10s ", s.block, KindName(s.kind), ActionName(s.action));
    std::string text = std::string(line) + StepName(s);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(std::move(text));
  }
  std::string count = std::to_string(plan.Count(Action::kUnchanged)) + " unchanged, " +
                      std::to_string(plan.Count(Action::kChanged)) + " changed, " +
                      std::to_string(plan.Count(Action::kNew)) + " new, ";
  count += plan.prune ? std::to_string(plan.Count(Action::kErase)) + " erased"
                      : std::to_string(plan.Count(Action::kKept)) + " kept (on the controller, not in the backup)";
  lines.push_back(count);
  return lines;
}

std::optional<std::string> AxisRefusal(const RestorePlan& plan, bool force) {
  if (force || plan.backupAxes == plan.controllerAxes) return std::nullopt;
  // The order matters: %1 is the backup's count and %2 the controller's.
  return Say(Msg::kOtherAxisCount, {std::to_string(plan.backupAxes), std::to_string(plan.controllerAxes)});
}

std::vector<float> ErasedBlock() { return std::vector<float>(program::kHeaderFloats, 0.0f); }

// The backup must be the image the plan was made from. Axis counts are not checked here, so
// AxisRefusal has to be asked first.
RestoreOutcome Restore(link::ControllerLink& link, const RestorePlan& plan, const ControllerImage& backup,
                       const Progress& progress) {
  RestoreOutcome outcome;
  const int total = plan.Writes();
  // One buffer of the largest block size serves every read-back. It keeps floats of earlier blocks
  // past the current count, which is why the comparison below is cut to count.
  std::vector<float> back(contract::kFlashBlockMaxFloats);
  const std::vector<float> erased = ErasedBlock();
  int done = 0;
  for (const PlanStep& step : plan.steps) {
    if (!step.writes()) continue;
    const BlockImage* ours = backup.Find(step.block);
    const std::vector<float>& floats = step.action == Action::kErase || ours == nullptr ? erased : ours->floats;
    const std::string block = std::to_string(step.block);
    // Recorded before the write, so a block whose write fails is in attempted but not in written.
    outcome.attempted.push_back(step.block);
    link::Status status =
        link.FlashWriteFloats(step.block, static_cast<std::uint32_t>(floats.size()), floats.data());
    if (status != link::kOk) {
      outcome.status = status;
      // A link that failed may have carried the write or not.
      if (link::IsLinkFailure(status)) outcome.inDoubt = step.block;
      outcome.message = Say(Msg::kWriteFailed, {block, std::to_string(status)});
      return outcome;
    }
    std::uint32_t count = 0;
    status = link.FlashReadFloats(step.block, contract::kFlashBlockMaxFloats, back.data(), &count);
    if (status != link::kOk) {
      outcome.status = status;
      // Any failed read-back leaves the block in doubt, even one the controller answered, because
      // the write was accepted but its result was not seen.
      outcome.inDoubt = step.block;
      outcome.message = Say(Msg::kReadBackFailed, {block, std::to_string(status)});
      return outcome;
    }
    if (!SameFloats(std::span<const float>(back.data(), count), floats)) {
      outcome.status = link::ERR_BAD_REPLY;
      outcome.message = Say(Msg::kReadBackDiffers, block);
      return outcome;
    }
    // Entered before the reload below, so block 0 still counts as written when the reload fails
    // and the restore stops.
    outcome.written.push_back(step.block);
    if (step.block >= contract::kBlockFirstProgram && step.block <= contract::kBlockLastProgram) {
      // An erased program file is entered here too, as its block was written.
      outcome.programFilesWritten.push_back(static_cast<int>(step.block));
    }
    if (step.block == contract::kBlockParameters) {
      // As the parameter dialog's save does: the controller rereads block 0.
      // It takes the command only on its parameter screens and answers it
      // elsewhere with a warning prompt, so there the reload waits for the
      // controller's own reread.
      int screen = 0;
      status = link.ReadScreenCode(screen);
      if (status != link::kOk) {
        outcome.status = status;
        outcome.message = Say(Msg::kReloadScreen, std::to_string(status));
        return outcome;
      }
      if (contract::RereadsParametersOn(screen)) {
        status = link.PostCommand(contract::kCmdParametersSaved);
        if (status != link::kOk) {
          outcome.status = status;
          outcome.message = Say(Msg::kReloadPost, std::to_string(status));
          return outcome;
        }
        outcome.parametersReloaded = true;
      } else {
        outcome.parametersPending = true;
      }
    }
    ++done;
    // Reached after a block is written, compared and, for block 0, its reload dealt with. Three
    // writing steps report (1, 3), (2, 3) and (3, 3); skipped steps do not count.
    if (progress) progress(done, total);
  }
  return outcome;
}

std::string WrittenSummary(const RestoreOutcome& outcome) {
  std::string text;
  if (outcome.written.empty()) {
    text = Say(Msg::kNothingWritten);
  } else {
    std::string blocks;
    for (std::size_t i = 0; i < outcome.written.size(); ++i) {
      if (i != 0) blocks += ", ";
      blocks += std::to_string(outcome.written[i]);
    }
    text = Say(outcome.written.size() == 1 ? Msg::kOneBlockWritten : Msg::kBlocksWritten, blocks);
  }
  // Appended in either case: a failure on the first block gives the nothing-written text followed
  // by the doubt about that block.
  if (outcome.inDoubt) text += Say(Msg::kInDoubt, std::to_string(*outcome.inDoubt));
  return text;
}

}  // namespace tolmek::backup
