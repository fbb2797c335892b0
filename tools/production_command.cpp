/*
 * Reads a production record file over a time range and prints a summary, a CSV export or both.
 * AddProductionCommand fills a ProductionCommand during the parse and the first
 * RunProductionCommand carries it out; the second wraps a parser of its own round the two for
 * callers with a bare argument list. SinceMs serves both as the check on --since and as its
 * conversion. The current time comes in as a parameter, so a run works with a single now
 * throughout.
 */
#include "tools/production_command.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <ostream>
#include <vector>

#include "production/iso_time.h"
#include "production/record_query.h"
#include "production/record_store.h"

namespace tolmek::tools {

using namespace tolmek::production;

std::optional<std::int64_t> SinceMs(const std::string& text, std::int64_t nowMs) {
  if (const std::optional<std::int64_t> at = ParseIsoUtc(text)) return at;
  if (text.size() < 2) return std::nullopt;
  std::int64_t unit = 0;
  switch (text.back()) {
    case 'm': unit = 60000; break;
    case 'h': unit = 3600000; break;
    case 'd': unit = 86400000; break;
    default: return std::nullopt;
  }
  std::int64_t count = 0;
  const char* end = text.data() + text.size() - 1;
  const auto [stop, ec] = std::from_chars(text.data(), end, count);
  // The digits must reach right up to the unit letter, so "8xh" is refused. The upper limit keeps
  // the product within 64 bits: 100000 days are 8640000000000 ms. "8h" gives now less 28800000.
  if (ec != std::errc() || stop != end || count < 0 || count > 100000) return std::nullopt;
  return nowMs - count * unit;
}

void AddProductionCommand(CLI::App& app, ProductionCommand& c) {
  auto* sub = app.add_subcommand("production",
                                 "Summarise the operator program's production record, or export it as CSV "
                                 "(works on the record file, without a link)");
  sub->add_option("--db", c.db, "The record file (default: the operator program's, "
                                "$XDG_DATA_HOME/tolmek/production.sqlite)")
      ->type_name("FILE");
  sub->add_option("--since", c.since,
                  "Only the rows from TIME on: ISO 8601 in UTC (2026-12-25, 2026-12-25T06:00Z) or a span back "
                  "from now (30m, 8h, 7d)")
      ->type_name("TIME")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Only whether the text can be read matters here, so any now will do; the real one is
            // used when the command runs.
            return SinceMs(text, 0) ? std::string() : "not a time or span: " + text;
          },
          "TIME"));
  sub->add_option("--csv", c.csv, "Write the rows as CSV to OUT (- for standard output) instead of the summary")
      ->type_name("OUT");
  sub->callback([&c] { c.chosen = true; });
}

int RunProductionCommand(const ProductionCommand& c, std::ostream& out, std::ostream& err, std::int64_t nowMs) {
  const std::string path = c.db.empty() ? DefaultRecordPath() : c.db;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    err << "tolmekctl production: no record at " << path << "\n";
    return 1;
  }
  // A range ends now: a row dated later is from a clock set wrong.
  RecordRange range;
  if (!c.since.empty()) range.sinceMs = SinceMs(c.since, nowMs);
  // One millisecond past now, so that it can serve both as the end of the loaded range and as the
  // start of the later rows counted below.
  range.untilMs = nowMs + 1;
  RecordStore store;
  sqlite::Status status = store.OpenForReading(path, 2000);
  RecordRows rows;
  // Each step runs only while the status is good, so the message printed below belongs to the
  // first failure.
  if (status.ok()) status = LoadRecord(store.database(), range, rows);
  LaterRows future;
  if (status.ok()) status = CountRowsFrom(store.database(), *range.untilMs, future);
  if (!status.ok()) {
    err << "tolmekctl production: cannot read " << path << ": " << status.message << "\n";
    return 1;
  }
  // Returns before the summary, so that standard output carries nothing but the CSV.
  if (c.csv == "-") {
    WriteCsv(out, rows);
    return out ? 0 : 1;
  }
  out << "record: " << path << "\n";
  if (range.sinceMs) out << "since: " << IsoUtc(*range.sinceMs) << "\n";
  WriteSummary(out, Summarize(rows), future);
  if (!c.csv.empty()) {
    std::ofstream file(c.csv, std::ios::binary | std::ios::trunc);
    if (file) WriteCsv(file, rows);
    // Closed before the test, because buffered rows may fail to reach the disk only at this point.
    // A file that never opened fails the same test.
    file.close();
    if (!file) {
      err << "tolmekctl production: cannot write " << c.csv << "\n";
      return 1;
    }
    out << "csv: " << rows.cycles.size() + rows.alarms.size() + rows.events.size() << " rows written to " << c.csv
        << "\n";
  }
  return 0;
}

int RunProductionCommand(int argc, char** argv, std::ostream& out, std::ostream& err, std::int64_t nowMs) {
  CLI::App app{"", "tolmekctl"};
  cli::Describe(app, "tolmekctl");
  ProductionCommand c;
  AddProductionCommand(app, c);
  // The parser expects the program's name first, and argv here begins with the subcommand.
  std::vector<const char*> args{"tolmekctl"};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  if (const auto exit = cli::Parse(app, static_cast<int>(args.size()), args.data(), out, err)) return *exit;
  return RunProductionCommand(c, out, err, nowMs);
}

}  // namespace tolmek::tools
