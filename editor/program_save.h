#pragma once
// The editor's write of the current program. A write can fail in its answer
// alone: the flash took the block, and the reply was lost or came too late.
// After a failed write the file is therefore read back; when it holds the
// program as written, the write counts as done, so that the editor neither
// reports a failure that did not happen nor keeps a history that disagrees
// with flash.
#include "link/controller_link.h"
#include "link/status.h"
#include "program/program_storage.h"

namespace tolmek::editor {

// SaveCurrentProgram, then on failure the read-back: kOk (and the unsaved
// flag cleared) when the file holds every float that was written; the
// write's own status otherwise (the unsaved flag set).
link::Status SaveProgramChecked(link::ControllerLink& link, program::CurrentProgram& current);

}  // namespace tolmek::editor
