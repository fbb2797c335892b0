#include "sim/program_variables.h"

#include <algorithm>

namespace tolmek::sim {

void ProgramVariables::Load(std::uint32_t fileId, const std::vector<float>& stored) {
  fileId_ = fileId;
  image_.fill(0.0f);
  const std::size_t n = std::min<std::size_t>(stored.size(), image_.size());
  std::copy_n(stored.begin(), n, image_.begin());
}

float ProgramVariables::Cell(std::uint32_t column, std::uint32_t row) const {
  const std::uint32_t c = column % contract::kProgramColumns;
  const std::uint32_t r = row % contract::kProgramRows;
  return image_[contract::kProgramHeaderFloats + c * contract::kProgramRows + r];
}

namespace {
const std::vector<float>& StoredOrEmpty(const FlashStore& flash, std::uint32_t block) {
  static const std::vector<float> empty;
  const auto* stored = flash.Block(block);
  return stored != nullptr ? *stored : empty;
}
}  // namespace

bool ProgramVariables::Select(std::uint32_t fileId, const FlashStore& flash, Memory& memory) {
  bool valid = false;
  if (fileId >= contract::kBlockFirstProgram && fileId <= contract::kBlockLastProgram) {
    const auto& stored = StoredOrEmpty(flash, fileId);
    valid = !stored.empty() && stored[0] == contract::kProgramFileMagic;
    if (valid) Load(fileId, stored);
  }
  memory.SetReg(contract::kRegCurrentFile, static_cast<std::uint16_t>(fileId_));
  return valid;
}

void ProgramVariables::Force(std::uint32_t fileId, const FlashStore& flash, Memory& memory) {
  Load(fileId, StoredOrEmpty(flash, fileId));
  memory.SetReg(contract::kRegCurrentFile, static_cast<std::uint16_t>(fileId_));
}

void ProgramVariables::Reload(const FlashStore& flash) { Load(fileId_, StoredOrEmpty(flash, fileId_)); }

}  // namespace tolmek::sim
