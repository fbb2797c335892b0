#pragma once
// The window's client library: --library and --library-prefix over
// TOLMEK_LIBRARY and TOLMEK_LIBRARY_PREFIX over [controller] library= and
// prefix= of $XDG_CONFIG_HOME/tolmek/tolmek.conf (read through QSettings),
// so that the desktop entry starts with what the file says. Without any of
// them the built-in wire client.
#include <QString>
#include <memory>
#include <ostream>
#include <string>

#include "link/client_library.h"
#include "link/library_choice.h"

namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

// [controller] library= and prefix= of the INI file at path; nothing when
// there is no such file.
link::LibrarySetting SettingsFileLibrary(const std::string& path);

// The choice with the command line's library and prefix (empty: not given).
link::LibraryChoice WindowLibraryChoice(const std::string& library, const std::string& prefix);

// The About box's line: the library in use.
QString LibraryLine(const link::LibraryChoice& choice);

// What the operator is told when the chosen library cannot be used; the
// program then ends without a window.
QString LibraryRefusedText(const std::string& reason);

// The chosen library, loaded before the window can link. When it cannot be
// used: null, the reason on err ("tolmek: client library … lacks …") and
// in a box with the application's title.
std::unique_ptr<link::ClientLibrary> OpenWindowLibrary(const link::LibraryChoice& choice,
                                                       widgets::UserDialogs& dialogs, std::ostream& err);

}  // namespace tolmek::app
