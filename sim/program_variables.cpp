/*
 * Keeps a copy of one program file's floats as the current program and reports it in the
 * controller's registers. Select and Force choose the file, Reload refreshes the copy from flash,
 * and each of them goes through Load. The copy does not follow flash by itself, so a block written
 * later shows only after one of these calls. Mirror changes nothing here; it writes the id, file
 * count and name for the file manager.
 */
#include "sim/program_variables.h"

#include <algorithm>
#include <cmath>

namespace tolmek::sim {

void ProgramVariables::Load(std::uint32_t fileId, const std::vector<float>& stored) {
  fileId_ = fileId;
  // Cleared first, so a block shorter than the last one leaves none of the old program behind it.
  image_.fill(0.0f);
  const std::size_t n = std::min<std::size_t>(stored.size(), image_.size());
  std::copy_n(stored.begin(), n, image_.begin());
}

float ProgramVariables::Cell(std::uint32_t column, std::uint32_t row) const {
  const std::uint32_t c = column % contract::kProgramColumns;
  const std::uint32_t r = row % contract::kProgramRows;
  // Columns lie one after another behind the header: with 12 header values and 1000 rows, column 2
  // of row 5 is float 12 + 2000 + 5 = 2017.
  return image_[contract::kProgramHeaderFloats + c * contract::kProgramRows + r];
}

namespace {
const std::vector<float>& StoredOrEmpty(const FlashStore& flash, std::uint32_t block) {
  // Static, so that a reference to it stays valid after the return when the block is absent.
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
    if (valid) {
      // Compared before Load replaces fileId_: selecting the current file again reloads it but
      // keeps the current line.
      if (fileId != fileId_) memory.SetReg(contract::kRegCurrentLine, 0);
      Load(fileId, stored);
    }
  }
  // On a refusal fileId_ is still the old file, so the register goes back to the program really
  // loaded.
  memory.SetReg(contract::kRegCurrentFile, static_cast<std::uint16_t>(fileId_));
  return valid;
}

void ProgramVariables::Force(std::uint32_t fileId, const FlashStore& flash, Memory& memory) {
  Load(fileId, StoredOrEmpty(flash, fileId));
  memory.SetReg(contract::kRegCurrentFile, static_cast<std::uint16_t>(fileId_));
}

void ProgramVariables::Reload(const FlashStore& flash) { Load(fileId_, StoredOrEmpty(flash, fileId_)); }

void ProgramVariables::Mirror(const FlashStore& flash, Memory& memory) const {
  std::uint16_t files = 0;
  for (std::uint32_t id = contract::kBlockFirstProgram; id <= contract::kBlockLastProgram; ++id) {
    const std::vector<float>* stored = flash.Block(id);
    // Counts by the magic alone, a weaker test than the full file check made before a program is
    // read for running.
    if (stored != nullptr && !stored->empty() && (*stored)[0] == contract::kProgramFileMagic) ++files;
  }
  std::uint8_t name[contract::kProgramNameBytes] = {};
  for (std::uint32_t i = 0; i < contract::kProgramNameBytes; ++i) {
    const float value = image_[4 + i];
    // The name float as the controller reads it: truncated, its low byte;
    // a float beyond any integer is no byte of a name.
    const auto byte = std::fabs(value) < 2147483648.0f ? static_cast<std::uint8_t>(static_cast<std::int32_t>(value)) : 0;
    // The first zero byte ends the name; the rest of the array is already zero, so nothing behind
    // the end reaches the registers.
    if (byte == 0) break;
    name[i] = byte;
  }
  const std::uint32_t first = contract::kRegFileManagerStatus;
  memory.SetReg(first, static_cast<std::uint16_t>(fileId_));
  memory.SetReg(first + 1, files);
  for (std::uint32_t k = 0; k < contract::kProgramNameBytes / 2; ++k) {
    // The name "AB" gives 0x41 | 0x42 << 8 = 0x4241 in the first name register.
    memory.SetReg(first + 2 + k, static_cast<std::uint16_t>(name[2 * k] | (name[2 * k + 1] << 8)));
  }
}

}  // namespace tolmek::sim
