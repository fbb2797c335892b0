#include "preview/ui/controller_inputs.h"

#include <memory>

#include "program/program_storage.h"

namespace tolmek::preview {

std::optional<std::vector<StepRecord>> ReadProgramSteps(link::ControllerLink& link, int fileId) {
  if (!program::IsProgramFileId(fileId)) return std::nullopt;
  auto block = std::make_unique<program::ProgramBlock>();
  const program::FileRead read = program::ReadFile(link, fileId, *block);
  if (!program::IsValidFile(read, *block)) return std::nullopt;
  return StepsOf(*block);
}

PreviewInputs ControllerInputs(link::ControllerLink& link, const params::ParameterBlock& parameters,
                               const io::IoNameTable& names, const float* positions, int axisCount) {
  PreviewInputs inputs;
  if (parameters.header(params::Header::blockMagic) == params::PARAM_BLOCK_MAGIC) inputs.parameters = parameters;
  inputs.files = [&link](int fileId, std::vector<StepRecord>* steps) {
    auto read = ReadProgramSteps(link, fileId);
    if (!read) return FileLookup::kMissing;
    *steps = std::move(*read);
    return FileLookup::kFound;
  };
  for (int a = 0; a < axisCount && a < sim::run::kMaxAxes; ++a) {
    inputs.start[static_cast<std::size_t>(a)] = positions[a];
  }
  inputs.names = &names;
  return inputs;
}

}  // namespace tolmek::preview
