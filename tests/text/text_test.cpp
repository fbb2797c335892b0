#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/format.h"
#include "text/gbk.h"
#include "text/number.h"

namespace tolmek::text {
namespace {

TEST(Gbk, ConvertsBothWays) {
  const std::string gbk("\xBE\x80\xC8\xA6", 4);  // 線圈
  EXPECT_EQ(GbkToUtf8(gbk), "線圈");
  EXPECT_EQ(Utf8ToGbk("線圈"), gbk);
  EXPECT_EQ(Utf8ToGbk("COIL1"), "COIL1");
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk("輸入111")), "輸入111");
  EXPECT_EQ(GbkLength("輸入111"), 7u);
  EXPECT_EQ(GbkLength("abc"), 3u);
}

TEST(Gbk, BadBytesAreReplacedAndConversionGoesOn) {
  // 0xFF is no GBK lead byte; a lone lead byte at the end is cut short.
  EXPECT_EQ(GbkToUtf8(std::string("A\xFF" "B", 3)), "A\xEF\xBF\xBD" "B");
  EXPECT_EQ(GbkToUtf8(std::string("A\xBE", 2)), "A\xEF\xBF\xBD");
  // A character GBK does not have, and broken UTF-8.
  EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
  EXPECT_EQ(Utf8ToGbk(std::string("a\xC3", 2)), "a?");
}

TEST(Gbk, CutAndUpperCase) {
  EXPECT_EQ(CutGbk(std::string("AB\0CD", 5), 8), "AB");
  EXPECT_EQ(CutGbk("ABCDEFGHIJ", 8), "ABCDEFGH");
  EXPECT_EQ(GbkUpperLatin("coil"), "COIL");
  // The trail byte 0x61 ('a') of a double-byte character stays as it is.
  EXPECT_EQ(GbkUpperLatin(std::string("\x81\x61z", 3)), std::string("\x81\x61Z", 3));
}

TEST(Gbk, CutKeepsDoubleByteCharactersWhole) {
  const std::string coil = Utf8ToGbk("線圈");  // two double-byte characters
  EXPECT_EQ(CutGbkCharacters("A" + coil, 4), "A" + Utf8ToGbk("線"));
  EXPECT_EQ(CutGbkCharacters("A" + coil, 5), "A" + coil);
  EXPECT_EQ(CutGbkCharacters(std::string("A\0BCD", 5), 8), "A");
  // A lead byte without its trail byte at the end counts as one byte.
  EXPECT_EQ(CutGbkCharacters(std::string("AB\x81", 3), 3), std::string("AB\x81", 3));
  EXPECT_EQ(CutGbkCharacters(std::string("A\xFF\x81", 3), 2), std::string("A\xFF", 2));
}

TEST(Format, PrintfFormats) {
  EXPECT_EQ(FormatNumber("%.3f", 1.5), "1.500");
  EXPECT_EQ(FormatNumber("%.1f", -0.04), "-0.0");
  EXPECT_EQ(FormatInt("%03d", 7), "007");
  EXPECT_EQ(FormatInt("%03d", 1000), "1000");
  std::string out = "x";
  AppendFormat(out, "%s|%d", std::string(300, 'a').c_str(), 5);
  EXPECT_EQ(out.size(), 1u + 300u + 2u);
  EXPECT_EQ(out.substr(out.size() - 2), "|5");
}

TEST(LeadingNumber, Table) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12.5mm", 12.5}, {"-3", -3.0}, {"+4.25", 4.25}, {"abc", 0.0}, {"", 0.0},  {".5", 0.5},
      {"5.", 5.0},      {"-.5x", -0.5}, {"1e3", 1.0},   {"  7", 7.0}, {"-", 0.0}, {"1.2.3", 1.2},
      {"0.000", 0.0},   {"-x", 0.0},    {".", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadLeadingNumber(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(ReadLeadingNumber(std::string(400, '9'))));
  EXPECT_EQ(ReadLeadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(Truncate, TowardZeroAndSafeAtTheEdges) {
  EXPECT_EQ(TruncateToInt(2.9), 2);
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  EXPECT_EQ(TruncateToInt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(TruncateToInt(1e30), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncateToInt(-1e30), std::numeric_limits<int>::min());
}

TEST(Truncate, InRangeGivesNothingBeyondTheIntRange) {
  EXPECT_EQ(TruncateInRange(2.9), std::optional<int>(2));
  EXPECT_EQ(TruncateInRange(-2.9), std::optional<int>(-2));
  EXPECT_EQ(TruncateInRange(2147483647.0), std::optional<int>(2147483647));
  EXPECT_EQ(TruncateInRange(2147483648.0), std::nullopt);
  EXPECT_EQ(TruncateInRange(-2147483648.0), std::nullopt);
  EXPECT_EQ(TruncateInRange(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(TruncateInRange(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(NumberTest, ScanTellsATextWithoutANumberFromZero) {
  EXPECT_EQ(ScanLeadingNumber("  12.5mm"), std::optional<double>(12.5));
  EXPECT_EQ(ScanLeadingNumber("0"), std::optional<double>(0.0));
  EXPECT_EQ(ScanLeadingNumber("-.5"), std::optional<double>(-0.5));
  EXPECT_EQ(ScanLeadingNumber(""), std::nullopt);
  EXPECT_EQ(ScanLeadingNumber("abc"), std::nullopt);
  EXPECT_EQ(ScanLeadingNumber("-"), std::nullopt);
  EXPECT_EQ(ScanLeadingNumber("."), std::nullopt);
}

}  // namespace
}  // namespace tolmek::text
