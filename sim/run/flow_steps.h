#pragma once
// The two program steps that compute: SetVariable and the condition of Jump.
// The program runner and the test run share them.
#include <array>

#include "sim/run/machine_io.h"
#include "sim/run/run_faults.h"

namespace tolmek::sim::run {

inline constexpr int kVariableCount = 10;
using Variables = std::array<float, kVariableCount>;

// targetVar := value (sourceVar -1), or sourceVar operator value.
Fault ApplySetVariable(const StepRecord& step, Variables& variables);

// Whether the jump is taken: condition 0 always, 1 variable comparison,
// otherwise the level of an input.
Fault JumpConditionHolds(const MachineIo& io, const Variables& variables, const StepRecord& step, bool* holds);

}  // namespace tolmek::sim::run
