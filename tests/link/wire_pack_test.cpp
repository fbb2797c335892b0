// The packed payloads: float blocks and texts round-trip bit for bit, pack
// to what the line can afford, never grow beyond the plain form by more than
// a header, and the decoders refuse every malformed or oversized input.
#include "link/wire_pack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "link/wire_codec.h"
#include "program/program_block.h"
#include "sim/default_flash.h"

namespace w = tolmek::link::wire;

namespace {

// Packs float blocks and texts, unpacks them again and checks both the content and the packed
// size. Each well-formed case is unpacked into exactly the room it needs and, unless it is empty,
// once more with one less, which must be refused. The malformed cases are bytes written by hand,
// so they reach the unpacker without the packer. The noise comes from fixed seeds, so each run
// sees the same input.
std::vector<std::uint8_t> Packed(const std::vector<float>& floats) {
  std::vector<std::uint8_t> out;
  w::PackFloats(floats.data(), floats.size(), &out);
  return out;
}

std::vector<std::uint8_t> PackedText(const std::string& text) {
  std::vector<std::uint8_t> out;
  w::PackText(text.data(), text.size(), &out);
  return out;
}

// Floats are compared as bits because == would mislead twice: a NaN does not equal itself, and
// -0.0 equals 0.0. The empty case is kept from memcpy, since an empty vector's pointer may be
// null.
std::vector<std::uint32_t> BitsOf(const std::vector<float>& floats) {
  std::vector<std::uint32_t> bits(floats.size());
  if (!floats.empty()) std::memcpy(bits.data(), floats.data(), floats.size() * 4);
  return bits;
}

// A 50-step program as an operator would write it: positions with up to
// three decimals, speeds, counts, IO numbers.
std::vector<float> FiftyStepProgram() {
  tolmek::program::ProgramBlock block;
  block.InitHeader(6, "COIL50");
  block.setTotalLines(50);
  for (int r = 0; r < 50; ++r) {
    block.field(0, r) = static_cast<float>(1 + r % 3);
    block.field(1, r) = 10.0f + 0.125f * static_cast<float>(r);
    block.field(2, r) = 5.0f - 0.05f * static_cast<float>(r);
    block.field(3, r) = static_cast<float>(r % 4) * 2.5f;
    block.field(5, r) = 50.0f;
    block.field(7, r) = static_cast<float>(0x8000 | 0x4000 | 0x2000);
    if (r % 5 == 0) block.field(8, r) = 12.345f;
  }
  return std::vector<float>(block.floats.begin(), block.floats.end());
}

struct FloatCase {
  const char* name;
  std::vector<float> floats;
  std::size_t maxPacked;  // the packed size must not exceed this
};

std::vector<FloatCase> FloatCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::mt19937 rng(7);
  std::vector<float> noise(4000);
  for (float& f : noise) {
    // Random bits rather than random numbers, so odd patterns such as NaNs can come up too.
    const std::uint32_t bits = rng();
    std::memcpy(&f, &bits, 4);
  }
  std::vector<float> demo = tolmek::sim::DemoWindingProgram(6);
  std::vector<float> fifty = FiftyStepProgram();
  // The limits follow from the run header, (count - 1) << 2 plus a kind, sent as a varint. 11012
  // zeros give 44044, which takes three bytes and no data. Three floats with negative zeros may
  // cost one header byte and 12 raw bytes. 1048.576 is 2 to the 20th thousandths, and 1048.575 is
  // one thousandth less.
  return {
      {"Nothing", {}, 0},
      {"OneZero", {0.0f}, 1},
      {"WholeEmptyProgramBlock", std::vector<float>(11012, 0.0f), 3},
      {"NegativeZeroIsNoZero", {-0.0f, 0.0f, -0.0f}, 13},
      {"NotNumbersAndInfinities", {nan, inf, -inf, nan}, 17},
      {"SmallestAndLargest", {1e-45f, 1e-38f, 3.4e38f, -3.4e38f}, 17},
      {"DecimalsAtEveryScale", {12.0f, 0.5f, 0.25f, 12.345f, -0.001f, 999.999f}, 16},
      {"DecimalsAtTheLimit", {1048.575f, -1048.575f, 1048.576f}, 13},
      {"RepeatedValues", std::vector<float>(500, 8.0f), 7},
      {"DemoProgram", demo, 130},
      {"FiftyStepProgram", fifty, 600},
      {"Noise", noise, 4 * 4000 + 3},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of a dump of the struct's bytes.
void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.name; }

class PackedFloats : public ::testing::TestWithParam<FloatCase> {};

TEST_P(PackedFloats, RoundTripBitForBitAndStayWithinTheirSize) {
  const FloatCase& c = GetParam();
  const std::vector<std::uint8_t> packed = Packed(c.floats);
  EXPECT_LE(packed.size(), c.maxPacked);
  EXPECT_EQ(packed.size(), w::PackedFloatsSize(c.floats.data(), c.floats.size()));
  // The spare float gives the empty case a real buffer, and the 99 below shows that even an empty
  // input sets the count.
  std::vector<float> back(c.floats.size() + 1, -1.0f);
  std::uint32_t count = 99;
  ASSERT_TRUE(w::UnpackFloats(packed.data(), packed.size(), back.data(), static_cast<std::uint32_t>(c.floats.size()),
                              &count));
  ASSERT_EQ(count, c.floats.size());
  back.resize(count);
  EXPECT_EQ(BitsOf(back), BitsOf(c.floats));
  // One float less room than the packed floats need: refused.
  if (!c.floats.empty()) {
    EXPECT_FALSE(w::UnpackFloats(packed.data(), packed.size(), back.data(),
                                 static_cast<std::uint32_t>(c.floats.size() - 1), &count));
    EXPECT_EQ(count, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, PackedFloats, ::testing::ValuesIn(FloatCases()),
                         [](const ::testing::TestParamInfo<FloatCase>& info) { return info.param.name; });

// Shares its suite name with the TEST_P fixture above; the Blocks/ prefix of the instantiation
// keeps the two suites apart.
TEST(PackedFloats, ABlockNeverGrowsBeyondOneRawRun) {
  // Alternating values that each would be cheap alone but cost more as
  // runs of their own.
  std::vector<float> mixed;
  for (int i = 0; i < 16384; ++i) mixed.push_back(i % 2 == 0 ? 1.5f : 3.14159274f * static_cast<float>(i));
  // One raw run of all 16384 floats: 65536 bytes of data and the header 65533, a three-byte
  // varint, make 65539. The 5 below is the longest varint of a 32-bit block number.
  const std::size_t raw = 4 * mixed.size() + w::VarintSize(((16384 - 1) << 2) | 1);
  EXPECT_LE(Packed(mixed).size(), raw);
  EXPECT_LE(raw, w::kMaxPayload - 5);  // with a block number it still fits a frame
}

struct BadBytes {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

void PrintTo(const BadBytes& c, std::ostream* os) { *os << c.name; }

class PackedFloatsRefuse : public ::testing::TestWithParam<BadBytes> {};

TEST_P(PackedFloatsRefuse, MalformedRuns) {
  std::vector<float> out(32);
  // Starts off nonzero so that the check for 0 proves the refusal cleared it.
  std::uint32_t count = 7;
  EXPECT_FALSE(w::UnpackFloats(GetParam().bytes.data(), GetParam().bytes.size(), out.data(), 32, &count));
  EXPECT_EQ(count, 0u);
}

// 0x80 0x01 is 128, so (128 >> 2) + 1 = 33 zeros against room for 32. The huge count is
// 0xFFFFFFFC, or 2 to the 30th zeros, whose size in bytes would wrap to 0 in 32 bits. 0x80 0x00
// spells 0 in two bytes where one would do.
INSTANTIATE_TEST_SUITE_P(
    Runs, PackedFloatsRefuse,
    ::testing::Values(BadBytes{"HeaderCutShort", {0x80}},
                      BadBytes{"RawRunCutShort", {0x05, 0x00, 0x00, 0x80, 0x3F, 0x00}},
                      BadBytes{"RepeatWithoutItsFloat", {0x02, 0x00, 0x00}},
                      BadBytes{"DecimalWithoutScale", {0x03}},
                      BadBytes{"DecimalScaleFour", {0x03, 0x04, 0x02}},
                      BadBytes{"DecimalCutShort", {0x07, 0x01, 0x02}},
                      BadBytes{"DecimalAtTheLimit", {0x03, 0x00, 0x80, 0x80, 0x80, 0x01}},
                      BadBytes{"MoreFloatsThanRoom", {0x80, 0x01}},
                      BadBytes{"HugeRunCount", {0xFC, 0xFF, 0xFF, 0xFF, 0x0F}},
                      BadBytes{"PaddedVarint", {0x80, 0x00}}),
    [](const ::testing::TestParamInfo<BadBytes>& info) { return info.param.name; });

struct TextCase {
  const char* name;
  std::string text;
  std::size_t maxPacked;
};

std::string ColumnQuery(int column, int first) {
  std::string q = "?";
  for (int r = first; r < first + 12; ++r) q += "g_apara" + std::to_string(column) + "(" + std::to_string(r) + "),";
  return q;
}

std::vector<TextCase> TextCases() {
  std::string binary;
  // 37 is odd, so the first 256 products hit every byte value once, zero included, and the next
  // 256 repeat them in the same order. The second half has to go as a match for 300 bytes to
  // suffice.
  for (int i = 0; i < 512; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
  std::mt19937 rng(11);
  std::string noise;
  for (int i = 0; i < 3000; ++i) noise.push_back(static_cast<char>(rng()));
  return {
      {"Empty", "", 0},
      {"OneByte", "?", 2},
      {"ShortQuery", "?modbus_reg(450)", 18},
      {"ListingColumnQuery", ColumnQuery(3, 12), 45},
      {"ListingTypeQuery", "?g_atype(0),g_atype(1),g_atype(2),g_atype(3),g_atype(4),g_atype(5)", 30},
      {"RepliesOfEqualValues", "8\t8\t8\t8\t8\t8\t8\t8\t8\t8\t8\t8", 5},
      {"LongRun", std::string(70000, 'x'), 8},
      {"ZeroBytesAndAllOthers", binary, 300},
      {"Noise", noise, 3000 + 4},
  };
}

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class PackedTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PackedTexts, RoundTripAndStayWithinTheirSize) {
  const TextCase& c = GetParam();
  const std::vector<std::uint8_t> packed = PackedText(c.text);
  EXPECT_LE(packed.size(), c.maxPacked);
  // The old content shows that unpacking replaces the string rather than adding to it, even for
  // the empty text.
  std::string back = "old";
  ASSERT_TRUE(w::UnpackText(packed.data(), packed.size(), c.text.size(), &back));
  EXPECT_EQ(back, c.text);
  if (!c.text.empty()) EXPECT_FALSE(w::UnpackText(packed.data(), packed.size(), c.text.size() - 1, &back));
}

INSTANTIATE_TEST_SUITE_P(Texts, PackedTexts, ::testing::ValuesIn(TextCases()),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

class PackedTextRefuse : public ::testing::TestWithParam<BadBytes> {};

TEST_P(PackedTextRefuse, MalformedTokens) {
  std::string out;
  EXPECT_FALSE(w::UnpackText(GetParam().bytes.data(), GetParam().bytes.size(), 1000, &out));
}

// A token has its literal count in the top two bits, its match length in the next five and a
// repeat flag in the lowest. A length field of 1 means three bytes, and the highest, 31, adds a
// varint: 0xFF 0x07 adds 1023, past the limit of 1000. 0x43 asks for the offset of an earlier
// match when there has been none.
INSTANTIATE_TEST_SUITE_P(
    Tokens, PackedTextRefuse,
    ::testing::Values(BadBytes{"EmptyToken", {0x00}},
                      BadBytes{"RepeatFlagWithoutMatch", {0x41, 'a'}},
                      BadBytes{"LiteralsCutShort", {0x80, 'a'}},
                      BadBytes{"LongLiteralCountCutShort", {0xC0}},
                      BadBytes{"MatchBeforeThePreset", {0x02, 0xFF, 0x7F}},
                      BadBytes{"OffsetZero", {0x42, 'a', 0x00}},
                      BadBytes{"OffsetBeyondThePreset", {0x42, 'a', 0xFF, 0x7F}},
                      BadBytes{"RepeatWithoutAnEarlierMatch", {0x43, 'a'}},
                      BadBytes{"MatchOffsetMissing", {0x42, 'a'}},
                      BadBytes{"LongMatchLengthMissing", {0x7E, 'a'}},
                      BadBytes{"LongerThanTheLimit", {0x7E, 'a', 0xFF, 0x07, 0x01}}),
    [](const ::testing::TestParamInfo<BadBytes>& info) { return info.param.name; });

TEST(PackedTexts, MatchesReachBackIntoThePreset) {
  // 7 bytes from the preset's first byte: "?g_file".
  std::vector<std::uint8_t> bytes = {0x0A};
  // With nothing written yet, an offset counts back from the end of the preset, so the preset's
  // full length reaches its first byte. The loop writes it as a varint: 300 would become 0xAC
  // 0x02.
  std::size_t offset = w::kTextPreset.size();
  while (offset >= 0x80) {
    bytes.push_back(static_cast<std::uint8_t>(offset | 0x80));
    offset >>= 7;
  }
  bytes.push_back(static_cast<std::uint8_t>(offset));
  std::string out;
  ASSERT_TRUE(w::UnpackText(bytes.data(), bytes.size(), 100, &out));
  EXPECT_EQ(out, "?g_file");
  // The run page's header query is in the preset whole.
  const std::string header(w::kTextPreset.substr(0, w::kTextPreset.find("?g_curfileid")));
  EXPECT_LE(PackedText(header).size(), 5u);
  EXPECT_LE(PackedText("?modbus_reg(450)").size(), 9u);
}

TEST(PackedTexts, OverlappingMatchRepeatsWhatItWrites) {
  // "ab", then 7 bytes from 2 back: "ababababa".
  const std::vector<std::uint8_t> bytes = {0x8A, 'a', 'b', 0x02};
  std::string out;
  ASSERT_TRUE(w::UnpackText(bytes.data(), bytes.size(), 100, &out));
  EXPECT_EQ(out, "ababababa");
}

}  // namespace
