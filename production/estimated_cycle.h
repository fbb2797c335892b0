#pragma once
// The cycle time the dry run expects of the current program, for the
// record window's line beside the measured cycles.
#include <optional>

#include "production/record_query.h"

namespace tolmek::app {
struct SharedState;
}

namespace tolmek::production {

// Seconds of the cycle the shared current program repeats (from where its
// first cycle, started at the positions the poll last read, left off), with
// the shared parameter block; the first cycle's when only that one ends;
// nothing when the program does not end its cycle within a small budget
// (the estimate must stay cheap enough to run when the window opens). It
// names the program, whose cycles alone it is drawn across.
std::optional<CycleEstimate> EstimatedCycle(const app::SharedState& state);

}  // namespace tolmek::production
