/*
 * Declares the export subcommand and runs it on an open link, leaving the transfer to
 * program::ExportFile and turning its outcome into a message and an exit code.
 */
#include "tools/dat_export.h"

#include <ostream>

#include "link/contract.h"
#include "program/exchange_file.h"
#include "text/gbk.h"

namespace tolmek::tools {

CLI::App* AddDatExportCommand(CLI::App& dat, DatExportArgs& args) {
  auto* sub = dat.add_subcommand("export", "Save the controller's program file ID as the exchange file FILE.dat "
                                           "(needs --eth or --com); the program is named after the file");
  // The ID is checked against the range of program blocks while parsing, so a number outside it
  // never reaches the link.
  sub->add_option("ID", args.fileId, "the program file, its flash block")
      ->required()
      ->check(cli::WholeNumber(contract::kBlockFirstProgram, contract::kBlockLastProgram));
  sub->add_option("FILE", args.file, "the exchange file to write")->required()->type_name("FILE.dat");
  return sub;
}

int RunDatExport(const DatExportArgs& args, link::ControllerLink& link, std::ostream& out, std::ostream& err) {
  // The path is handed over through a callback that refers to args, which therefore has to outlive
  // the call.
  const program::ExchangeOutcome outcome = program::ExportFile(link, args.fileId, [&args] { return args.file; });
  if (outcome.kind != program::ExchangeOutcome::kDone) {
    err << "tolmekctl dat export: " << outcome.message;
    if (!outcome.detail.empty()) err << " (" << outcome.detail << ")";
    err << "\n";
    return 1;
  }
  // The name is held as GBK and converted for printing.
  out << "file " << outcome.fileId << " saved as " << args.file << ": program " << text::GbkToUtf8(outcome.name)
      << ", " << outcome.stepCount << (outcome.stepCount == 1 ? " step" : " steps") << "\n";
  return 0;
}

}  // namespace tolmek::tools
