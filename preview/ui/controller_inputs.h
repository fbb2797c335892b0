#pragma once
// What the preview knows from a linked controller: its parameter block, the
// program files in its flash for CallFile steps, where the axes stand and the
// names of the inputs and outputs.
#include <optional>
#include <vector>

#include "io/io_name_table.h"
#include "link/controller_link.h"
#include "params/parameter_block.h"
#include "preview/ui/preview_window.h"

namespace tolmek::preview {

// positions: X, Y, Z, U, A, B as the poll last read them. The parameter
// block is used when it carries the block's magic; the link is read while
// the preview window is built (inside ShowProgramPreview, on the window's
// thread, before its dry run starts), so it must outlive that call; each
// called file is read once per ControllerInputs.
PreviewInputs ControllerInputs(link::ControllerLink& link, const params::ParameterBlock& parameters,
                               const io::IoNameTable& names, const float* positions, int axisCount);

// The steps of the program file fileId in flash; nothing when it is no valid
// file or the read failed.
std::optional<std::vector<StepRecord>> ReadProgramSteps(link::ControllerLink& link, int fileId);

}  // namespace tolmek::preview
