#include "text/number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace tolmek::text {

double ReadLeadingNumber(std::string_view text) { return ScanLeadingNumber(text).value_or(0.0); }

std::optional<double> ScanLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
  }
  if (digits == 0) return std::nullopt;
  // from_chars does not take a leading '+'.
  std::size_t from = start;
  if (text[from] == '+') ++from;
  double value = 0.0;
  auto first = text.data() + from;
  auto last = text.data() + i;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Too large, or too small to be told from 0: a non-zero digit before the
    // point means too large.
    bool negative = text[from] == '-';
    bool large = false;
    for (auto p = first; p < last && *p != '.'; ++p)
      if (*p >= '1' && *p <= '9') large = true;
    double magnitude = large ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
  }
  if (ec != std::errc()) return std::nullopt;
  (void)ptr;
  return value;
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

}  // namespace tolmek::text
