#pragma once
// The printf-style formatter every page uses to turn a field into text, so
// that "%.3f" means the same everywhere.
#include <string>

namespace tolmek::text {

// FormatNumber("%.3f", 1.5) == "1.500". The format holds exactly one
// floating conversion (or one integer conversion for FormatInt).
std::string FormatNumber(const char* format, double value);
std::string FormatInt(const char* format, int value);

// Appends printf output to out (any length).
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tolmek::text
