#pragma once
// The restore of a backup: the plan, block by block, of what differs from the
// controller, and its writing, each block read back and compared before the
// next one is written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/controller_image.h"
#include "backup/controller_reader.h"
#include "link/controller_link.h"

namespace tolmek::backup {

enum class Action {
  kUnchanged,  // the controller holds the backup's floats already
  kChanged,    // the controller holds other floats: rewritten
  kNew,        // the block is empty on the controller: written
  kErase,      // a program file the backup does not hold (with prune): erased
  kKept,       // a program file the backup does not hold (without prune): left as it is
};
const char* ActionName(Action action);

struct PlanStep {
  std::uint32_t block = 0;
  Action action = Action::kUnchanged;
  BlockKind kind = BlockKind::kOther;  // of the backup's block; of the controller's for an erase
  std::string name;                    // program name (UTF-8), empty for other blocks
  // The program name the controller's block holds now (UTF-8), empty when
  // it holds no program file.
  std::string controllerName;

  bool writes() const { return action == Action::kChanged || action == Action::kNew || action == Action::kErase; }
};

struct RestorePlan {
  int backupAxes = 0;
  int controllerAxes = 0;
  std::string backupControllerText;  // the manifest's, of the controller the backup was read from
  std::string backupCreatedUtc;
  bool prune = false;
  std::vector<PlanStep> steps;  // ascending blocks, the unchanged and kept ones included

  int Count(Action action) const;
  int Writes() const;  // the steps that write
};

// Compares the backup with what the controller holds. A program file that
// the controller holds erased (no file magic) comes back as new. prune: the
// program files on the controller that the backup does not hold are erased
// as the file manager's delete erases them; without it they are kept.
RestorePlan MakePlan(const ControllerImage& backup, const ControllerImage& controller, bool prune);
// "CHG1 → DEMO" for a file written over one of another name, else the name
// (the controller's, for a file written over by a block without one).
std::string StepName(const PlanStep& step);
// One line a step that writes or keeps ("   12  program    changed    CHG1 → DEMO"),
// every step with all, and a count line.
std::vector<std::string> PlanLines(const RestorePlan& plan, bool all = false);

// The refusal of a backup made for another axis count, naming both counts;
// nothing when the counts agree or force is set.
std::optional<std::string> AxisRefusal(const RestorePlan& plan, bool force);

struct RestoreOutcome {
  link::Status status = link::kOk;
  std::vector<std::uint32_t> written;  // written and read back equal, in order
  // The block whose write was under way when the link failed: it is either
  // as it was or as in the backup, since the controller replaces a block
  // whole.
  std::optional<std::uint32_t> inDoubt;
  std::vector<std::uint32_t> attempted;  // every block whose write was sent, in order
  bool parametersReloaded = false;       // block 0 written and the reload posted
  // Block 0 written on a screen where the controller refuses the reload:
  // it takes the block in when its parameter screens are left, or at its
  // next start.
  bool parametersPending = false;
  std::vector<int> programFilesWritten;  // ids 1 to 200 among written
  std::string message;                   // what failed; empty on success
};

// The floats an erase writes: a header of zeros, no magic.
std::vector<float> ErasedBlock();

// Writes the plan's changed, new and erased blocks in order, each read back
// and compared before the next; after block 0 the parameter-reload command
// is posted when the controller shows a screen that takes it (otherwise the
// outcome says the reload is pending). Stops at the first failure.
RestoreOutcome Restore(link::ControllerLink& link, const RestorePlan& plan, const ControllerImage& backup,
                       const Progress& progress = {});
// "blocks 0, 1, 7 written; block 9 as it was or as in the backup"
std::string WrittenSummary(const RestoreOutcome& outcome);

}  // namespace tolmek::backup
