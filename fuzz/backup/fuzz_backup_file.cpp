// Arbitrary bytes as a backup file: refused with a message, or accepted
// with only blocks a backup may hold, each of a size a controller keeps.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "backup/backup_file.h"
#include "link/contract.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolmek::backup::ControllerImage image;
  std::string error;
  const bool accepted = tolmek::backup::ReadBackupBytes(std::span(data, size), &image, &error);
  if (!accepted) {
    Require(!error.empty());
    Require(image.blocks.empty());
    return 0;
  }
  Require(image.manifest.axisCount >= 4 && image.manifest.axisCount <= 6);
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < image.blocks.size(); ++i) {
    const tolmek::backup::BlockImage& b = image.blocks[i];
    Require(tolmek::backup::IsBackedUpBlock(b.block));
    Require(i == 0 || b.block > last);
    Require(!b.floats.empty() && b.floats.size() <= tolmek::contract::kFlashBlockMaxFloats);
    last = b.block;
  }
  return 0;
}
