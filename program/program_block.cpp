/*
 * Moves data between the flat float image of a program file and the step records, name bytes and
 * step counts used elsewhere. Steps are stored column by column, so Step and SetStep touch floats
 * 1000 apart: field 2 of step 5 is float 12 + 2000 + 5 = 2017.
 */
#include "program/program_block.h"

#include <algorithm>

#include "text/number.h"

namespace tolmek::program {

std::string DecodeName(const float* nameFloats) {
  std::string name;
  for (int i = 0; i < ProgramHeader::kNameFloats; ++i) {
    char byte = static_cast<char>(static_cast<unsigned>(text::TruncateToInt(nameFloats[i])) & 0xFFu);
    if (byte == '\0') break;
    name.push_back(byte);
  }
  return name;
}

void EncodeName(std::string_view gbk, float* nameFloats) {
  // The signed cast turns byte 0xC4 into the float -60; DecodeName keeps the low byte of -60 and
  // gets 0xC4 back.
  for (int i = 0; i < ProgramHeader::kNameFloats; ++i) {
    nameFloats[i] = i < static_cast<int>(gbk.size())
                        ? static_cast<float>(static_cast<std::int8_t>(static_cast<unsigned char>(gbk[i])))
                        : 0.0f;
  }
}

std::string ProgramHeader::Name() const { return DecodeName(&floats[kName]); }

InstructionRecord ProgramBlock::Step(int r) const {
  InstructionRecord record;
  for (int c = 0; c < kRecordFields; ++c) record.fields[c] = field(c, r);
  return record;
}

void ProgramBlock::SetStep(int r, const InstructionRecord& record) {
  for (int c = 0; c < kRecordFields; ++c) field(c, r) = record.fields[c];
}

// Only the header changes. Old step rows keep their floats, and the step count of 0 hides them.
void ProgramBlock::InitHeader(int axisCount, std::string_view gbkName) {
  floats[ProgramHeader::kFileFlag] = contract::kProgramFileMagic;
  floats[ProgramHeader::kFileVersion] = contract::kProgramFileVersion;
  floats[ProgramHeader::kFileAxisNum] = static_cast<float>(axisCount);
  floats[ProgramHeader::kTotalLines] = 0.0f;
  SetName(gbkName);
}

int StepCountOf(float totalLines) { return std::clamp(text::TruncateToInt(totalLines), 0, kMaxSteps); }

}  // namespace tolmek::program
