#pragma once
// Numbers as the edit fields and the float images read them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmek::text {

// What the start of a text holds.
enum class NumberKind : std::uint8_t {
  Number,       // a number the float range holds (one too small to tell from 0 reads as 0)
  NoNumber,     // the text does not start with a number
  BeyondFloat,  // a number larger in magnitude than the largest float
};

struct LeadingNumber {
  NumberKind kind = NumberKind::NoNumber;
  float value = 0.0f;       // the nearest float; 0 for no number, the largest float of its sign beyond the range
  std::size_t length = 0;   // the characters read, leading blanks included; 0 without a number
  bool ok() const { return kind == NumberKind::Number; }
};

// The longest leading decimal number of a text, read as C's "%f" scanning
// reads it: optional blanks, an optional sign, digits with at most one
// decimal point (".5" and "5." count), then an optional exponent (e or E,
// an optional sign, digits): "12.5mm" is 12.5, "1.5e3" is 1500, "2e" is 2.
// Decimal only: hexadecimal, infinity and NaN spellings are no number
// ("0x10" reads 0, "inf" none).
LeadingNumber ScanLeadingNumber(std::string_view text);

// The leading number as a field stores it: a text without one reads as 0.
// A field refuses a number beyond the float range before it reads it; read
// anyway, such a number is the largest float of its sign.
float ReadLeadingNumber(std::string_view text);

// True when the text starts with a number beyond the float range: the
// fields refuse such a text with their message.
bool BeyondFloatRange(std::string_view text);

// The number when the text is one number and nothing else (blanks around
// it allowed); nothing otherwise, also beyond the float range.
std::optional<float> ReadWholeTextNumber(std::string_view text);

// The number when the text is a whole number of 0 or more written in digits
// and nothing else (blanks around it allowed): " 007 " is 7. Nothing for a
// sign, a decimal point, an exponent or a text without digits. Any count of
// digits is read; one too large for a double reads as infinity.
std::optional<double> ReadDigitsNumber(std::string_view text);

// The text of a float's whole part in decimal, every digit of it: 1e10
// gives "10000000000", -2.5 gives "-2" and -0.5 gives "0". NaN and the
// infinities have no whole part and give "nan", "inf" and "-inf".
std::string WholePartText(float value);

// A float taken as an integer: truncation toward zero. NaN gives 0 and
// values beyond the int range give the nearest int, so a stray value in a
// block never becomes undefined behaviour.
int TruncateToInt(double value);
// The same truncation to 64 bits, for a whole number that may pass the int
// range (a jump to 5e9, a loop of 1e10): NaN gives 0, values beyond the
// 64-bit range the nearest end.
std::int64_t TruncateToInt64(double value);

// The same truncation for a value strictly inside (-2^31, 2^31); nothing
// for one beyond it or NaN: the stored numbers that must not be clamped.
std::optional<int> TruncateInRange(double value);

// A double narrowed to a float as IEEE rounding gives it, without a
// conversion of a value the float range does not hold: beyond the largest
// float (by more than half its last step) the result is the infinity of its
// sign; NaN stays NaN.
float NarrowToFloat(double value);

}  // namespace tolmek::text
