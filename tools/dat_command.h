#pragma once
// `tolmekctl dat`: offline work on program exchange files.
//   dat list FILE [--axes N] [--names NAMESFILE]
//   dat dump FILE
//   dat build JSONFILE -o FILE.dat
//   dat preview FILE.dat [--axes N] [--svg OUT.svg]   (tools/dat_preview.h)
// Exit codes: 0 done, 1 the file or the JSON was refused or could not be
// read or written, 2 usage error.
#include <iosfwd>
#include <string>

#include "cli/command_line.h"
#include "tools/dat_preview.h"

namespace tolmek::tools {

// What the command line of one dat subcommand gave.
struct DatCommand {
  enum class Kind { kList, kDump, kBuild, kPreview };
  Kind kind = Kind::kList;
  bool chosen = false;
  std::string file;       // FILE, or build's JSONFILE
  std::string namesFile;  // list --names
  std::string output;     // build -o
  int axes = 6;           // list --axes
  DatPreviewArgs preview;
};

// Adds "dat" with its subcommands to app; the one parsed fills c.
void AddDatCommands(CLI::App& app, DatCommand& c);
int RunDatCommand(const DatCommand& c, std::ostream& out, std::ostream& err);

// Parses and runs one dat command line: argv[0] is "dat".
int RunDatCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tolmek::tools
