#pragma once
// Loading, checking and saving the parameter block in controller flash
// block 0.
#include <cstdint>
#include <optional>
#include <string>

#include "link/controller_link.h"
#include "link/status.h"
#include "params/parameter_block.h"

namespace tolmek::params {

// Result of a block that was read but is not a valid parameter block for the
// machine (magic, axis count, layout version or stored length).
inline constexpr link::Status ERR_PARAMETER_BLOCK = 200;

// The checks of a block of which count floats were read: magic, axis count,
// layout version, then the stored length that version needs. 0 or
// ERR_PARAMETER_BLOCK.
link::Status CheckParameterBlock(const ParameterBlock& block, std::uint32_t count, int axisCount);

// Reads up to 200 floats of flash block 0 straight into block and checks
// them for axisCount axes.
// - A failing read returns the library's status; block keeps whatever the
//   read left in it.
// - A block that fails the check returns ERR_PARAMETER_BLOCK; block holds
//   what was read.
// - A valid block returns 0. Before that the controller text is queried
//   ("?modbus_string(10,14)", 50-byte reply); when that query succeeds its
//   reply (GBK bytes) is put into *controllerText, otherwise *controllerText
//   is left empty (nullopt). A failed query does not change the result.
link::Status LoadParameterBlock(link::ControllerLink& link, int axisCount, ParameterBlock& block,
                                std::optional<std::string>* controllerText = nullptr);

// Writes all 200 floats to flash block 0, whatever the axis count and layout
// version; when the write succeeds posts command 114 (parameters saved).
// Returns the write's status, or the post's when only that failed.
link::Status SaveParameterBlock(link::ControllerLink& link, const ParameterBlock& block);

}  // namespace tolmek::params
