/*
 * Checks how program steps and names are packed into floats and read back. Output switches, start
 * angles and type codes are tested as single values, then the block test fixes where a step's
 * values lie in the flat array, and the name test covers text stored one byte per float.
 */
#include <gtest/gtest.h>

#include "program/instruction.h"
#include "program/program_block.h"
#include "text/gbk.h"

namespace tolmek::program {
namespace {

TEST(OutputSwitch, EncodeAndDecode) {
  struct Case {
    int output;
    bool on;
    float value;
  } cases[] = {{0, true, 1}, {0, false, 0}, {33, true, 331}, {9, false, 90}, {-1, true, -11}, {-1, false, -10}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeOutputSwitch(c.output, c.on), c.value) << c.output << c.on;
    OutputSwitchValue decoded = DecodeOutputSwitch(c.value);
    EXPECT_EQ(decoded.on, c.on) << c.value;
    // For no output, only a negative number is required, not a particular one.
    if (c.output < 0) EXPECT_LT(decoded.output, 0) << c.value;
    else EXPECT_EQ(decoded.output, c.output) << c.value;
  }
}

TEST(StartAngles, Split) {
  EXPECT_EQ(EncodeStartAngles(90, 45), 90045.0f);
  StartAngles a = SplitStartAngles(90 * 1000 + 45);
  EXPECT_EQ(a.idleAngle, 90);
  EXPECT_EQ(a.chamferAngle, 45);
  a = SplitStartAngles(0);
  EXPECT_EQ(a.idleAngle, 0);
  EXPECT_EQ(a.chamferAngle, 0);
  // The fraction is dropped before the split: 12999 gives 12 and 999.
  a = SplitStartAngles(12999.9f);
  EXPECT_EQ(a.idleAngle, 12);
  EXPECT_EQ(a.chamferAngle, 999);
  // Beyond the int range the value splits as its own digits.
  a = SplitStartAngles(1e10f);
  EXPECT_EQ(a.idleAngle, 10000000);
  EXPECT_EQ(a.chamferAngle, 0);
  a = SplitStartAngles(5000000512.0f);
  EXPECT_EQ(a.idleAngle, 5000000);
  EXPECT_EQ(a.chamferAngle, 512);
}

TEST(InstructionType, CodesAndNames) {
  EXPECT_EQ(InstructionTypeOf(1.0f), InstructionType::Move);
  // Codes are truncated, so 20.9 still counts as 20.
  EXPECT_EQ(InstructionTypeOf(20.9f), InstructionType::MoveOutput);
  EXPECT_FALSE(InstructionTypeOf(13.0f));
  EXPECT_FALSE(InstructionTypeOf(0.0f));
  EXPECT_FALSE(InstructionTypeOf(21.0f));
  EXPECT_FALSE(InstructionTypeOf(-3.0f));
  EXPECT_FALSE(InstructionTypeOf(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_STREQ(InstructionDisplayName(1), "移動");
  // Code 13 has a placeholder name although it is no type, while 21 gives a null pointer that
  // callers must check for.
  EXPECT_STREQ(InstructionDisplayName(13), "******");
  EXPECT_STREQ(InstructionDisplayName(16), "擴展AB軸");
  EXPECT_STREQ(InstructionDisplayName(20), "移動輸出");
  EXPECT_EQ(InstructionDisplayName(21), nullptr);
}

TEST(ProgramBlock, LayoutIsColumnWise) {
  auto block = std::make_unique<ProgramBlock>();
  InstructionRecord r = InstructionRecord::Of(InstructionType::Wind);
  for (int c = 1; c <= 10; ++c) r.para(c) = static_cast<float>(c * 10);
  block->SetStep(7, r);
  EXPECT_EQ(block->floats[12 + 7], 3.0f);
  // After 12 leading floats come columns of 1000 rows, the type first. Parameter c of row r is at
  // 12 + c * 1000 + r, so parameter 1 of row 7 is at 1019.
  EXPECT_EQ(block->floats[12 + 1000 + 7], 10.0f);
  EXPECT_EQ(block->floats[12 + 10 * 1000 + 7], 100.0f);
  EXPECT_EQ(block->floats[11011], 0.0f);
  EXPECT_EQ(block->Step(7), r);
}

TEST(ProgramBlock, NameFloats) {
  float floats[8];
  EncodeName(text::Utf8ToGbk("線圈"), floats);
  // Bytes above 127 are stored as negative values: 0xBE becomes 190 - 256 = -66.
  const float expected[8] = {-66, -128, -56, -90, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(floats[i], expected[i]) << i;
  EXPECT_EQ(text::GbkToUtf8(DecodeName(floats)), "線圈");

  EncodeName("ABCDEFGHIJ", floats);  // 8 bytes, no 0 after them
  EXPECT_EQ(floats[7], 'H');
  EXPECT_EQ(DecodeName(floats), "ABCDEFGH");

  EncodeName("ABC", floats);
  EXPECT_EQ(floats[3], 0.0f);
  EXPECT_EQ(DecodeName(floats), "ABC");

  // Reading keeps the low byte of the truncated value.
  const float odd[8] = {65.9f, 256 + 66, -190 /* 0x42 */, 0, 70, 0, 0, 0};
  // 65.9 gives A, 322 - 256 = 66 gives B, and -190 + 256 = 66 gives B again. The 0 ends the name,
  // so 70 is not read.
  EXPECT_EQ(DecodeName(odd), "ABB");
}

}  // namespace
}  // namespace tolmek::program
