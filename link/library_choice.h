#pragma once
// Which client library a program uses: the built-in wire client, or a shared
// library named on the command line (--library, --library-prefix), in the
// environment (TOLMEK_LIBRARY, TOLMEK_LIBRARY_PREFIX) or in the settings
// file ($XDG_CONFIG_HOME/tolmek/tolmek.conf, [controller] library= and
// prefix=). The command line wins over the environment, the environment
// over the file.
#include <memory>
#include <string>

#include "link/client_library.h"
#include "link/settings_file.h"

namespace tolmek::link {

// What one place says; an empty text says nothing.
struct LibrarySetting {
  std::string library;
  std::string prefix;
};

struct LibraryChoice {
  std::string library;  // empty: the built-in wire client
  std::string prefix;   // the calls' prefix of a loaded library
  std::string from;     // where the library was named: "--library", "TOLMEK_LIBRARY" or the file's path
  bool builtIn() const { return library.empty(); }
};

// The library of the first place that names one. Its prefix is the first
// one given by that place or a place before it (a prefix given only after
// it belongs to another library), else MC_.
LibraryChoice ChooseLibrary(const LibrarySetting& commandLine, const LibrarySetting& environment,
                            const LibrarySetting& file, const std::string& filePath);

// TOLMEK_LIBRARY and TOLMEK_LIBRARY_PREFIX.
LibrarySetting EnvironmentLibrarySetting();

// [controller] library= and prefix= of the settings file at path
// (SettingsFilePath(), link/settings_file.h), read as the window's QSettings
// reads it. A file that is not there says nothing; a value that is a list
// (an unquoted ',') says nothing.
LibrarySetting ReadSettingsFile(const std::string& path);
// The same from the file's text.
LibrarySetting ParseSettingsText(const std::string& text);

// "built-in wire client", or "PATH, prefix P (from WHERE)".
std::string DescribeChoice(const LibraryChoice& choice);

// The library of the choice: a new wire client when built in, else the
// loaded library. Null when it does not load, with the reason in *error.
std::unique_ptr<ClientLibrary> OpenChosenLibrary(const LibraryChoice& choice, std::string* error);

}  // namespace tolmek::link
