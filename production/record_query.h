#pragma once
// Reading the production record back: the rows of a time range, their
// summary (cycles, pieces, the spread of the cycle time, alarms by coil) and
// their CSV export. The window and tolmekctl use the same functions.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sqlite/database.h"

namespace tolmek::production {

struct CycleRecord {
  std::string endedAt;  // ISO 8601, UTC
  std::int64_t endedAtMs = 0;
  int fileId = 0;
  std::string fileName;  // UTF-8
  std::optional<int> seconds;
  std::int64_t pieces = 0;
  std::int64_t count = 0;
  bool seenSingly = true;
  std::string station;  // the link the row came over; empty in rows older than the column
  std::string machine;  // the machine name set then, empty when none
};

struct AlarmRecord {
  int coil = 0;
  std::string text;  // UTF-8
  std::string raisedAt;
  std::int64_t raisedAtMs = 0;
  std::optional<std::string> clearedAt;
  std::string station;
  std::string machine;
  bool clearedAtRelink = false;  // found cleared when the link came back
};

struct RunEventRecord {
  std::string at;
  std::int64_t atMs = 0;
  std::string event;  // start, resume, pause, stop
  int state = 0;
  std::string station;
  std::string machine;
};

// Rows from sinceMs (inclusive) to untilMs (exclusive); either may be open.
struct RecordRange {
  std::optional<std::int64_t> sinceMs;
  std::optional<std::int64_t> untilMs;
};

struct RecordRows {
  std::vector<CycleRecord> cycles;  // by time
  std::vector<AlarmRecord> alarms;
  std::vector<RunEventRecord> events;
};

// Reads a file of any schema version up to this program's; rows of a file
// without stations have empty ones.
sqlite::Status LoadRecord(sqlite::Database& database, const RecordRange& range, RecordRows& rows);

// The rows dated at or after a time (a PC clock that was set wrong once
// leaves rows in the future): how many, and the latest of their times.
struct LaterRows {
  std::int64_t count = 0;
  std::string latest;  // ISO 8601, UTC; empty when there are none
};
sqlite::Status CountRowsFrom(sqlite::Database& database, std::int64_t fromMs, LaterRows& later);

// The station of a row as one text: "W07 (192.168.1.20:7421)", the link
// alone when no machine name was set, empty when neither is known.
std::string StationText(const std::string& station, const std::string& machine);

struct CycleSummary {
  std::size_t cycles = 0;
  std::int64_t pieces = 0;
  std::size_t timedCycles = 0;  // cycles with a controller cycle time
  // Of the timed cycles, in seconds: the median, the quartiles and the ends.
  double median = 0;
  double lowerQuartile = 0;
  double upperQuartile = 0;
  int fastest = 0;
  int slowest = 0;
  std::map<int, int> alarmsByCoil;
};

CycleSummary Summarize(const RecordRows& rows);
// The summary as lines of text, for tolmekctl; rows in the future, left
// out of the range, are named after it.
void WriteSummary(std::ostream& out, const CycleSummary& summary, const LaterRows& future = {});

// One CSV table of every row by time, after the UTF-8 byte-order mark: kind
// (cycle, alarm or the run event), time (UTC, as the header says), the
// columns of its kind, then the station. Texts are quoted where they need
// it, and a text that a spreadsheet would take for a formula starts with '.
void WriteCsv(std::ostream& out, const RecordRows& rows);

// The cycle time the dry run expects of one program, and which program.
struct CycleEstimate {
  double seconds = 0;
  int fileId = 0;
  std::string fileName;  // UTF-8, as the record holds it
};

// Whether a cycle row is of the program an estimate is for.
inline bool IsOfProgram(const CycleRecord& cycle, const CycleEstimate& estimate) {
  return cycle.fileId == estimate.fileId && cycle.fileName == estimate.fileName;
}

// Pieces made in each hour (UTC) that has any, by the hour's start.
std::map<std::int64_t, std::int64_t> PiecesPerHour(const std::vector<CycleRecord>& cycles);

}  // namespace tolmek::production
