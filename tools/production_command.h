#pragma once
// `tolmekctl production [--db FILE] [--since TIME] [--csv OUT]`: the
// production record read without a link. Prints a summary (cycles, pieces,
// median and spread of the cycle time, alarms by coil) of the rows since
// TIME, or writes them as CSV to OUT ("-": standard output, and no summary).
// TIME is ISO 8601 in UTC ("2026-12-25", "2026-12-25T06:00Z") or a span back
// from now ("8h", "7d", "30m"); the rows end now, and rows dated later are
// named in the summary. The CSV begins with the UTF-8 byte-order mark and
// its header row names its times as UTC. Exit codes: 0 done, 1 the record could not
// be read or the CSV not written, 2 usage error.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/command_line.h"

namespace tolmek::tools {

struct ProductionCommand {
  bool chosen = false;
  std::string db;     // empty: the operator program's record
  std::string since;  // empty: every row
  std::string csv;    // empty: the summary
};

// The start of --since TIME, counted back from nowMs for a span; nothing
// for a text that is neither.
std::optional<std::int64_t> SinceMs(const std::string& text, std::int64_t nowMs);

void AddProductionCommand(CLI::App& app, ProductionCommand& c);
int RunProductionCommand(const ProductionCommand& c, std::ostream& out, std::ostream& err,
                         std::int64_t nowMs);

// Parses and runs one production command line: argv[0] is "production".
int RunProductionCommand(int argc, char** argv, std::ostream& out, std::ostream& err, std::int64_t nowMs);

}  // namespace tolmek::tools
