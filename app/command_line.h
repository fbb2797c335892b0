#pragma once
// The operator program's command line. Qt's own options (-platform,
// -style, …) pass through to QApplication untouched; any other unknown
// option is refused.
#include <optional>
#include <ostream>
#include <string>

namespace tolmek::app {

struct CommandLine {
  // --lang: "zh_TW", "zh_CN" or "en"; empty when the window's language
  // follows the locale.
  std::string language;
};

// Empty when the program goes on; otherwise its exit code (after --help,
// --version or a mistake, reported on out or err).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);

}  // namespace tolmek::app
