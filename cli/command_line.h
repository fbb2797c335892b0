#pragma once
// The command lines of tolmek, tolmek-sim and tolmekctl: each is described
// once as a CLI11 application (its options, their checks and the help
// text), and this is how all three parse it, answer --help and --version,
// and report a mistake.
#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "tolmek/version.h"

namespace tolmek::cli {

inline constexpr int kExitUsage = 2;

// The program's version as --version prints it ("tolmek-sim 1.0").
inline std::string VersionText(const std::string& program) { return program + " " + kVersion; }

// Sets the shared look: --version, the formatter's labels and the width.
inline void Describe(CLI::App& app, const std::string& program) {
  app.set_version_flag("--version", VersionText(program), "Print the version and exit");
  app.get_formatter()->column_width(32);
}

// The subcommand a mistake or a --help was met in: the deepest one parsed.
inline const CLI::App* Innermost(const CLI::App& app) {
  const CLI::App* at = &app;
  for (;;) {
    const auto parsed = at->get_subcommands();
    if (parsed.empty()) return at;
    at = parsed.back();
  }
}

// The words that name a subcommand: "tolmekctl dat list".
inline std::string CommandPath(const CLI::App& app) {
  std::string path;
  for (const CLI::App* at = &app; at != nullptr; at = at->get_parent()) {
    path = path.empty() ? at->get_name() : at->get_name() + " " + path;
  }
  return path;
}

// Parses argv. Empty when the program goes on; otherwise the exit code:
// 0 after --help or --version (printed on out), kExitUsage after a mistake
// (on err: the command, what is wrong and, unless a value was only out of
// range, the usage of the command it was met in).
inline std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                                std::ostream& err) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    out << Innermost(app)->help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    const CLI::App* where = Innermost(app);
    err << CommandPath(*where) << ": " << e.what() << "\n";
    if (dynamic_cast<const CLI::ValidationError*>(&e) == nullptr) err << where->help();
    return kExitUsage;
  }
}

// A check that the text is a whole decimal number from min to max, nothing
// else, with a message that names the range and the text.
CLI::Validator WholeNumber(unsigned long long min, unsigned long long max);

// A check that the text is an axis count the programs know: 4, 5 or 6.
CLI::Validator AxisCount();

}  // namespace tolmek::cli
