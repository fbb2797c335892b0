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
  // --machine: the machine's name, kept with every row of the production
  // record; empty when none is given.
  // --plant-broker HOST[:PORT]: the plant link's broker, over the [plant]
  // section of tolmek.conf; empty when not given.
  std::string plantBroker;
  std::string machine;
  // --library and --library-prefix: the client library to reach the
  // controller through, and its calls' prefix; empty when not given.
  std::string library;
  std::string libraryPrefix;
};

// Why text is no machine name (empty when it is one): 1 to 64 bytes of
// UTF-8 with no control character, no '/', '+' or '#'.
std::string MachineNameProblem(const std::string& text);

// Empty when the program goes on; otherwise its exit code (after --help,
// --version or a mistake, reported on out or err).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);

}  // namespace tolmek::app
