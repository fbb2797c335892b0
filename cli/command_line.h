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

// The help's look, shared by the three programs and every subcommand:
// - a usage line that names the whole command ("Usage: tolmekctl dat list");
// - operands and options by their names and the values they take
//   ("--axes 4|5|6", "START 0..65535"), without the type names of the
//   parser;
// - --help-all: the program's help, then every command (subcommands of
//   subcommands too) as a block of its own: a line with the whole command
//   and its operands ending in ":", its description, a blank line, and its
//   operands and options, one a line. Blocks are set apart by blank lines,
//   which is also what help2man needs to make each command a sub-section of
//   the manual page with its operands as tagged paragraphs.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override;
  std::string make_option_opts(const CLI::Option* opt) const override;

  // The block of one command in --help-all.
  std::string CommandBlock(const CLI::App* sub) const;
};

// Sets the shared look: --version, the formatter and the width. Call it
// before adding subcommands: they take the formatter over.
inline void Describe(CLI::App& app, const std::string& program) {
  app.set_version_flag("--version", VersionText(program), "Print the version and exit");
  app.formatter(std::make_shared<HelpFormatter>());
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
    // The top application's help is that of the subcommand parsed, with
    // the whole command in its usage line.
    out << app.help();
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
    if (dynamic_cast<const CLI::ValidationError*>(&e) == nullptr) err << app.help();
    return kExitUsage;
  }
}

// The help's "Environment:" section of the programs that link: the
// variables that tell the built-in client where serial ports and
// controllers are, and those that choose a client library to load
// (help2man makes it the manual page's ENVIRONMENT).
std::string LinkEnvironmentHelp();

// A check that the text is a whole decimal number from min to max, nothing
// else, with a message that names the range and the text.
CLI::Validator WholeNumber(unsigned long long min, unsigned long long max);

// A check that the text is an axis count the programs know: 4, 5 or 6.
CLI::Validator AxisCount();

}  // namespace tolmek::cli
