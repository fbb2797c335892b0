/*
 * Writes the program and, when that reports failure, reads the stored file back to decide which
 * status to return.
 */
#include "editor/program_save.h"

#include <cstring>
#include <memory>

namespace tolmek::editor {

link::Status SaveProgramChecked(link::ControllerLink& link, program::CurrentProgram& current) {
  const link::Status status = program::SaveCurrentProgram(link, current);
  // Only an id in the program file range has a file to read back.
  if (status == link::kOk || !program::IsProgramFileId(current.fileId)) return status;
  auto stored = std::make_unique<program::ProgramBlock>();
  const program::FileRead read = program::ReadFile(link, current.fileId, *stored);
  if (!program::IsValidFile(read, *stored)) return status;
  // Float for float by their bits, as written: a NaN equals itself.
  const std::uint32_t written = program::StoredFloats(current.stepCount);
  // The length test comes first: floats beyond those delivered prove nothing.
  if (read.delivered < written ||
      std::memcmp(stored->floats.data(), current.block.floats.data(), written * sizeof(float)) != 0)
    return status;
  current.unsaved = false;
  return link::kOk;
}

}  // namespace tolmek::editor
