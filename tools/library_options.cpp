/*
 * Registers the two library options and turns their texts, the environment and the settings file
 * into a library choice, and that choice into a loaded library. Choice, PrefixWithoutLibrary and
 * Open work from the stored option values, so call them after the parse has filled those. The
 * version text takes the same path through ChoiceOf, but with the parser's raw results. The
 * environment and the file are consulted anew on each call; no choice is kept between calls.
 */
#include "tools/library_options.h"

namespace tolmek::tools {

namespace {

// What the option holds while the parse goes on: --version answers before
// the options' values are stored.
std::string Given(const CLI::Option* option) {
  // An option not given yields an empty text, the same as its stored field holds by default.
  return option->count() != 0 && !option->results().empty() ? option->results().back() : std::string();
}

}  // namespace

void LibraryOptions::Add(CLI::App& app, const std::string& program) {
  auto* library = app.add_option("--library", library_,
                                 "Reach the controller through the client library at PATH, a shared library that "
                                 "offers the controller calls (docs/controller-library.md), instead of the built-in "
                                 "wire client; also TOLMEK_LIBRARY, or library= in [controller] of "
                                 "$XDG_CONFIG_HOME/tolmek/tolmek.conf")
                      ->type_name("PATH");
  auto* prefix = app.add_option("--library-prefix", prefix_,
                                "The prefix of the library's call names (default MC_); also TOLMEK_LIBRARY_PREFIX, "
                                "or prefix= in the file")
                     ->type_name("P");
  // The callback keeps this and both option pointers, so the object must stay alive and in place
  // until the parse is over.
  app.set_version_flag(
      "--version",
      [this, library, prefix, program] {
        return cli::VersionText(program) + "\nclient library: " +
               link::DescribeChoice(ChoiceOf(Given(library), Given(prefix)));
      },
      "Print the version and the client library in use, and exit");
}

link::LibraryChoice LibraryOptions::ChoiceOf(const std::string& library, const std::string& prefix) const {
  const std::string file = link::SettingsFilePath();
  return link::ChooseLibrary(link::LibrarySetting{library, prefix}, link::EnvironmentLibrarySetting(),
                             link::ReadSettingsFile(file), file);
}

link::LibraryChoice LibraryOptions::Choice() const { return ChoiceOf(library_, prefix_); }

bool LibraryOptions::PrefixWithoutLibrary(std::ostream& err) const {
  // A built-in choice here means that the environment and the file named no library either.
  if (prefix_.empty() || !Choice().builtIn()) return false;
  err << "tolmekctl: --library-prefix " << prefix_ << " names no library: give --library PATH as well\n";
  return true;
}

std::unique_ptr<link::ClientLibrary> LibraryOptions::Open(std::ostream& err) const {
  std::string error;
  auto library = link::OpenChosenLibrary(Choice(), &error);
  if (!library) err << "tolmekctl: " << error << "\n";
  return library;
}

}  // namespace tolmek::tools
