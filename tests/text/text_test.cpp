/*
 * Checks the text helpers that convert between GBK and UTF-8, format numbers, read numbers out of
 * text and narrow floating-point values. Most tests put inputs and exact expected results side by
 * side, and the loops add the text to the failure message. The cases gather at the edges: broken
 * bytes, cut characters, missing digits, overflow, infinity and NaN. The number readers differ on
 * purpose in what they accept and in what overflow gives, so a change to one should be held
 * against the tests of the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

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
  // The length is in GBK bytes: two double-byte characters and three digits make 2 * 2 + 3 = 7,
  // where UTF-8 would need 9.
  EXPECT_EQ(GbkLength("輸入111"), 7u);
  EXPECT_EQ(GbkLength("abc"), 3u);
}

// The replacement is U+FFFD (EF BF BD) towards UTF-8 and a question mark towards GBK. A four-byte
// UTF-8 character gives one question mark, not four. The literals are split after \xFF because the
// hex escape would otherwise swallow the B.
TEST(Gbk, BadBytesAreReplacedAndConversionGoesOn) {
  // 0xFF is no GBK lead byte; a lone lead byte at the end is cut short.
  EXPECT_EQ(GbkToUtf8(std::string("A\xFF" "B", 3)), "A\xEF\xBF\xBD" "B");
  EXPECT_EQ(GbkToUtf8(std::string("A\xBE", 2)), "A\xEF\xBF\xBD");
  // A character GBK does not have, and broken UTF-8.
  EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
  EXPECT_EQ(Utf8ToGbk(std::string("a\xC3", 2)), "a?");
}

TEST(Gbk, CutAndUpperCase) {
  // The explicit length 5 carries the zero byte into the string; the cut ends there, well before
  // the limit of 8.
  EXPECT_EQ(CutGbk(std::string("AB\0CD", 5), 8), "AB");
  EXPECT_EQ(CutGbk("ABCDEFGHIJ", 8), "ABCDEFGH");
  EXPECT_EQ(GbkUpperLatin("coil"), "COIL");
  // The trail byte 0x61 ('a') of a double-byte character stays as it is.
  EXPECT_EQ(GbkUpperLatin(std::string("\x81\x61z", 3)), std::string("\x81\x61Z", 3));
}

TEST(Gbk, CutKeepsDoubleByteCharactersWhole) {
  const std::string coil = Utf8ToGbk("線圈");  // two double-byte characters
  // The text has 1 + 2 + 2 = 5 bytes. A limit of 4 would split the second character, so it is
  // dropped whole and 3 bytes remain.
  EXPECT_EQ(CutGbkCharacters("A" + coil, 4), "A" + Utf8ToGbk("線"));
  EXPECT_EQ(CutGbkCharacters("A" + coil, 5), "A" + coil);
  EXPECT_EQ(CutGbkCharacters(std::string("A\0BCD", 5), 8), "A");
  // A lead byte without its trail byte at the end counts as one byte.
  EXPECT_EQ(CutGbkCharacters(std::string("AB\x81", 3), 3), std::string("AB\x81", 3));
  // 0xFF counts as a single byte, so it still fits the limit of 2. Taken as a lead byte it would
  // pair with 0x81 and leave only "A".
  EXPECT_EQ(CutGbkCharacters(std::string("A\xFF\x81", 3), 2), std::string("A\xFF", 2));
}

TEST(Format, PrintfFormats) {
  EXPECT_EQ(FormatNumber("%.3f", 1.5), "1.500");
  // The value rounds to zero but keeps its sign, as printf does.
  EXPECT_EQ(FormatNumber("%.1f", -0.04), "-0.0");
  EXPECT_EQ(FormatInt("%03d", 7), "007");
  EXPECT_EQ(FormatInt("%03d", 1000), "1000");
  std::string out = "x";
  // Appends behind the "x" already there, and long output must arrive uncut: 300 letters, the bar
  // and one digit.
  AppendFormat(out, "%s|%d", std::string(300, 'a').c_str(), 5);
  EXPECT_EQ(out.size(), 1u + 300u + 2u);
  EXPECT_EQ(out.substr(out.size() - 2), "|5");
}

// The leading number as C's "%f" scanning reads it, decimal only.
TEST(LeadingNumber, Table) {
  // The length includes leading blanks, so "  7" reads 3 characters. An exponent counts only with
  // digits: "2e+" reads just the 2, length 1. "0x10" stops at the x after reading 0.
  struct Case {
    const char* text;
    float value;
    std::size_t length;  // characters read; 0 for no number
  } cases[] = {
      {"12.5mm", 12.5f, 4},   {"-3", -3.0f, 2},     {"+4.25", 4.25f, 5},    {"abc", 0.0f, 0},
      {"", 0.0f, 0},          {".5", 0.5f, 2},      {"5.", 5.0f, 2},        {"-.5x", -0.5f, 3},
      {"1e3", 1000.0f, 3},    {"1.5e3", 1500.0f, 5}, {"1.5E+3", 1500.0f, 6}, {"25e-1", 2.5f, 5},
      {"2e", 2.0f, 1},        {"2e+", 2.0f, 1},     {"2ex", 2.0f, 1},       {".e3", 0.0f, 0},
      {"  7", 7.0f, 3},       {"\t\n 7", 7.0f, 4},  {"-", 0.0f, 0},         {"1.2.3", 1.2f, 3},
      {"0.000", 0.0f, 5},     {"-x", 0.0f, 0},      {".", 0.0f, 0},         {"0x10", 0.0f, 1},
      {"inf", 0.0f, 0},       {"nan", 0.0f, 0},     {"-infinity", 0.0f, 0}, {"+-1", 0.0f, 0},
      {"3.4028234e38", 3.4028234e38f, 12},  // the largest float
      {"1e-50", 0.0f, 5},     // too small to tell from 0
      {"1e-40", 1e-40f, 5},   // a subnormal float
      {"0e99999999999999999999", 0.0f, 22},
  };
  for (const Case& c : cases) {
    const LeadingNumber n = ScanLeadingNumber(c.text);
    // Length 0 is what separates "abc" from "0.000"; both have the value 0.
    EXPECT_EQ(n.kind, c.length == 0 ? NumberKind::NoNumber : NumberKind::Number) << c.text;
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.length, c.length) << c.text;
    // This reader gives only the value, so a text without a number comes back as 0.
    EXPECT_EQ(ReadLeadingNumber(c.text), c.value) << c.text;
  }
}

TEST(LeadingNumber, BeyondTheFloatRangeIsToldApart) {
  // 400 digits overflow a double as well, so the range cannot be judged from a double that is
  // merely large.
  const std::string nines(400, '9');
  // "0.0001e43" is 1e39: digits and exponent have to be weighed together, neither alone shows the
  // overflow.
  for (const std::string text : {std::string("1e39"), std::string("-1e39"), std::string("3.5e38"), nines,
                                 std::string("0.0001e43"), std::string("1e99999999999999999999"), "-" + nines + "mm"}) {
    const LeadingNumber n = ScanLeadingNumber(text);
    EXPECT_EQ(n.kind, NumberKind::BeyondFloat) << text;
    EXPECT_TRUE(BeyondFloatRange(text)) << text;
    // Read anyway, it is the largest float of its sign, never infinite.
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(ReadLeadingNumber(text), text[0] == '-' ? -largest : largest) << text;
    // Here overflow gives nothing, unlike the clamped value of ReadLeadingNumber.
    EXPECT_EQ(ReadWholeTextNumber(text), std::nullopt) << text;
  }
  EXPECT_FALSE(BeyondFloatRange("3.4028234e38"));
  // Too small is not beyond the range; such numbers read as 0.
  EXPECT_FALSE(BeyondFloatRange("1e-99999"));
  EXPECT_FALSE(BeyondFloatRange("0." + std::string(400, '0') + "1"));
  EXPECT_EQ(ReadLeadingNumber("0." + std::string(400, '0') + "1"), 0.0f);
}

TEST(LeadingNumber, WholeTextIsOneNumberAndNothingElse) {
  EXPECT_EQ(ReadWholeTextNumber(" 1.5e3 "), std::optional<float>(1500.0f));
  EXPECT_EQ(ReadWholeTextNumber("-.5"), std::optional<float>(-0.5f));
  // "1e" and "1.5mm" do begin with a number, but what is left over spoils the whole text. A comma
  // is no decimal point.
  for (const char* text : {"", " ", "1,5", "1e", "1.5mm", "0x10", "inf", "nan", "--1", "1 2"})
    EXPECT_EQ(ReadWholeTextNumber(text), std::nullopt) << text;
}

TEST(DigitsNumber, DigitsOnlyWithBlanksAround) {
  EXPECT_EQ(ReadDigitsNumber("0"), std::optional<double>(0.0));
  EXPECT_EQ(ReadDigitsNumber(" 007 "), std::optional<double>(7.0));
  EXPECT_EQ(ReadDigitsNumber("10000000000"), std::optional<double>(1e10));  // beyond 10 characters and the int range
  // Overflow gives infinity here instead of nothing, so a comparison with an upper limit still
  // turns the value down.
  EXPECT_EQ(ReadDigitsNumber(std::string(400, '9')), std::optional<double>(std::numeric_limits<double>::infinity()));
  // Signs, points and exponents are refused, even where ReadWholeTextNumber takes them, as in
  // "1e3".
  for (const char* text : {"", "  ", "abc", "+1", "-1", "1.5", "1.", "1e3", "12pcs", "1 2", "0x10"})
    EXPECT_EQ(ReadDigitsNumber(text), std::nullopt) << text;
}

TEST(WholePartText, EveryDigitOfTheTruncatedValue) {
  EXPECT_EQ(WholePartText(1e10f), "10000000000");
  EXPECT_EQ(WholePartText(5e9f), "5000000000");
  // This is 2^31, one more than a 32-bit int holds, so the text cannot be made by way of int.
  EXPECT_EQ(WholePartText(2147483648.0f), "2147483648");
  EXPECT_EQ(WholePartText(-2.5f), "-2");
  // What truncates to zero loses its minus sign.
  EXPECT_EQ(WholePartText(-0.5f), "0");
  EXPECT_EQ(WholePartText(-0.0f), "0");
  EXPECT_EQ(WholePartText(999.9f), "999");
  // The largest float is the whole number 2^128 - 2^104, and all its 39 digits are expected, not a
  // rounded form.
  EXPECT_EQ(WholePartText(std::numeric_limits<float>::max()), "340282346638528859811704183484516925440");
  EXPECT_EQ(WholePartText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(WholePartText(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NarrowToFloat, RoundsAsIeeeWithoutAnOutOfRangeConversion) {
  const float largest = std::numeric_limits<float>::max();
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(NarrowToFloat(1.5), 1.5f);
  EXPECT_EQ(NarrowToFloat(-1e300), -infinity);
  EXPECT_EQ(NarrowToFloat(1e39), infinity);
  EXPECT_EQ(NarrowToFloat(3.4028235e38), largest);   // within half a step of the largest float
  EXPECT_EQ(NarrowToFloat(-3.4028235e38), -largest);
  // The value is 2^128 - 2^103, midway between the largest float and 2^128. The largest float has
  // an odd significand, so the tie goes up to infinity.
  EXPECT_EQ(NarrowToFloat(340282356779733661637539395458142568448.0), infinity);  // half way: to even
  // NaN equals nothing, itself included, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(NarrowToFloat(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(NarrowToFloat(std::numeric_limits<double>::infinity()), infinity);
}

TEST(Truncate, TowardZeroAndSafeAtTheEdges) {
  EXPECT_EQ(TruncateToInt(2.9), 2);
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  // In C++ a plain cast of NaN or of a value outside the int range is undefined; the results
  // wanted are 0 and the nearest limit.
  EXPECT_EQ(TruncateToInt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(TruncateToInt(1e30), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncateToInt(-1e30), std::numeric_limits<int>::min());
}

TEST(Truncate, To64BitsKeepsWholeNumbersBeyondTheIntRange) {
  EXPECT_EQ(TruncateToInt64(5e9), 5000000000LL);
  EXPECT_EQ(TruncateToInt64(-1e10 - 0.5), -10000000000LL);
  EXPECT_EQ(TruncateToInt64(2.9), 2);
  EXPECT_EQ(TruncateToInt64(-2.9), -2);
  // Doubles just below 2^63 lie 1024 apart, which makes this the last one that converts without
  // clamping.
  EXPECT_EQ(TruncateToInt64(9223372036854774784.0), 9223372036854774784LL);  // the largest double below 2^63
  // 2^63 itself does not fit and is clamped to 2^63 - 1, whereas -2^63 below fits exactly.
  EXPECT_EQ(TruncateToInt64(9223372036854775808.0), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(TruncateToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(TruncateToInt64(1e30), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(TruncateToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(TruncateToInt64(-std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::min());
}

TEST(Truncate, InRangeGivesNothingBeyondTheIntRange) {
  EXPECT_EQ(TruncateInRange(2.9), std::optional<int>(2));
  EXPECT_EQ(TruncateInRange(-2.9), std::optional<int>(-2));
  EXPECT_EQ(TruncateInRange(2147483647.0), std::optional<int>(2147483647));
  EXPECT_EQ(TruncateInRange(2147483648.0), std::nullopt);
  // The lowest int gives nothing although an int could hold it; TruncateToInt returns that same
  // value for -1e30.
  EXPECT_EQ(TruncateInRange(-2147483648.0), std::nullopt);
  EXPECT_EQ(TruncateInRange(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(TruncateInRange(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(NumberTest, ScanTellsATextWithoutANumberFromZero) {
  EXPECT_EQ(ScanLeadingNumber("  12.5mm").value, 12.5f);
  EXPECT_TRUE(ScanLeadingNumber("0").ok());
  EXPECT_EQ(ScanLeadingNumber("-.5").value, -0.5f);
  // "e5" has an exponent but no digits before it, so it is no number.
  for (const char* text : {"", "abc", "-", ".", "e5"}) EXPECT_EQ(ScanLeadingNumber(text).kind, NumberKind::NoNumber) << text;
}

}  // namespace
}  // namespace tolmek::text
