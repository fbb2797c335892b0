/*
 * Defines which flash blocks a backup covers and derives each block's kind, name and byte form
 * from its number and floats. KindOf is the base: the program count and ProgramName both rest on
 * its answer. The byte conversions fix one layout for storage and checksums, whatever the byte
 * order of the host.
 */
#include "backup/controller_image.h"

#include <cstring>
#include <ctime>

#include "link/contract.h"
#include "program/program_block.h"
#include "text/gbk.h"

namespace tolmek::backup {

// The pointer refers into the blocks vector, so it is valid only until that vector changes. It is
// null when the block is absent.
const BlockImage* ControllerImage::Find(std::uint32_t block) const {
  for (const BlockImage& b : blocks) {
    if (b.block == block) return &b;
  }
  return nullptr;
}

std::uint64_t ControllerImage::DataBytes() const {
  std::uint64_t bytes = 0;
  for (const BlockImage& b : blocks) bytes += 4u * b.floats.size();
  return bytes;
}

int ControllerImage::ProgramFiles() const {
  int files = 0;
  for (const BlockImage& b : blocks) files += KindOf(b.block, b.floats) == BlockKind::kProgram ? 1 : 0;
  return files;
}

// The list must name the same blocks that IsBackedUpBlock accepts; change the two together.
std::vector<std::uint32_t> BackedUpBlocks() {
  std::vector<std::uint32_t> blocks;
  blocks.push_back(contract::kBlockParameters);
  for (std::uint32_t b = contract::kBlockFirstProgram; b <= contract::kBlockLastProgram; ++b) blocks.push_back(b);
  blocks.push_back(contract::kBlockIoNames);
  return blocks;
}

bool IsBackedUpBlock(std::uint32_t block) {
  return block == contract::kBlockParameters || block == contract::kBlockIoNames ||
         (block >= contract::kBlockFirstProgram && block <= contract::kBlockLastProgram);
}

BlockKind KindOf(std::uint32_t block, std::span<const float> floats) {
  if (block == contract::kBlockParameters) return BlockKind::kParameters;
  if (block == contract::kBlockIoNames) return BlockKind::kIoNames;
  // The size is tested before the first float is read, and it also assures ProgramName of a full
  // header to copy.
  const bool magic = floats.size() >= program::kHeaderFloats && floats[0] == contract::kProgramFileMagic;
  return magic ? BlockKind::kProgram : BlockKind::kOther;
}

const char* KindName(BlockKind kind) {
  switch (kind) {
    case BlockKind::kParameters: return "parameters";
    case BlockKind::kProgram: return "program";
    case BlockKind::kIoNames: return "io-names";
    case BlockKind::kOther: return "other";
  }
  return "other";
}

std::string ProgramName(std::uint32_t block, std::span<const float> floats) {
  if (KindOf(block, floats) != BlockKind::kProgram) return {};
  program::ProgramHeader header;
  for (std::size_t i = 0; i < header.floats.size(); ++i) header.floats[i] = floats[i];
  return text::GbkToUtf8(header.Name());
}

std::vector<std::uint8_t> FloatBytes(std::span<const float> floats) {
  std::vector<std::uint8_t> bytes(floats.size() * 4);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &floats[i], 4);
    // The lowest byte goes first: 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F.
    // FloatsFromBytes shifts the bytes back the same way.
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<std::uint8_t>(bits >> (8 * k));
  }
  return bytes;
}

bool FloatsFromBytes(std::span<const std::uint8_t> bytes, std::vector<float>* floats) {
  // A length that is no multiple of 4 is refused before the output vector is touched.
  if (bytes.size() % 4 != 0) return false;
  floats->resize(bytes.size() / 4);
  for (std::size_t i = 0; i < floats->size(); ++i) {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(bytes[4 * i + k]) << (8 * k);
    std::memcpy(&(*floats)[i], &bits, 4);
  }
  return true;
}

bool SameFloats(std::span<const float> a, std::span<const float> b) {
  // Bits are compared, not values: a NaN equals its own copy, while 0.0 and -0.0 differ. The empty
  // case is settled first, because the data pointers may then be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

const char* ProgramVersion() { return TOLMEK_VERSION; }

}  // namespace tolmek::backup
