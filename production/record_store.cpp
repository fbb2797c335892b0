#include "production/record_store.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>

#include "production/iso_time.h"
#include "text/alarm_texts.h"
#include "text/gbk.h"

namespace tolmek::production {

using sqlite::Status;

// Makes every folder of path's parent; false when one cannot be made.
bool MakeParentFolders(const std::string& path) {
  // Starting at 1 passes over a leading slash: /a/b/c.sqlite makes /a, then /a/b, and leaves the
  // last part to SQLite. A folder that exists already counts as made.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

namespace {

// Kept in 64 bits because the product with days in Prune outgrows a 32-bit int: 365 days are
// 31536000000 ms.
constexpr std::int64_t kDayMs = 24ll * 3600 * 1000;

// The tables as the first version of the record made them; a file of any
// version begins so, and the steps below bring it up to date.
constexpr sqlite::FixedSql kFirstTables =
    "CREATE TABLE IF NOT EXISTS cycles("
    "  id INTEGER PRIMARY KEY,"
    "  ended_at TEXT NOT NULL,"
    "  file_id INTEGER NOT NULL,"
    "  file_name TEXT NOT NULL,"
    "  seconds INTEGER,"
    "  pieces INTEGER NOT NULL,"
    "  count INTEGER NOT NULL,"
    "  seen_singly INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX IF NOT EXISTS cycles_ended_at ON cycles(ended_at);"
    "CREATE TABLE IF NOT EXISTS alarms("
    "  id INTEGER PRIMARY KEY,"
    "  coil INTEGER NOT NULL,"
    "  text TEXT NOT NULL,"
    "  raised_at TEXT NOT NULL,"
    "  cleared_at TEXT);"
    "CREATE INDEX IF NOT EXISTS alarms_raised_at ON alarms(raised_at);"
    "CREATE TABLE IF NOT EXISTS run_events("
    "  id INTEGER PRIMARY KEY,"
    "  at TEXT NOT NULL,"
    "  event TEXT NOT NULL,"
    "  state INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS run_events_at ON run_events(at);"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value);";

// Step i brings a file of schema version i to version i + 1 and sets that
// version; a new step is added at the end and kRecordSchemaVersion raised
// with it. Rows written before a step keep what the step gives them by
// default.
constexpr sqlite::FixedSql kMigrationSteps[] = {
    // 0 -> 1: the station each row came from; rows of older files have none.
    "ALTER TABLE cycles ADD COLUMN station TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE cycles ADD COLUMN machine TEXT;"
    "ALTER TABLE alarms ADD COLUMN station TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE alarms ADD COLUMN machine TEXT;"
    "ALTER TABLE run_events ADD COLUMN station TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE run_events ADD COLUMN machine TEXT;"
    "PRAGMA user_version = 1;",
    // 1 -> 2: an alarm found cleared when the link came back.
    "ALTER TABLE alarms ADD COLUMN cleared_at_relink INTEGER NOT NULL DEFAULT 0;"
    "PRAGMA user_version = 2;",
};
static_assert(std::size(kMigrationSteps) == kRecordSchemaVersion, "one step for each version");

}  // namespace

Status RecordSchemaVersion(sqlite::Database& db, int& version) {
  version = 0;
  sqlite::Statement select;
  Status status = db.Prepare("PRAGMA user_version", select);
  if (status.ok()) status = select.Step();
  if (status.row()) version = static_cast<int>(select.ColumnInt64(0));
  return status.ok() ? Status{} : status;
}

Status MigrateRecord(sqlite::Database& db) {
  // One transaction for the tables and every step: a file is at one version
  // or the next, never between.
  sqlite::Transaction transaction(db, sqlite::Transaction::Mode::kImmediate);
  if (!transaction.status().ok()) return transaction.status();
  int version = 0;
  Status status = RecordSchemaVersion(db, version);
  if (status.ok() && version > kRecordSchemaVersion) {
    return Status{sqlite::kReadOnly, "the record was written by a newer program (schema version " +
                                         std::to_string(version) + ")"};
  }
  if (status.ok() && version < 0) return Status{sqlite::kCorrupt, "the record's schema version is negative"};
  if (status.ok()) status = db.Exec(kFirstTables);
  for (int step = version; status.ok() && step < kRecordSchemaVersion; ++step) {
    status = db.Exec(kMigrationSteps[step]);
  }
  if (status.ok()) status = transaction.Commit();
  return status;
}

std::string DefaultRecordPath() {
  std::string base;
  // A relative or empty XDG_DATA_HOME is passed over, so it cannot tie the record to the working
  // folder.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  return base + "/tolmek/production.sqlite";
}

Trouble TroubleOf(const Status& status) {
  if (status.ok()) return Trouble::kNone;
  switch (status.primary()) {
    case sqlite::kCantOpen: return Trouble::kCannotOpen;
    case sqlite::kBusy:
    case sqlite::kLocked: return Trouble::kLocked;
    case sqlite::kReadOnly: return Trouble::kReadOnly;
    case sqlite::kFull: return Trouble::kFull;
    case sqlite::kCorrupt:
    case sqlite::kNotADb: return Trouble::kDamaged;
    default: return Trouble::kOther;
  }
}

Status RecordStore::OpenForWriting(const std::string& path, int busyTimeoutMs) {
  Close();
  if (!MakeParentFolders(path)) return Status{sqlite::kCantOpen, "cannot make the folder of " + path};
  Status status = db_.Open(path, sqlite::kOpenReadWrite | sqlite::kOpenCreate, busyTimeoutMs);
  // The quick check reads every page once: a damaged file shows here, not
  // in the middle of a run.
  if (status.ok()) status = db_.CheckIntegrity();
  if (status.ok()) status = db_.EnableWal();
  if (status.ok()) status = db_.Exec("PRAGMA synchronous=NORMAL");
  if (status.ok()) status = MigrateRecord(db_);
  if (status.ok()) status = Prepare();
  sqlite::FileAtPath opened;
  if (status.ok() && !opened.Take(path)) status = Status{sqlite::kCantOpen, "the file went away: " + path};
  if (!status.ok()) {
    Close();
    return status;
  }
  if (!(opened == file_)) openAlarms_.clear();
  file_ = opened;
  return status;
}

bool ReachesFileSizeLimit(const std::string& path) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  // SQLite writes at most a page (64 KiB at most) and its frame header at once.
  constexpr std::uint64_t kLargestWrite = 65536 + 64;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    struct stat info {};
    if (stat((path + suffix).c_str(), &info) == 0 &&
        static_cast<std::uint64_t>(info.st_size) + kLargestWrite > static_cast<std::uint64_t>(limit.rlim_cur)) {
      return true;
    }
  }
  return false;
}

bool RecordStore::StillAtPath() const { return db_.is_open() && file_.StillThere(); }

Status RecordStore::OpenForReading(const std::string& path, int busyTimeoutMs, bool writable) {
  Close();
  Status status = db_.Open(path, writable ? sqlite::kOpenReadWrite : sqlite::kOpenReadOnly, busyTimeoutMs);
  if (!status.ok()) Close();
  return status;
}

void RecordStore::Close() {
  insertCycle_ = {};
  insertAlarm_ = {};
  clearAlarm_ = {};
  insertEvent_ = {};
  // The open alarm rows stay known for the same file opened again (after
  // trouble), so that their clears still find them; another file at the
  // path does not hold them.
  db_.Close();
}

Status RecordStore::Prepare() {
  Status status = db_.Prepare(
      "INSERT INTO cycles(ended_at, file_id, file_name, seconds, pieces, count, seen_singly, station, machine) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      insertCycle_);
  if (status.ok()) {
    status = db_.Prepare("INSERT INTO alarms(coil, text, raised_at, station, machine) VALUES(?1, ?2, ?3, ?4, ?5)",
                        insertAlarm_);
  }
  if (status.ok()) {
    status = db_.Prepare(
        "UPDATE alarms SET cleared_at = ?1, cleared_at_relink = ?3 WHERE id = ?2 AND cleared_at IS NULL",
        clearAlarm_);
  }
  if (status.ok()) {
    status = db_.Prepare("INSERT INTO run_events(at, event, state, station, machine) VALUES(?1, ?2, ?3, ?4, ?5)",
                        insertEvent_);
  }
  return status;
}

namespace {

// Binds a row's station to parameters first and first + 1: the link (empty
// when unknown) and the machine name (NULL when none is set).
Status BindStation(sqlite::Statement& statement, int first, const StationRef& station) {
  Status status = statement.BindText(first, station ? station->link : std::string());
  if (!status.ok()) return status;
  if (station && !station->machine.empty()) return statement.BindText(first + 1, station->machine);
  return statement.BindNull(first + 1);
}

}  // namespace

Status RecordStore::Write(const std::vector<RecordRow>& rows) {
  if (!db_.is_open()) return Status{sqlite::kMisuse, "the record is not open"};
  sqlite::Transaction transaction(db_, sqlite::Transaction::Mode::kImmediate);
  if (!transaction.status().ok()) return transaction.status();
  // The clear times go to rows written in this transaction too; a failure
  // rolls the map back with the rows.
  std::map<int, std::int64_t> openAlarms = openAlarms_;
  for (const RecordRow& row : rows) {
    Status status;
    if (const auto* cycle = std::get_if<CycleRow>(&row)) {
      sqlite::Statement& s = insertCycle_;
      s.BindText(1, IsoUtc(cycle->endedAtMs));
      s.BindInt64(2, cycle->fileId);
      s.BindText(3, text::GbkToUtf8(cycle->fileName));
      if (cycle->seconds) {
        s.BindInt64(4, *cycle->seconds);
      } else {
        s.BindNull(4);
      }
      s.BindInt64(5, cycle->pieces);
      s.BindInt64(6, cycle->count);
      status = s.BindInt64(7, cycle->seenSingly ? 1 : 0);
      if (status.ok()) status = BindStation(s, 8, cycle->station);
      if (status.ok()) status = s.Run();
    } else if (const auto* raised = std::get_if<AlarmRaised>(&row)) {
      sqlite::Statement& s = insertAlarm_;
      s.BindInt64(1, raised->coil);
      s.BindText(2, alarm::AlarmText(raised->coil));
      status = s.BindText(3, IsoUtc(raised->atMs));
      if (status.ok()) status = BindStation(s, 4, raised->station);
      if (status.ok()) status = s.Run();
      if (status.ok()) openAlarms[raised->coil] = db_.LastInsertRowId();
    } else if (const auto* cleared = std::get_if<AlarmCleared>(&row)) {
      const auto open = openAlarms.find(cleared->coil);
      if (open == openAlarms.end()) continue;  // raised before this program wrote the file
      sqlite::Statement& s = clearAlarm_;
      s.BindText(1, IsoUtc(cleared->atMs));
      s.BindInt64(2, open->second);
      status = s.BindInt64(3, cleared->atRelink ? 1 : 0);
      if (status.ok()) status = s.Run();
      if (status.ok()) openAlarms.erase(open);
    } else if (const auto* event = std::get_if<RunEvent>(&row)) {
      sqlite::Statement& s = insertEvent_;
      s.BindText(1, IsoUtc(event->atMs));
      s.BindText(2, RunEventName(event->kind));
      status = s.BindInt64(3, event->state);
      if (status.ok()) status = BindStation(s, 4, event->station);
      if (status.ok()) status = s.Run();
    }
    if (!status.ok()) return status;
  }
  Status status = transaction.Commit();
  if (status.ok()) openAlarms_ = std::move(openAlarms);
  return status;
}

Status RecordStore::RetentionDays(int& days) {
  days = kDefaultRetentionDays;
  sqlite::Statement select;
  Status status = db_.Prepare("SELECT value FROM settings WHERE key = 'retention_days'", select);
  if (!status.ok()) return status;
  status = select.Step();
  // A missing, NULL, zero or negative value leaves the default in place, and so does text that is
  // no number, which SQLite reads as 0.
  if (status.row() && !select.ColumnIsNull(0) && select.ColumnInt64(0) > 0) {
    days = static_cast<int>(select.ColumnInt64(0));
  }
  return status.ok() ? Status{} : status;
}

Status RecordStore::SetRetentionDays(int days) {
  if (days <= 0) return Status{sqlite::kRange, "the retention is at least one day"};
  sqlite::Statement upsert;
  Status status = db_.Prepare(
      "INSERT INTO settings(key, value) VALUES('retention_days', ?1) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      upsert);
  if (status.ok()) status = upsert.BindInt64(1, days);
  if (status.ok()) status = upsert.Run();
  return status;
}

Status RecordStore::Prune(std::int64_t nowMs) {
  int days = kDefaultRetentionDays;
  Status status = RetentionDays(days);
  if (!status.ok()) return status;
  const std::string before = IsoUtc(nowMs - days * kDayMs);
  sqlite::Transaction transaction(db_, sqlite::Transaction::Mode::kImmediate);
  if (!transaction.status().ok()) return transaction.status();
  sqlite::Statement cycles, alarms, events;
  status = db_.Prepare("DELETE FROM cycles WHERE ended_at < ?1", cycles);
  if (status.ok()) status = db_.Prepare("DELETE FROM alarms WHERE raised_at < ?1", alarms);
  if (status.ok()) status = db_.Prepare("DELETE FROM run_events WHERE at < ?1", events);
  for (sqlite::Statement* s : {&cycles, &alarms, &events}) {
    if (status.ok()) status = s->BindText(1, before);
    if (status.ok()) status = s->Run();
  }
  if (status.ok()) status = transaction.Commit();
  return status;
}

}  // namespace tolmek::production
