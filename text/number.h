#pragma once
// Numbers as the edit fields and the float images read them.
#include <optional>
#include <string_view>

namespace tolmek::text {

// The longest leading decimal number of a text: optional blanks, an optional
// sign, digits with at most one decimal point (".5" and "5." count). A text
// without one reads as 0. "12.5mm" -> 12.5, "-3" -> -3, "abc" -> 0, "1e3" -> 1.
double ReadLeadingNumber(std::string_view text);

// The same number, or nothing when the text does not start with one (after
// blanks): the fields that keep their stored value for such a text.
std::optional<double> ScanLeadingNumber(std::string_view text);

// A float taken as an integer: truncation toward zero. NaN gives 0 and
// values beyond the int range give the nearest int, so a stray value in a
// block never becomes undefined behaviour.
int TruncateToInt(double value);

// The same truncation for a value strictly inside (-2^31, 2^31); nothing
// for one beyond it or NaN: the stored numbers that must not be clamped.
std::optional<int> TruncateInRange(double value);

}  // namespace tolmek::text
