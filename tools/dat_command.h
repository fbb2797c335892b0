#pragma once
// `tolmekctl dat`: offline work on program exchange files.
//   dat list FILE [--axes N] [--names NAMESFILE]
//   dat dump FILE
//   dat build JSONFILE -o FILE.dat
//   dat preview FILE.dat [--axes N] [--svg OUT.svg]   (tools/dat_preview.h)
//   dat export ID FILE.dat, on a link                 (tools/dat_export.h)
// Exit codes: 0 done, 1 the file or the JSON was refused or could not be
// read or written, 2 usage error.
#include <iosfwd>
#include <string>

#include "cli/command_line.h"
#include "tools/dat_export.h"
#include "tools/dat_preview.h"

namespace tolmek::tools {

// What the command line of one dat subcommand gave.
struct DatCommand {
  enum class Kind { kList, kDump, kBuild, kPreview, kExport };
  Kind kind = Kind::kList;
  bool chosen = false;
  std::string file;       // FILE, or build's JSONFILE
  std::string namesFile;  // list --names
  std::string output;     // build -o
  int axes = 6;           // list --axes
  DatPreviewArgs preview;
  DatExportArgs exportArgs;
  // export reads the controller: it runs on a link (RunDatExport), the
  // others on files alone.
  bool NeedsLink() const { return chosen && kind == Kind::kExport; }
};

// Adds "dat" with its subcommands to app; the one parsed fills c.
void AddDatCommands(CLI::App& app, DatCommand& c);
// Runs a command that needs no link (export: a usage error).
int RunDatCommand(const DatCommand& c, std::ostream& out, std::ostream& err);

// Parses and runs one dat command line: argv[0] is "dat".
int RunDatCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tolmek::tools
