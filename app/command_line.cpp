/*
 * Turns argv into a CommandLine with CLI11. The options are declared with their checks and bound
 * to the caller's CommandLine, Qt's arguments are split off, the rest is parsed, and last comes
 * the one rule that spans two options and the settings outside the command line. Mistakes end with
 * a message on err and an exit code, so the caller must not go on with the values when a code
 * comes back.
 */
#include "app/command_line.h"

#include "app/library_setup.h"
#include "app/qt_options.h"
#include "cli/command_line.h"
#include "plant/plant_settings.h"

namespace tolmek::app {

// The checks run in order and the first that fails gives the message. The length counts bytes, not
// characters: with Chinese characters of 3 bytes each in UTF-8, 21 of them (63 bytes) pass and 22
// (66 bytes) are refused.
std::string MachineNameProblem(const std::string& text) {
  constexpr std::size_t kLongestMachineName = 64;
  if (text.empty()) return "the machine name is empty";
  if (text.size() > kLongestMachineName) return "the machine name is longer than 64 bytes";
  for (const char c : text) {
    // Plain char may be signed: the UTF-8 byte 0xE4 would then be negative, compare below 0x20 and
    // be refused as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "the machine name holds a control character";
    // The name becomes one level of an MQTT topic, where '/' separates levels and '+' and '#' are
    // wildcards.
    if (c == '/' || c == '+' || c == '#') return std::string("the machine name holds '") + c + "'";
  }
  return {};
}

namespace {

// What an option holds while the parse goes on: --version answers before
// the options' values are stored.
std::string Given(const CLI::Option* option) {
  // An option that was not given yields an empty text, the same as its unset field in CommandLine,
  // so the library choice sees equal input from both.
  return option->count() != 0 && !option->results().empty() ? option->results().back() : std::string();
}

// --library and --library-prefix, and a --version that names the library
// they, the environment and the settings file choose.
void AddLibraryOptions(CLI::App& app, CommandLine& line) {
  auto* library = app.add_option("--library", line.library,
                                 "Reach the controller through the client library at PATH, a shared library that "
                                 "offers the controller calls, instead of the built-in wire client; also "
                                 "TOLMEK_LIBRARY, or library= in [controller] of $XDG_CONFIG_HOME/tolmek/tolmek.conf")
                      ->type_name("PATH");
  auto* prefix = app.add_option("--library-prefix", line.libraryPrefix,
                                "The prefix of the library's call names (default MC_); also TOLMEK_LIBRARY_PREFIX, "
                                "or prefix= in the file")
                     ->type_name("P");
  // The callback copies the two option pointers, so it does not depend on this function's locals;
  // the options themselves belong to app and live as long as it does.
  app.set_version_flag(
      "--version",
      [library, prefix] {
        return cli::VersionText("tolmek") + "\nclient library: " +
               link::DescribeChoice(WindowLibraryChoice(Given(library), Given(prefix)));
      },
      "Print the version and the client library in use, and exit");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{"The operator program of the coil-winding machine: it links to the machine's controller over a "
               "serial line or Ethernet and shows the screens the controller asks for.",
               "tolmek"};
  cli::Describe(app, "tolmek");
  app.add_option("--lang", line.language,
                 "The window's language: zh_TW (Traditional Chinese), zh_CN (Simplified Chinese) or en (English)")
      ->check(CLI::IsMember({"zh_TW", "zh_CN", "en"}))
      ->option_text("zh_TW|zh_CN|en");
  app.add_option("--machine", line.machine,
                 "The machine's name, kept with every row of the production record beside the controller's "
                 "address, and the name the plant link publishes under, tolmek/NAME/... (up to 64 bytes; no '/', "
                 "'+' or '#'; the plant link's default: machine= in [plant], or the host name)")
      ->check(CLI::Validator([](std::string& text) { return MachineNameProblem(text); }, "NAME"))
      ->type_name("NAME");
  AddLibraryOptions(app, line);
  app.add_option("--plant-broker", line.plantBroker,
                 "Publish the machine's status, cycles and alarms to the MQTT broker at HOST (port 1883 unless "
                 ":PORT is given), over broker= in [plant] of $XDG_CONFIG_HOME/tolmek/tolmek.conf")
      ->type_name("HOST[:PORT]")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Host and port serve only to test the text here and are then dropped. CLI11 takes an
            // empty return as accepted and anything else as the reason for refusal.
            std::string host, problem;
            int port = 0;
            return plant::ParseBrokerAddress(text, host, port, problem) ? std::string() : problem;
          },
          "HOST[:PORT]"));
  app.footer("Qt's own options, such as -platform NAME, are passed to Qt. The language of the window follows the "
             "locale (zh_CN and zh_SG: Simplified Chinese; en: English; any other: Traditional Chinese) unless "
             "--lang names one.\n\n" +
             cli::LinkEnvironmentHelp());
  // Qt's options are Qt's to read (QApplication gets argv whole); every
  // other argument must be one of ours.
  const ArgumentSplit split = SplitOffQtOptions(argc, argv);
  // A mistake among Qt's options is reported before the parse, so not even --help or --version is
  // answered then.
  if (!split.problem.empty()) {
    err << "tolmek: " << split.problem << "\n" << app.help();
    return cli::kExitUsage;
  }
  if (const auto exit = cli::Parse(app, static_cast<int>(split.own.size()), split.own.data(), out, err)) return exit;
  // The test asks for the final choice rather than for --library alone: a prefix by itself is fine
  // when the environment or the settings file names a library. It must follow the parse, which
  // fills in both fields.
  if (!line.libraryPrefix.empty() && WindowLibraryChoice(line.library, line.libraryPrefix).builtIn()) {
    err << "tolmek: --library-prefix " << line.libraryPrefix << " names no library: give --library PATH as well\n";
    return cli::kExitUsage;
  }
  return std::nullopt;
}

}  // namespace tolmek::app
