#include "preview/ui/controller_inputs.h"

#include <map>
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
  // A file called again (in a loop, or from several places) is read from
  // flash once: the dry run asks for it at every CallFile it passes.
  auto read = std::make_shared<std::map<int, std::optional<std::vector<StepRecord>>>>();
  inputs.files = [&link, read](int fileId, std::vector<StepRecord>* steps) {
    auto found = read->find(fileId);
    if (found == read->end()) found = read->emplace(fileId, ReadProgramSteps(link, fileId)).first;
    if (!found->second) return FileLookup::kMissing;
    *steps = *found->second;
    return FileLookup::kFound;
  };
  for (int a = 0; a < axisCount && a < sim::run::kMaxAxes; ++a) {
    inputs.start[static_cast<std::size_t>(a)] = positions[a];
  }
  inputs.names = &names;
  return inputs;
}

}  // namespace tolmek::preview
