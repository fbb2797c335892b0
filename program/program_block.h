#pragma once
// ProgramBlock: the float image of one program file, as flash and the
// exchange file hold it: 12 header floats, then the columns g_atype and
// g_apara1 .. g_apara10 of 1000 rows each.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/contract.h"
#include "program/instruction.h"

namespace tolmek::program {

inline constexpr int kMaxSteps = static_cast<int>(contract::kProgramRows);
inline constexpr std::uint32_t kHeaderFloats = contract::kProgramHeaderFloats;
inline constexpr std::uint32_t kBlockFloats = contract::kProgramBlockFloats;

// Float indices of the header, in the order of the controller variables
// g_fileflag, g_filevesion, g_fileaxisnum, g_totallines, g_curfilename(0..7).
struct ProgramHeader {
  static constexpr int kFileFlag = 0;
  static constexpr int kFileVersion = 1;
  static constexpr int kFileAxisNum = 2;
  static constexpr int kTotalLines = 3;
  static constexpr int kName = 4;  // 4 .. 11, one name byte per float
  static constexpr int kNameFloats = static_cast<int>(contract::kProgramNameBytes);

  std::array<float, kHeaderFloats> floats{};

  float fileFlag() const { return floats[kFileFlag]; }
  float totalLines() const { return floats[kTotalLines]; }
  bool HasMagic() const { return floats[kFileFlag] == contract::kProgramFileMagic; }
  std::string Name() const;  // GBK bytes
};

// Float index of field c (0 type, 1..10 para) of step r.
constexpr std::size_t FieldIndex(int c, int r) {
  return kHeaderFloats + static_cast<std::size_t>(c) * kMaxSteps + static_cast<std::size_t>(r);
}

// Name floats to bytes: each float truncated, its low byte kept, up to the
// first 0 or 8 bytes.
std::string DecodeName(const float* nameFloats);
// Bytes to name floats: the first 8 bytes as signed 8-bit values, 0 after them.
void EncodeName(std::string_view gbk, float* nameFloats);

struct ProgramBlock {
  std::array<float, kBlockFloats> floats{};

  float& header(int i) { return floats[i]; }
  float header(int i) const { return floats[i]; }
  float totalLines() const { return floats[ProgramHeader::kTotalLines]; }
  void setTotalLines(int n) { floats[ProgramHeader::kTotalLines] = static_cast<float>(n); }

  float field(int c, int r) const { return floats[FieldIndex(c, r)]; }
  float& field(int c, int r) { return floats[FieldIndex(c, r)]; }

  InstructionRecord Step(int r) const;
  void SetStep(int r, const InstructionRecord& record);

  std::string Name() const { return DecodeName(&floats[ProgramHeader::kName]); }
  void SetName(std::string_view gbk) { EncodeName(gbk, &floats[ProgramHeader::kName]); }

  // A new file's header: magic, version 100, the axis count, 0 steps, name.
  void InitHeader(int axisCount, std::string_view gbkName);
};

// Step count of a block's g_totallines, kept within the table's 1000 rows.
int StepCountOf(float totalLines);

}  // namespace tolmek::program
