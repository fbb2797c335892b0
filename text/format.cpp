/*
 * Formats printf arguments into std::string; both number helpers start from an empty string and go
 * through AppendFormat to AppendV, which does the work.
 */
#include "text/format.h"

#include <cstdarg>
#include <cstdio>

namespace tolmek::text {
namespace {

void AppendV(std::string& out, const char* format, va_list args) {
  char buffer[256];
  va_list copy;
  // vsnprintf uses up the list it is given, so the first pass takes a copy and args stays fresh
  // for a second.
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(n));
    return;
  }
  std::size_t old = out.size();
  // n excludes the terminating 0: 255 characters fit the buffer, 256 need this second pass.
  out.resize(old + static_cast<std::size_t>(n) + 1);
  std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, args);
  out.resize(old + static_cast<std::size_t>(n));
}

}  // namespace

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendV(out, format, args);
  va_end(args);
}

std::string FormatNumber(const char* format, double value) {
  std::string out;
  AppendFormat(out, format, value);
  return out;
}

std::string FormatInt(const char* format, int value) {
  std::string out;
  AppendFormat(out, format, value);
  return out;
}

}  // namespace tolmek::text
