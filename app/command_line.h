#pragma once
// The operator program's command line. Qt's own options (-platform,
// -style, …) pass through to QApplication untouched.
#include <optional>
#include <ostream>

namespace tolmek::app {

struct CommandLine {};

// Empty when the program goes on; otherwise its exit code (after --help,
// --version or a mistake, reported on out or err).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);

}  // namespace tolmek::app
