/*
 * Works out block by block what separates a backup image from a controller image, and carries that
 * list out over the link. MakePlan builds the plan, PlanLines and AxisRefusal only read it, and
 * Restore walks its steps in order. Restore does not look at the axis counts, so a caller has to
 * ask AxisRefusal first. It also takes the floats from the backup image again by block number, so
 * it needs the image the plan was made from. What was done up to a failure stays in the outcome,
 * which WrittenSummary puts into words.
 */
#include "backup/restore.h"

#include <cstdio>

#include "link/contract.h"
#include "program/program_block.h"

namespace tolmek::backup {

const char* ActionName(Action action) {
  switch (action) {
    case Action::kUnchanged: return "unchanged";
    case Action::kChanged: return "changed";
    case Action::kNew: return "new";
    case Action::kErase: return "erased";
  }
  return "unchanged";
}

int RestorePlan::Count(Action action) const {
  int n = 0;
  for (const PlanStep& s : steps) n += s.action == action ? 1 : 0;
  return n;
}

// Erases count as writes: ten steps of which seven are unchanged give 3. Restore uses this figure
// as the total for its progress calls.
int RestorePlan::Writes() const { return static_cast<int>(steps.size()) - Count(Action::kUnchanged); }

RestorePlan MakePlan(const ControllerImage& backup, const ControllerImage& controller, bool prune) {
  RestorePlan plan;
  plan.backupAxes = backup.manifest.axisCount;
  plan.controllerAxes = controller.manifest.axisCount;
  // Walking this ascending list gives the steps their order, so block 0 comes ahead of the program
  // files. A block neither image holds gets no step.
  for (const std::uint32_t block : BackedUpBlocks()) {
    const BlockImage* ours = backup.Find(block);
    const BlockImage* theirs = controller.Find(block);
    PlanStep step;
    step.block = block;
    if (ours != nullptr) {
      step.kind = KindOf(block, ours->floats);
      step.name = ProgramName(block, ours->floats);
      // The null test has to come first, since the comparison dereferences theirs.
      step.action = theirs == nullptr                          ? Action::kNew
                    : SameFloats(ours->floats, theirs->floats) ? Action::kUnchanged
                                                               : Action::kChanged;
      plan.steps.push_back(step);
    } else if (prune && theirs != nullptr && KindOf(block, theirs->floats) == BlockKind::kProgram) {
      // Only a block KindOf calls a program gets here. Parameters or IO names that the backup
      // lacks stay on the controller, without a step.
      step.kind = BlockKind::kProgram;
      step.name = ProgramName(block, theirs->floats);
      step.action = Action::kErase;
      plan.steps.push_back(step);
    }
  }
  return plan;
}

std::vector<std::string> PlanLines(const RestorePlan& plan) {
  std::vector<std::string> lines;
  for (const PlanStep& s : plan.steps) {
    char line[96];
    std::snprintf(line, sizeof line, "%5u  %-10s %-10s %s", s.block, KindName(s.kind), ActionName(s.action),
                  s.name.c_str());
    lines.emplace_back(line);
  }
  lines.push_back(std::to_string(plan.Count(Action::kUnchanged)) + " unchanged, " +
                  std::to_string(plan.Count(Action::kChanged)) + " changed, " +
                  std::to_string(plan.Count(Action::kNew)) + " new, " + std::to_string(plan.Count(Action::kErase)) +
                  " erased");
  return lines;
}

std::optional<std::string> AxisRefusal(const RestorePlan& plan, bool force) {
  // The counts must be equal, not merely fit: a 4-axis backup is refused on a 6-axis controller as
  // well as the other way round.
  if (force || plan.backupAxes == plan.controllerAxes) return std::nullopt;
  return "the backup is of a " + std::to_string(plan.backupAxes) + "-axis controller, this controller has " +
         std::to_string(plan.controllerAxes) + " axes";
}

// An erased block still holds kHeaderFloats floats, so Restore's read-back expects that many zeros
// and not an empty block.
std::vector<float> ErasedBlock() { return std::vector<float>(program::kHeaderFloats, 0.0f); }

RestoreOutcome Restore(link::ControllerLink& link, const RestorePlan& plan, const ControllerImage& backup,
                       const Progress& progress) {
  RestoreOutcome outcome;
  const int total = plan.Writes();
  // One buffer serves every read-back. Past the count of the latest read it may still hold floats
  // of an earlier block.
  std::vector<float> back(contract::kFlashBlockMaxFloats);
  const std::vector<float> erased = ErasedBlock();
  int done = 0;
  for (const PlanStep& step : plan.steps) {
    if (step.action == Action::kUnchanged) continue;
    const BlockImage* ours = backup.Find(step.block);
    // Both choices are existing vectors, so the reference binds without a copy.
    const std::vector<float>& floats = step.action == Action::kErase || ours == nullptr ? erased : ours->floats;
    const std::string where = "block " + std::to_string(step.block);
    // Noted before the write is sent, so a block whose write fails is listed here though not in
    // written.
    outcome.attempted.push_back(step.block);
    link::Status status =
        link.FlashWriteFloats(step.block, static_cast<std::uint32_t>(floats.size()), floats.data());
    if (status != link::kOk) {
      outcome.status = status;
      // A link that failed may have carried the write or not.
      if (link::IsLinkFailure(status)) outcome.inDoubt = step.block;
      outcome.message = "writing " + where + " failed (status " + std::to_string(status) + ")";
      return outcome;
    }
    std::uint32_t count = 0;
    status = link.FlashReadFloats(step.block, contract::kFlashBlockMaxFloats, back.data(), &count);
    if (status != link::kOk) {
      outcome.status = status;
      // The write was answered with success but its floats were never compared, so any failed read
      // leaves the block in doubt, not just a link failure.
      outcome.inDoubt = step.block;
      outcome.message = "reading " + where + " back failed (status " + std::to_string(status) + ")";
      return outcome;
    }
    // The span ends at count, so a block that comes back shorter or longer differs too.
    if (!SameFloats(std::span<const float>(back.data(), count), floats)) {
      outcome.status = link::ERR_BAD_REPLY;
      outcome.message = where + " reads back other floats than were written";
      return outcome;
    }
    outcome.written.push_back(step.block);
    // Goes by the number alone, so an erased program file is listed as well.
    if (step.block >= contract::kBlockFirstProgram && step.block <= contract::kBlockLastProgram) {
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
        // Block 0 is already in written at this point, and the steps after it are not carried out.
        outcome.status = status;
        outcome.message = "block 0 was written, but the controller's screen could not be read to post the "
                          "parameter reload (status " + std::to_string(status) + ")";
        return outcome;
      }
      if (contract::RereadsParametersOn(screen)) {
        status = link.PostCommand(contract::kCmdParametersSaved);
        if (status != link::kOk) {
          outcome.status = status;
          outcome.message = "block 0 was written, but the parameter reload could not be posted (status " +
                            std::to_string(status) + ")";
          return outcome;
        }
        outcome.parametersReloaded = true;
      } else {
        // Pending is no failure: the status stays 0 and the remaining blocks are written.
        outcome.parametersPending = true;
      }
    }
    // Unchanged steps never get here, so the last progress call of a full run has done equal to
    // total.
    ++done;
    if (progress) progress(done, total);
  }
  return outcome;
}

std::string WrittenSummary(const RestoreOutcome& outcome) {
  std::string text;
  if (outcome.written.empty()) {
    text = "no block written";
  } else {
    text = outcome.written.size() == 1 ? "block " : "blocks ";
    for (std::size_t i = 0; i < outcome.written.size(); ++i) {
      if (i != 0) text += ", ";
      text += std::to_string(outcome.written[i]);
    }
    text += " written";
  }
  // This part also follows when nothing was written: "no block written; block 0 as it was or as in
  // the backup".
  if (outcome.inDoubt) {
    text += "; block " + std::to_string(*outcome.inDoubt) + " as it was or as in the backup";
  }
  return text;
}

}  // namespace tolmek::backup
