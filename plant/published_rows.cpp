/*
 * Reads the cycles and alarms that still have to reach the broker out of the record's SQLite file,
 * and notes in the same file what was acknowledged. After a successful Open, Changed tells whether
 * reading again is worthwhile, Progress gives the ids to start from, and CyclesAfter, RaisesAfter
 * and PendingClears turn rows into messages. Reading moves no progress: a message that Mark has
 * not recorded is found again later. The methods share the connection db_.
 */
#include "plant/published_rows.h"

#include <cstdio>
#include <random>

#include "production/iso_time.h"
#include "production/record_store.h"

namespace tolmek::plant {

using sqlite::Status;

// Setting dataVersion_ to -1 makes the next Changed report true, as a version read on one
// connection says nothing about another. file_ keeps the old file, which is why StillAtPath asks
// for an open database first.
void PublishedRows::Close() {
  db_.Close();
  dataVersion_ = -1;
  recordId_.clear();
}

bool PublishedRows::StillAtPath() const { return db_.is_open() && file_.StillThere(); }

namespace {

std::string RandomName() {
  std::random_device random;
  // Two draws fill the upper and lower 32 bits; draws of 1 and 2 print as 0000000100000002.
  const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

Status PublishedRows::Open(const std::string& path, const std::string& machine, std::int64_t startedMs,
                           int busyTimeoutMs) {
  Close();
  machine_ = machine;
  // The record's writer makes the file; this side never creates it.
  Status status = db_.Open(path, sqlite::kOpenReadWrite, busyTimeoutMs);
  if (!status.ok()) {
    Close();
    return status;
  }
  // Immediate mode takes the write lock at the start, so no other connection can write between the
  // checks and the inserts. Tables, name and starting points are committed together; after a
  // failure status skips the remaining steps.
  sqlite::Transaction transaction(db_, sqlite::Transaction::Mode::kImmediate);
  status = transaction.status();
  // The record's tables must be there (the writer makes them at its start).
  std::int64_t recordTables = 0;
  sqlite::Statement count;
  if (status.ok()) {
    status = db_.Prepare(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('cycles', 'alarms')", count);
  }
  if (status.ok()) status = count.SingleInt64(recordTables);
  if (status.ok() && recordTables != 2) status = Status{sqlite::kCantOpen, "the record's tables are not made yet"};
  // The rows name their machine from schema version 1 on.
  int version = 0;
  if (status.ok()) status = production::RecordSchemaVersion(db_, version);
  if (status.ok() && version < 1) status = Status{sqlite::kCantOpen, "the record is not brought up to date yet"};
  // Counted before the CREATE below, after which the table would exist in any case: 0 marks the
  // first opening.
  std::int64_t ours = 0;
  sqlite::Statement exists;
  if (status.ok()) {
    status = db_.Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'plant_published'",
                         exists);
  }
  if (status.ok()) status = exists.SingleInt64(ours);
  if (status.ok()) {
    status = db_.Exec(
        "CREATE TABLE IF NOT EXISTS plant_published(stream TEXT PRIMARY KEY, through INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS plant_published_clears(alarm_id INTEGER PRIMARY KEY);"
        "CREATE TABLE IF NOT EXISTS plant_record(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
  }
  sqlite::Statement name;
  if (status.ok()) {
    // OR IGNORE keeps a name the file already has and drops the new random one; the SELECT then
    // reads whichever is stored, so the name stays the same from one opening to the next.
    status = db_.Prepare("INSERT OR IGNORE INTO plant_record(key, value) VALUES('record_id', ?1)", name);
  }
  if (status.ok()) status = name.BindText(1, RandomName());
  if (status.ok()) status = name.Run();
  if (status.ok()) status = db_.Prepare("SELECT value FROM plant_record WHERE key = 'record_id'", name);
  if (status.ok()) {
    status = name.Step();
    if (status.row()) {
      recordId_ = std::string(name.ColumnText(0));
    } else if (status.ok()) {
      status = Status{sqlite::kError, "the record has no name"};
    }
  }
  name = {};
  if (status.ok() && ours == 0) {
    // First opening: what the file holds from before the link started
    // counts as published.
    sqlite::Statement first;
    const std::string started = production::IsoUtc(startedMs);
    // max without GROUP BY gives a row even when no cycle matches, so 0 is stored and the stream's
    // row exists; Mark's UPDATE and Waiting depend on that. With cycles 1 to 40 ended before the
    // start, through becomes 40. The times are compared as text, so started must have the column's
    // format.
    status = db_.Prepare(
        "INSERT OR IGNORE INTO plant_published(stream, through) "
        "  SELECT 'cycles', coalesce(max(id), 0) FROM cycles WHERE ended_at < ?1",
        first);
    if (status.ok()) status = first.BindText(1, started);
    if (status.ok()) status = first.Run();
    if (status.ok()) {
      status = db_.Prepare(
          "INSERT OR IGNORE INTO plant_published(stream, through) "
          "  SELECT 'alarms', coalesce(max(id), 0) FROM alarms WHERE raised_at < ?1",
          first);
    }
    if (status.ok()) status = first.BindText(1, started);
    if (status.ok()) status = first.Run();
    if (status.ok()) {
      // An alarm raised before the start but cleared after it is not listed here, so its clear is
      // still published although its raise is not.
      status = db_.Prepare(
          "INSERT OR IGNORE INTO plant_published_clears(alarm_id) "
          "  SELECT id FROM alarms WHERE cleared_at IS NOT NULL AND cleared_at < ?1",
          first);
    }
    if (status.ok()) status = first.BindText(1, started);
    if (status.ok()) status = first.Run();
  }
  if (status.ok()) {
    // The clears of rows the retention deleted are of no use any more.
    status = db_.Exec("DELETE FROM plant_published_clears WHERE alarm_id NOT IN (SELECT id FROM alarms)");
  }
  // A statement left on a row would keep its read going past the commit, so the statements are
  // released first, as name was above.
  count = {};
  exists = {};
  if (status.ok()) status = transaction.Commit();
  if (status.ok() && !file_.Take(path)) status = Status{sqlite::kCantOpen, "the file went away: " + path};
  if (!status.ok()) {
    Close();
    return status;
  }
  return status;
}

bool PublishedRows::Changed() {
  sqlite::Statement version;
  std::int64_t now = -1;
  // When the version cannot be read the answer is true, so that a change is not missed. Commits of
  // this connection, such as Mark's, do not alter data_version.
  if (!db_.Prepare("PRAGMA data_version", version).ok() || !version.SingleInt64(now).ok()) return true;
  const bool changed = now != dataVersion_;
  dataVersion_ = now;
  return changed;
}

Status PublishedRows::Progress(PublishedProgress& progress) {
  progress = {};
  sqlite::Statement select;
  Status status = db_.Prepare("SELECT stream, through FROM plant_published", select);
  while (status.ok() && (status = select.Step()).row()) {
    if (select.ColumnText(0) == "cycles") progress.cyclesThrough = select.ColumnInt64(1);
    if (select.ColumnText(0) == "alarms") progress.alarmsThrough = select.ColumnInt64(1);
  }
  return status.ok() ? Status{} : status;
}

Status PublishedRows::CyclesAfter(std::int64_t id, int limit, std::vector<CycleMessage>& rows) {
  rows.clear();
  sqlite::Statement select;
  // machine = ?3 is not true for a NULL machine, hence the separate test. Rows of other machines
  // are passed over, so the ids returned can have gaps. After an error partway, rows holds what
  // was read before it.
  Status status = db_.Prepare(
      "SELECT id, ended_at, file_id, file_name, seconds, pieces, count FROM cycles "
      "WHERE id > ?1 AND (machine IS NULL OR machine = ?3) ORDER BY id LIMIT ?2",
      select);
  if (status.ok()) status = select.BindInt64(1, id);
  if (status.ok()) status = select.BindInt64(2, limit);
  if (status.ok()) status = select.BindText(3, machine_);
  while (status.ok() && (status = select.Step()).row()) {
    CycleMessage& c = rows.emplace_back();
    c.record = recordId_;
    c.seq = select.ColumnInt64(0);
    c.endedAt = select.ColumnText(1);
    c.fileId = static_cast<int>(select.ColumnInt64(2));
    c.fileName = select.ColumnText(3);
    if (!select.ColumnIsNull(4)) c.seconds = static_cast<int>(select.ColumnInt64(4));
    c.pieces = select.ColumnInt64(5);
    c.count = select.ColumnInt64(6);
  }
  return status.ok() ? Status{} : status;
}

namespace {

// The columns must come in this order: id, coil, text, raised_at, cleared_at. RaisesAfter selects
// no fifth one and passes false, so a raise carries no clear time even when the alarm is over.
void ReadAlarm(sqlite::Statement& select, AlarmMessage& a, bool withClear) {
  a.seq = select.ColumnInt64(0);
  a.coil = static_cast<int>(select.ColumnInt64(1));
  a.text = select.ColumnText(2);
  a.raisedAt = select.ColumnText(3);
  if (withClear && !select.ColumnIsNull(4)) a.clearedAt = std::string(select.ColumnText(4));
}

}  // namespace

Status PublishedRows::RaisesAfter(std::int64_t id, int limit, std::vector<AlarmMessage>& rows) {
  rows.clear();
  sqlite::Statement select;
  Status status = db_.Prepare(
      "SELECT id, coil, text, raised_at FROM alarms WHERE id > ?1 AND (machine IS NULL OR machine = ?3) "
      "ORDER BY id LIMIT ?2",
      select);
  if (status.ok()) status = select.BindInt64(1, id);
  if (status.ok()) status = select.BindInt64(2, limit);
  if (status.ok()) status = select.BindText(3, machine_);
  while (status.ok() && (status = select.Step()).row()) {
    ReadAlarm(select, rows.emplace_back(), false);
    rows.back().record = recordId_;
  }
  return status.ok() ? Status{} : status;
}

Status PublishedRows::PendingClears(std::int64_t raisedThrough, int limit, std::vector<AlarmMessage>& rows) {
  rows.clear();
  sqlite::Statement select;
  // A clear waits for its raise: with raisedThrough 5 and alarms 5 and 6 both cleared, only 5 is
  // returned. Alarms can clear in another order than they were raised, so one highest id could not
  // tell which clears are done; hence a table row for each.
  Status status = db_.Prepare(
      "SELECT id, coil, text, raised_at, cleared_at FROM alarms a "
      "WHERE cleared_at IS NOT NULL AND id <= ?1 AND (machine IS NULL OR machine = ?3) "
      "  AND NOT EXISTS (SELECT 1 FROM plant_published_clears c WHERE c.alarm_id = a.id) "
      "ORDER BY cleared_at, id LIMIT ?2",
      select);
  if (status.ok()) status = select.BindInt64(1, raisedThrough);
  if (status.ok()) status = select.BindInt64(2, limit);
  if (status.ok()) status = select.BindText(3, machine_);
  while (status.ok() && (status = select.Step()).row()) {
    ReadAlarm(select, rows.emplace_back(), true);
    rows.back().record = recordId_;
  }
  return status.ok() ? Status{} : status;
}

Status PublishedRows::Mark(std::optional<std::int64_t> cyclesThrough, std::optional<std::int64_t> alarmsThrough,
                           const std::vector<std::int64_t>& clears) {
  if (!cyclesThrough && !alarmsThrough && clears.empty()) return Status{};
  sqlite::Transaction transaction(db_, sqlite::Transaction::Mode::kImmediate);
  Status status = transaction.status();
  sqlite::Statement through;
  if (status.ok()) {
    // max keeps a late or repeated acknowledgement from moving through back: at 40, a 38 leaves
    // 40. Nothing here checks the rows below, so the caller may pass only an id up to which
    // everything was acknowledged.
    status = db_.Prepare("UPDATE plant_published SET through = max(through, ?2) WHERE stream = ?1", through);
  }
  const std::pair<const char*, std::optional<std::int64_t>> streams[] = {{"cycles", cyclesThrough},
                                                                         {"alarms", alarmsThrough}};
  for (const auto& [stream, value] : streams) {
    if (!status.ok() || !value) continue;
    status = through.BindText(1, stream);
    if (status.ok()) status = through.BindInt64(2, *value);
    if (status.ok()) status = through.Run();
  }
  sqlite::Statement clear;
  if (status.ok() && !clears.empty()) {
    status = db_.Prepare("INSERT OR IGNORE INTO plant_published_clears(alarm_id) VALUES(?1)", clear);
  }
  for (const std::int64_t id : clears) {
    if (!status.ok()) break;
    status = clear.BindInt64(1, id);
    if (status.ok()) status = clear.Run();
  }
  through = {};
  clear = {};
  if (status.ok()) status = transaction.Commit();
  return status;
}

Status PublishedRows::Waiting(std::uint64_t& messages) {
  messages = 0;
  sqlite::Statement select;
  // An alarm raised and cleared since counts twice: with cycles through 40, cycles 41 to 43 and
  // one such alarm make 3 + 1 + 1 = 5. Unlike PendingClears this does not ask whether the raise is
  // through, so clears held back are counted already.
  Status status = db_.Prepare(
      "SELECT (SELECT count(*) FROM cycles WHERE id > (SELECT through FROM plant_published WHERE stream = 'cycles')"
      "          AND (machine IS NULL OR machine = ?1))"
      " + (SELECT count(*) FROM alarms WHERE id > (SELECT through FROM plant_published WHERE stream = 'alarms')"
      "          AND (machine IS NULL OR machine = ?1))"
      " + (SELECT count(*) FROM alarms a WHERE cleared_at IS NOT NULL AND (machine IS NULL OR machine = ?1)"
      "      AND NOT EXISTS (SELECT 1 FROM plant_published_clears c WHERE c.alarm_id = a.id))",
      select);
  if (status.ok()) status = select.BindText(1, machine_);
  std::int64_t value = 0;
  if (status.ok()) status = select.SingleInt64(value);
  // On failure messages stays 0, so only the status tells an empty record from an unread one.
  if (status.ok()) messages = static_cast<std::uint64_t>(value);
  return status;
}

}  // namespace tolmek::plant
