#pragma once
// The contents of a new flash: the default parameter block (block 0), the
// default IO names (block 202) and three demo programs (blocks 1 to 3).
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "link/status.h"
#include "sim/flash_store.h"

namespace tolmek::sim {

// Passwords in the order password settings, parameter, programmer.
using Passwords = std::array<float, 3>;

std::vector<std::pair<std::uint32_t, std::vector<float>>> DefaultFlashBlocks(int axisCount,
                                                                             const Passwords& passwords);
// Writes the default blocks into the store in one file write.
link::Status WriteDefaultFlash(FlashStore& flash, int axisCount, const Passwords& passwords);

// The axis count the parameter block (block 0) was made for; 0 when the
// flash holds no parameter block that says.
int FlashAxisCount(const FlashStore& flash);

// The demo programs on their own.
std::vector<float> DemoWindingProgram(int axisCount);  // "DEMO"
std::vector<float> DemoLoopProgram(int axisCount);     // "LOOPS"
std::vector<float> EmptyProgram(int axisCount);        // "EMPTY", header only

}  // namespace tolmek::sim
