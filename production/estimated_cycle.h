#pragma once
// The cycle time the dry run expects of the current program, for the
// record window's line beside the measured cycles.
#include <optional>

namespace tolmek::app {
struct SharedState;
}

namespace tolmek::production {

// Seconds of one cycle of the shared current program from the positions
// the poll last read, with the shared parameter block; nothing when the
// program does not end its cycle within a small budget (the estimate must
// stay cheap enough to run when the window opens).
std::optional<double> EstimatedCycleSeconds(const app::SharedState& state);

}  // namespace tolmek::production
