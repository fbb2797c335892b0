#pragma once
// The variables of the current program as the controller's own program holds
// them: the current file id, the 12 header values and the 11 columns of 1000
// rows, loaded from the current file's flash block.
#include <array>
#include <cstdint>
#include <vector>

#include "link/contract.h"
#include "sim/flash_store.h"
#include "sim/memory.h"

namespace tolmek::sim {

class ProgramVariables {
 public:
  ProgramVariables() { image_.fill(0.0f); }

  // Takes the stored floats of the file's block; floats the block does not
  // hold read as 0.
  void Load(std::uint32_t fileId, const std::vector<float>& stored);

  std::uint32_t fileId() const { return fileId_; }
  // Header value i (0 g_fileflag, 1 g_filevesion, 2 g_fileaxisnum,
  // 3 g_totallines, 4..11 g_curfilename(0..7)); i below 12.
  float Header(std::uint32_t i) const { return image_[i % contract::kProgramHeaderFloats]; }
  // Column c (0 type, 1..10 para1..para10) of row r; c below 11, r below 1000.
  float Cell(std::uint32_t column, std::uint32_t row) const;
  // A valid file carries the magic in its first float.
  bool HoldsValidFile() const { return image_[0] == contract::kProgramFileMagic; }

  // Makes fileId the current file when its block holds a valid program file
  // (ids 1 to 200); register 20 shows the current file afterwards either way.
  // A new current file starts at line 0 (register 26).
  bool Select(std::uint32_t fileId, const FlashStore& flash, Memory& memory);
  // Loads fileId whatever its block holds (start-up) and shows it in register 20.
  void Force(std::uint32_t fileId, const FlashStore& flash, Memory& memory);
  // Reloads the current file after its block was written.
  void Reload(const FlashStore& flash);
  // The current file for the file manager: register 400 its id, 401 the
  // number of valid program files in flash, 402 to 405 its name (two name
  // bytes a register, low byte first, 0 after the name).
  void Mirror(const FlashStore& flash, Memory& memory) const;

 private:
  std::uint32_t fileId_ = 0;
  std::array<float, contract::kProgramBlockFloats> image_;
};

}  // namespace tolmek::sim
