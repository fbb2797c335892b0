#include "text/number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tolmek::text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks C's scanning skips before a number.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Far beyond any float exponent; exponents and digit counts stop growing here.
constexpr long long kSaturated = 1'000'000'000;

long long Saturate(long long v) { return v > kSaturated ? kSaturated : (v < -kSaturated ? -kSaturated : v); }

}  // namespace

LeadingNumber ScanLeadingNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissa = i;
  // The decimal exponent of the first non-zero digit, to tell a number too
  // large for a float from one too small.
  long long leading = 0;
  bool nonZero = false;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) {
    if (!nonZero && text[i] != '0') {
      nonZero = true;
      leading = -1;  // counted up by the digits that follow
    }
    if (nonZero) leading = Saturate(leading + 1);
    ++digits;
    ++i;
  }
  if (i < n && text[i] == '.') {
    ++i;
    long long place = 0;
    while (i < n && IsDigit(text[i])) {
      place = Saturate(place + 1);
      if (!nonZero && text[i] != '0') {
        nonZero = true;
        leading = -place;
      }
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return {};
  // An exponent counts only with digits after it ("2e" and "2e+" read 2).
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) {
        exponent = Saturate(exponent * 10 + (text[j] - '0'));
        ++j;
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  LeadingNumber out;
  out.length = i;
  float magnitude = 0.0f;
  const auto [ptr, ec] = std::from_chars(text.data() + mantissa, text.data() + i, magnitude,
                                         std::chars_format::general);
  (void)ptr;
  if (ec == std::errc()) {
    out.kind = NumberKind::Number;
    out.value = negative ? -magnitude : magnitude;
  } else if (nonZero && Saturate(leading + exponent) >= 0) {
    out.kind = NumberKind::BeyondFloat;
    out.value = negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  } else {
    // Too small to tell from 0: 0 of its sign, as the C scanning gives it.
    out.kind = NumberKind::Number;
    out.value = negative ? -0.0f : 0.0f;
  }
  return out;
}

float ReadLeadingNumber(std::string_view text) { return ScanLeadingNumber(text).value; }

bool BeyondFloatRange(std::string_view text) { return ScanLeadingNumber(text).kind == NumberKind::BeyondFloat; }

std::optional<float> ReadWholeTextNumber(std::string_view text) {
  const LeadingNumber number = ScanLeadingNumber(text);
  if (!number.ok()) return std::nullopt;
  for (std::size_t i = number.length; i < text.size(); ++i)
    if (!IsBlank(text[i])) return std::nullopt;
  return number.value;
}

std::optional<double> ReadDigitsNumber(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  while (end > first && IsBlank(text[end - 1])) --end;
  if (first == end) return std::nullopt;
  for (std::size_t i = first; i < end; ++i)
    if (!IsDigit(text[i])) return std::nullopt;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data() + first, text.data() + end, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return value;
}

std::string WholePartText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const double whole = std::trunc(static_cast<double>(value));
  // A float's whole part has at most 39 digits; "%.0f" of a whole number
  // prints it exactly.
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.0f", whole == 0.0 ? 0.0 : whole);
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<int> TruncateInRange(double value) {
  if (!(std::fabs(value) < 2147483648.0)) return std::nullopt;
  return static_cast<int>(value);
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

std::int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kEnd = 9223372036854775808.0;  // 2^63
  if (value >= kEnd) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kEnd) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

float NarrowToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(value) || (value >= -kMax && value <= kMax)) return static_cast<float>(value);
  // Beyond the largest float, up to half its last step, still rounds to it;
  // from there on the value is infinite.
  constexpr double kHalfWay = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
  const float largest = std::numeric_limits<float>::max();
  const float infinity = std::numeric_limits<float>::infinity();
  if (value > 0) return value < kHalfWay ? largest : infinity;
  return value > -kHalfWay ? -largest : -infinity;
}

}  // namespace tolmek::text
