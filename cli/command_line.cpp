/*
 * Builds the CLI11 checks for option values. Each check returns an empty string to accept the
 * text, or else the message that Parse prints after the command path.
 */
#include "cli/command_line.h"

#include <charconv>
#include <cstdint>

namespace tolmek::cli {

CLI::Validator WholeNumber(unsigned long long min, unsigned long long max) {
  const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        std::uint64_t v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars takes no leading space or sign for an unsigned value and stops at the first
        // non-digit, so "12x" fails on end and a number past 64 bits fails on ec.
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && v >= min && v <= max) {
          return {};
        }
        return "must be " + range + ", not \"" + text + "\"";
      },
      std::to_string(min) + ".." + std::to_string(max), "WholeNumber");
}

CLI::Validator AxisCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text == "4" || text == "5" || text == "6") return {};
        return "must be 4, 5 or 6, not \"" + text + "\"";
      },
      "4|5|6", "AxisCount");
}

}  // namespace tolmek::cli
