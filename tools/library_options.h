#pragma once
// tolmekctl's choice of client library: --library PATH and
// --library-prefix P, over TOLMEK_LIBRARY / TOLMEK_LIBRARY_PREFIX, over
// [controller] library= / prefix= of the settings file; without any of
// them the built-in wire client.
#include <memory>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "link/client_library.h"
#include "link/library_choice.h"

namespace tolmek::tools {

class LibraryOptions {
 public:
  // Adds the two options to app and makes its --version name the library
  // the command line, the environment and the file choose.
  void Add(CLI::App& app, const std::string& program);

  // The choice, once the command line is parsed.
  link::LibraryChoice Choice() const;
  // A --library-prefix given with no library named anywhere: true, and the
  // reason on err.
  bool PrefixWithoutLibrary(std::ostream& err) const;
  // The chosen library, loaded; null with the reason on err ("tolmekctl:
  // client library … lacks …").
  std::unique_ptr<link::ClientLibrary> Open(std::ostream& err) const;

 private:
  // The choice from the options' texts as the parser holds them.
  link::LibraryChoice ChoiceOf(const std::string& library, const std::string& prefix) const;

  std::string library_;
  std::string prefix_;
};

}  // namespace tolmek::tools
