#include "production/estimated_cycle.h"

#include "preview/dry_run.h"
#include "session/positions.h"
#include "session/shared_state.h"
#include "text/gbk.h"

namespace tolmek::production {

std::optional<CycleEstimate> EstimatedCycle(const app::SharedState& state) {
  const std::vector<preview::StepRecord> steps = preview::StepsOf(state.currentProgram.block);
  if (steps.empty()) return std::nullopt;
  preview::DryRunOptions options;
  options.settings = preview::SettingsFor(state.parameterBlock, state.axisCount);
  for (std::size_t axis = 0; axis < options.start.size() && axis < state.positionCache.size(); ++axis) {
    const float position = state.positionCache[axis];
    options.start[axis] = position == app::kPositionReadFailed ? 0.0f : position;
  }
  options.stepBudget = 20000;
  options.memoryBudgetBytes = std::size_t{4} << 20;
  const preview::DryRunResult result = preview::DryRun(steps, options);
  if (result.end != preview::DryRunEnd::kCycleEnd) return std::nullopt;
  // A running machine repeats its cycle from where the one before ended, and
  // that is the cycle the record measures; the first cycle stands in when
  // the repeating one does not end.
  CycleEstimate estimate;
  estimate.fileId = state.currentProgram.fileId;
  estimate.fileName = text::GbkToUtf8(state.currentProgram.name);
  estimate.seconds = result.repeat && result.repeat->end == preview::DryRunEnd::kCycleEnd
                         ? static_cast<double>(result.repeat->ms) / 1000.0
                         : static_cast<double>(result.cycleMs) / 1000.0;
  return estimate;
}

}  // namespace tolmek::production
