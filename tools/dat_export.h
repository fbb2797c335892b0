#pragma once
// `tolmekctl --eth ADDR|--com N dat export ID FILE.dat`: saves the program
// file ID (1 to 200) of the linked controller as the exchange file FILE.dat,
// as the file manager's export does: the program inside is named after the
// file (its first 8 bytes without the extension), and the file appears
// whole or not at all.
// Exit codes: 0 saved, 1 the file could not be read from the controller or
// written, 2 usage error.
#include <iosfwd>
#include <string>

#include "cli/command_line.h"
#include "link/controller_link.h"

namespace tolmek::tools {

struct DatExportArgs {
  int fileId = 0;
  std::string file;
};

// Adds "export" with its operands to dat and returns it.
CLI::App* AddDatExportCommand(CLI::App& dat, DatExportArgs& args);

// Runs the export on an open link; says on out what was saved.
int RunDatExport(const DatExportArgs& args, link::ControllerLink& link, std::ostream& out, std::ostream& err);

}  // namespace tolmek::tools
