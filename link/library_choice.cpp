/*
 * Decides which client library the program talks through and creates it. Each source is reduced to
 * a LibrarySetting, ChooseLibrary merges the three into one LibraryChoice, and OpenChosenLibrary
 * turns that into an object behind the ClientLibrary interface. An empty library text stands for
 * the built-in wire client throughout.
 */
#include "link/library_choice.h"

#include <cstdlib>

#include "link/loaded_library.h"
#include "link/wire_client.h"

namespace tolmek::link {

namespace {

constexpr const char* kSection = "controller";
constexpr const char* kLibraryKey = "library";
constexpr const char* kPrefixKey = "prefix";

// A value that is not a text (a list) names nothing.
LibrarySetting ControllerSection(const SettingsText& settings) {
  return LibrarySetting{settings.Value(kSection, kLibraryKey).value_or(""),
                        settings.Value(kSection, kPrefixKey).value_or("")};
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// With only a prefix on the command line and a library with its own prefix in the environment, the
// loop stops at i = 1 and the inner loop takes the command line's prefix from k = 0. A prefix in
// the file is then not looked at.
LibraryChoice ChooseLibrary(const LibrarySetting& commandLine, const LibrarySetting& environment,
                            const LibrarySetting& file, const std::string& filePath) {
  const LibrarySetting* places[] = {&commandLine, &environment, &file};
  const char* names[] = {"--library", "TOLMEK_LIBRARY", nullptr};
  LibraryChoice choice;
  for (std::size_t i = 0; i < 3; ++i) {
    if (places[i]->library.empty()) continue;
    choice.library = places[i]->library;
    choice.from = names[i] != nullptr ? names[i] : filePath;
    for (std::size_t k = 0; k <= i; ++k) {
      if (!places[k]->prefix.empty()) {
        choice.prefix = places[k]->prefix;
        break;
      }
    }
    if (choice.prefix.empty()) choice.prefix = kDefaultCallPrefix;
    return choice;
  }
  return choice;
}

LibrarySetting EnvironmentLibrarySetting() {
  return LibrarySetting{FromEnvironment("TOLMEK_LIBRARY"), FromEnvironment("TOLMEK_LIBRARY_PREFIX")};
}

LibrarySetting ParseSettingsText(const std::string& text) { return ControllerSection(SettingsText::Parse(text)); }

LibrarySetting ReadSettingsFile(const std::string& path) { return ControllerSection(SettingsText::Read(path)); }

std::string DescribeChoice(const LibraryChoice& choice) {
  if (choice.builtIn()) return "built-in wire client";
  return choice.library + ", prefix " + choice.prefix + " (from " + choice.from + ")";
}

// error is written only when a shared library fails to load, and must point to a string for that
// case.
std::unique_ptr<ClientLibrary> OpenChosenLibrary(const LibraryChoice& choice, std::string* error) {
  if (choice.builtIn()) return std::make_unique<WireClientLibrary>();
  return LoadedClientLibrary::Load(choice.library, choice.prefix, error);
}

}  // namespace tolmek::link
