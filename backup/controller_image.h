#pragma once
// What a backup holds: every flash block of a controller that carries data
// (the parameter block 0, the program files 1 to 200, the IO names block
// 202), float for float, with the manifest that says where it came from.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolmek::backup {

// The layout of the backup file (docs/backup-file.md); a file of another
// format is refused.
inline constexpr int kFormatVersion = 1;

enum class BlockKind { kParameters, kProgram, kIoNames, kOther };

struct BlockImage {
  std::uint32_t block = 0;
  std::vector<float> floats;  // never empty: a block never written is not kept
};

struct Manifest {
  int format = kFormatVersion;
  int axisCount = 0;           // 4, 5 or 6
  std::string controllerText;  // the controller's own text, as it answered
  std::string createdUtc;      // "YYYY-MM-DDTHH:MM:SSZ"
  std::string programVersion;  // the version of the program that wrote the file
};

struct ControllerImage {
  Manifest manifest;
  std::vector<BlockImage> blocks;  // ascending block numbers

  const BlockImage* Find(std::uint32_t block) const;
  // Bytes of all the blocks' floats.
  std::uint64_t DataBytes() const;
  // Program files (blocks 1 to 200 carrying the file magic).
  int ProgramFiles() const;
};

// The blocks a backup reads: 0, 1 to 200 and 202, ascending.
std::vector<std::uint32_t> BackedUpBlocks();
bool IsBackedUpBlock(std::uint32_t block);

// A block's kind from its number and, for 1 to 200, whether it carries the
// program file magic.
BlockKind KindOf(std::uint32_t block, std::span<const float> floats);
const char* KindName(BlockKind kind);
// The program name (UTF-8) of a program file, empty for any other block.
std::string ProgramName(std::uint32_t block, std::span<const float> floats);

// The floats as stored in the file: 4 bytes each, IEEE single precision,
// little-endian, every bit kept (NaNs and -0 included).
std::vector<std::uint8_t> FloatBytes(std::span<const float> floats);
// The reverse; false when the size is no multiple of 4.
bool FloatsFromBytes(std::span<const std::uint8_t> bytes, std::vector<float>* floats);
// Equal float for float, bit for bit (a NaN equals the same NaN, -0 is not 0).
bool SameFloats(std::span<const float> a, std::span<const float> b);

// The current UTC time in the manifest's form.
std::string UtcNow();
// The version of this program.
const char* ProgramVersion();

}  // namespace tolmek::backup
