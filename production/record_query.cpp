/*
 * Loads cycles, alarms and run events from the record's database into plain rows, then turns those
 * rows into a summary, a CSV table or pieces per hour. LoadRecord does the reading and smooths
 * over schema versions, so the later steps work on rows in memory and need no database. They rely
 * on its ordering: the CSV merge expects each list sorted by its time text. CountRowsFrom asks the
 * database separately about late-dated rows, and its result reaches WriteSummary beside the
 * summary.
 */
#include "production/record_query.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "production/iso_time.h"
#include "production/record_store.h"

namespace tolmek::production {

using sqlite::Status;

namespace {

// Binds the range's ends as ISO texts to parameters 1 and 2 (an open end
// binds the text that sorts before or after every time).
Status BindRange(sqlite::Statement& statement, const RecordRange& range) {
  Status status = statement.BindText(1, range.sinceMs ? IsoUtc(*range.sinceMs) : std::string());
  if (status.ok()) status = statement.BindText(2, range.untilMs ? IsoUtc(*range.untilMs) : std::string("~"));
  return status;
}

// Unreadable text becomes 0, the start of 1970, so the row is kept but PiecesPerHour counts it in
// that hour. The record still holds the original text.
std::int64_t MsOf(std::string_view text) { return ParseIsoUtc(text).value_or(0); }

}  // namespace

std::string StationText(const std::string& station, const std::string& machine) {
  if (machine.empty()) return station;
  if (station.empty()) return machine;
  return machine + " (" + station + ")";
}

// The rows are emptied first and filled list by list. A failure returns at once and leaves what
// was read so far, so the rows are complete only when the status is ok.
Status LoadRecord(sqlite::Database& database, const RecordRange& range, RecordRows& rows) {
  rows = {};
  int version = 0;
  Status status = RecordSchemaVersion(database, version);
  if (!status.ok()) return status;
  if (version > kRecordSchemaVersion) {
    return Status{sqlite::kError, "the record was written by a newer program (schema version " +
                                      std::to_string(version) + ")"};
  }
  // The first version has no station columns.
  const bool stations = version >= 1;
  sqlite::Statement cycles;
  // Both queries give nine columns in the same order, the older one with constants for the two it
  // lacks, so one loop reads either. The machine column can be NULL, which ifnull turns into an
  // empty text. Cycles from one jump of the count share ended_at; ordering by id as well keeps
  // them in the order they were inserted.
  status = stations ? database.Prepare(
                          "SELECT ended_at, file_id, file_name, seconds, pieces, count, seen_singly, station, "
                          "ifnull(machine, '') FROM cycles "
                          "WHERE ended_at >= ?1 AND ended_at < ?2 ORDER BY ended_at, id",
                          cycles)
                    : database.Prepare(
                          "SELECT ended_at, file_id, file_name, seconds, pieces, count, seen_singly, '', '' "
                          "FROM cycles WHERE ended_at >= ?1 AND ended_at < ?2 ORDER BY ended_at, id",
                          cycles);
  if (status.ok()) status = BindRange(cycles, range);
  // A waiting row keeps the loop going; the end of the rows or an error stops it. The check after
  // the loop tells these two apart.
  while (status.ok() && (status = cycles.Step()).row()) {
    CycleRecord& c = rows.cycles.emplace_back();
    c.endedAt = cycles.ColumnText(0);
    c.endedAtMs = MsOf(c.endedAt);
    c.fileId = static_cast<int>(cycles.ColumnInt64(1));
    c.fileName = cycles.ColumnText(2);
    // NULL means the cycle has no controller time. Leaving seconds unset keeps it out of the
    // timing figures, where a 0 would pull the median down.
    if (!cycles.ColumnIsNull(3)) c.seconds = static_cast<int>(cycles.ColumnInt64(3));
    c.pieces = cycles.ColumnInt64(4);
    c.count = cycles.ColumnInt64(5);
    c.seenSingly = cycles.ColumnInt64(6) != 0;
    c.station = cycles.ColumnText(7);
    c.machine = cycles.ColumnText(8);
  }
  if (!status.ok()) return status;

  sqlite::Statement alarms;
  // Version 2 has cleared_at_relink, version 1 has stations but not that column, and version 0 has
  // neither. The literal 0 reads back as not cleared at relink.
  if (version >= 2) {
    status = database.Prepare(
        "SELECT coil, text, raised_at, cleared_at, station, ifnull(machine, ''), cleared_at_relink FROM alarms "
        "WHERE raised_at >= ?1 AND raised_at < ?2 ORDER BY raised_at, id",
        alarms);
  } else if (stations) {
    status = database.Prepare(
        "SELECT coil, text, raised_at, cleared_at, station, ifnull(machine, ''), 0 FROM alarms "
        "WHERE raised_at >= ?1 AND raised_at < ?2 ORDER BY raised_at, id",
        alarms);
  } else {
    status = database.Prepare(
        "SELECT coil, text, raised_at, cleared_at, '', '', 0 FROM alarms "
        "WHERE raised_at >= ?1 AND raised_at < ?2 ORDER BY raised_at, id",
        alarms);
  }
  // The range applies to raised_at, so an alarm raised before sinceMs is left out even if it
  // cleared inside the range.
  if (status.ok()) status = BindRange(alarms, range);
  while (status.ok() && (status = alarms.Step()).row()) {
    AlarmRecord& a = rows.alarms.emplace_back();
    a.coil = static_cast<int>(alarms.ColumnInt64(0));
    a.text = alarms.ColumnText(1);
    a.raisedAt = alarms.ColumnText(2);
    a.raisedAtMs = MsOf(a.raisedAt);
    if (!alarms.ColumnIsNull(3)) a.clearedAt = std::string(alarms.ColumnText(3));
    a.station = alarms.ColumnText(4);
    a.machine = alarms.ColumnText(5);
    a.clearedAtRelink = alarms.ColumnInt64(6) != 0;
  }
  if (!status.ok()) return status;

  sqlite::Statement events;
  status = stations ? database.Prepare(
                          "SELECT at, event, state, station, ifnull(machine, '') FROM run_events "
                          "WHERE at >= ?1 AND at < ?2 ORDER BY at, id",
                          events)
                    : database.Prepare(
                          "SELECT at, event, state, '', '' FROM run_events WHERE at >= ?1 AND at < ?2 "
                          "ORDER BY at, id",
                          events);
  if (status.ok()) status = BindRange(events, range);
  while (status.ok() && (status = events.Step()).row()) {
    RunEventRecord& e = rows.events.emplace_back();
    e.at = events.ColumnText(0);
    e.atMs = MsOf(e.at);
    e.event = events.ColumnText(1);
    e.state = static_cast<int>(events.ColumnInt64(2));
    e.station = events.ColumnText(3);
    e.machine = events.ColumnText(4);
  }
  // Stepping past the last row leaves a status that is ok but not the plain one; callers get a
  // default Status instead.
  return status.ok() ? Status{} : status;
}

Status CountRowsFrom(sqlite::Database& database, std::int64_t fromMs, LaterRows& later) {
  later = {};
  sqlite::Statement count;
  // UNION ALL counts rows with equal times separately, where UNION would merge them. The query
  // uses no station or relink column, so it needs no schema version check.
  Status status = database.Prepare(
      "SELECT count(*), max(t) FROM ("
      "  SELECT ended_at AS t FROM cycles WHERE ended_at >= ?1"
      "  UNION ALL SELECT raised_at FROM alarms WHERE raised_at >= ?1"
      "  UNION ALL SELECT at FROM run_events WHERE at >= ?1)",
      count);
  if (status.ok()) status = count.BindText(1, IsoUtc(fromMs));
  if (status.ok()) status = count.Step();
  // An aggregate without GROUP BY gives one row even when nothing matches: the count is 0 and max
  // is NULL, so latest stays empty.
  if (status.row()) {
    later.count = count.ColumnInt64(0);
    if (!count.ColumnIsNull(1)) later.latest = count.ColumnText(1);
  }
  return status.ok() ? Status{} : status;
}

namespace {

// The q-quantile of sorted values, by linear interpolation between ranks.
double Quantile(const std::vector<int>& sorted, double q) {
  // Without this return, size() - 1 would wrap around for an empty list.
  if (sorted.empty()) return 0;
  // For {10, 12, 20, 30} and q = 0.25 the rank is 0.75, so the result lies three quarters of the
  // way from 10 to 12, at 11.5.
  const double rank = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  // The limit matters when the rank falls on the last value, as with a single measurement, where
  // below + 1 would be past the end.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double fraction = rank - static_cast<double>(below);
  return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

}  // namespace

CycleSummary Summarize(const RecordRows& rows) {
  CycleSummary summary;
  summary.cycles = rows.cycles.size();
  std::vector<int> seconds;
  seconds.reserve(rows.cycles.size());
  for (const CycleRecord& c : rows.cycles) {
    summary.pieces += c.pieces;
    if (c.seconds) seconds.push_back(*c.seconds);
  }
  // Quantile needs ascending values, and front and back are the fastest and slowest only after
  // this sort.
  std::sort(seconds.begin(), seconds.end());
  summary.timedCycles = seconds.size();
  if (!seconds.empty()) {
    summary.median = Quantile(seconds, 0.5);
    summary.lowerQuartile = Quantile(seconds, 0.25);
    summary.upperQuartile = Quantile(seconds, 0.75);
    summary.fastest = seconds.front();
    summary.slowest = seconds.back();
  }
  for (const AlarmRecord& a : rows.alarms) ++summary.alarmsByCoil[a.coil];
  return summary;
}

void WriteSummary(std::ostream& out, const CycleSummary& s, const LaterRows& future) {
  out << "cycles: " << s.cycles << "\n";
  out << "pieces: " << s.pieces << "\n";
  // With no timed cycles the median and quartiles are just their initial zeros, so they are not
  // printed.
  if (s.timedCycles == 0) {
    out << "cycle time: none measured\n";
  } else {
    out << "cycle time (" << s.timedCycles << " measured): median " << s.median << " s, quartiles "
        << s.lowerQuartile << " to " << s.upperQuartile << " s (spread " << s.upperQuartile - s.lowerQuartile
        << " s), fastest " << s.fastest << " s, slowest " << s.slowest << " s\n";
  }
  int alarms = 0;
  for (const auto& [coil, count] : s.alarmsByCoil) alarms += count;
  out << "alarms: " << alarms << "\n";
  for (const auto& [coil, count] : s.alarmsByCoil) out << "  coil " << coil << ": " << count << "\n";
  if (future.count > 0) {
    out << "left out: " << future.count << " rows dated in the future (latest " << future.latest
        << "); the PC's clock was set wrong when they were written\n";
  }
}

namespace {

// A CSV field: quoted when it holds a comma, quote or line break; a text
// that starts like a formula gets a leading ' so that a spreadsheet shows
// it as text.
std::string CsvText(std::string_view text) {
  std::string field;
  // The apostrophe goes in before quoting so that it ends up inside the quotes: =A1,"x" becomes
  // "'=A1,""x""". A plain -5 becomes '-5.
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' ||
                        text[0] == '\r')) {
    field.push_back('\'');
  }
  field.append(text);
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

void WriteCsv(std::ostream& out, const RecordRows& rows) {
  // The byte-order mark lets a spreadsheet read the Chinese texts as UTF-8.
  out << "\xEF\xBB\xBF"
         "kind,time_utc,file_id,file_name,seconds,pieces,count,seen_singly,coil,text,cleared_at_utc,state,station,"
         "machine,cleared_at_relink\r\n";
  std::size_t c = 0, a = 0, e = 0;
  // Merge the three time-ordered lists into one.
  for (;;) {
    // Each entry points at the time of its list's next unwritten row, or is null once that list is
    // used up.
    const std::string* next[3] = {c < rows.cycles.size() ? &rows.cycles[c].endedAt : nullptr,
                                  a < rows.alarms.size() ? &rows.alarms[a].raisedAt : nullptr,
                                  e < rows.events.size() ? &rows.events[e].at : nullptr};
    int pick = -1;
    for (int i = 0; i < 3; ++i) {
      // The strict comparison settles equal times by list order: cycle, then alarm, then run
      // event.
      if (next[i] != nullptr && (pick < 0 || *next[i] < *next[pick])) pick = i;
    }
    if (pick < 0) break;
    // Every text from the file goes through CsvText, the times too: the
    // file is not trusted to hold what this program wrote.
    if (pick == 0) {
      const CycleRecord& r = rows.cycles[c++];
      out << "cycle," << CsvText(r.endedAt) << "," << r.fileId << "," << CsvText(r.fileName) << ",";
      if (r.seconds) out << *r.seconds;
      // Every kind of row must fill the header's 15 columns. Here the commas leave coil, text,
      // cleared_at_utc and state empty, and the last one leaves cleared_at_relink empty.
      out << "," << r.pieces << "," << r.count << "," << (r.seenSingly ? 1 : 0) << ",,,,," << CsvText(r.station)
          << "," << CsvText(r.machine) << ",\r\n";
    } else if (pick == 1) {
      const AlarmRecord& r = rows.alarms[a++];
      out << "alarm," << CsvText(r.raisedAt) << ",,,,,,," << r.coil << "," << CsvText(r.text) << ","
          << (r.clearedAt ? CsvText(*r.clearedAt) : std::string()) << ",," << CsvText(r.station) << ","
          << CsvText(r.machine) << "," << (r.clearedAtRelink ? 1 : 0) << "\r\n";
    } else {
      const RunEventRecord& r = rows.events[e++];
      // A run event has no fixed kind word; its own name fills the first column.
      out << CsvText(r.event) << "," << CsvText(r.at) << ",,,,,,,,,," << r.state << "," << CsvText(r.station)
          << "," << CsvText(r.machine) << ",\r\n";
    }
  }
}

std::map<std::int64_t, std::int64_t> PiecesPerHour(const std::vector<CycleRecord>& cycles) {
  constexpr std::int64_t kHourMs = 3600000;
  std::map<std::int64_t, std::int64_t> hours;
  for (const CycleRecord& c : cycles) {
    // The remainder takes the sign of the time, so this rounds toward zero: 3700000 gives 3600000,
    // but -1 gives 0. The next line moves negative times back an hour, so -1 lands in the hour
    // starting at -3600000.
    std::int64_t start = c.endedAtMs - c.endedAtMs % kHourMs;
    if (c.endedAtMs % kHourMs < 0) start -= kHourMs;
    hours[start] += c.pieces;
  }
  return hours;
}

}  // namespace tolmek::production
