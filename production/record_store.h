#pragma once
// RecordStore: the production record's database file. Tables:
//   cycles(id, ended_at, file_id, file_name, seconds, pieces, count, seen_singly, station, machine)
//   alarms(id, coil, text, raised_at, cleared_at, station, machine, cleared_at_relink)
//   run_events(id, at, event, state, station, machine)
//   settings(key, value)         -- retention_days
// station is the link the row came over (an address or "COMn", '' in rows
// of files older than the column), machine the machine name set for the
// operator station (NULL when none). Times are ISO 8601 texts in UTC
// (production/iso_time.h); the file is in WAL mode, so a reader never waits
// for the writer and a killed program leaves every committed transaction in
// place. cleared_at_relink is 1 for an alarm found cleared when the link
// came back (it cleared while the link was away, by cleared_at at the
// latest). The schema's version is the file's user_version; opening for
// writing brings an older file up to date step by step (MigrateRecord).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "production/record_rows.h"
#include "sqlite/database.h"

namespace tolmek::production {

inline constexpr int kDefaultRetentionDays = 365;

// The schema version this program writes (PRAGMA user_version):
//   0  the first tables
//   1  station and machine in cycles, alarms and run_events
//   2  cleared_at_relink in alarms
inline constexpr int kRecordSchemaVersion = 2;

// The file's schema version (0 for a new file or one of the first version).
sqlite::Status RecordSchemaVersion(sqlite::Database& db, int& version);
// Makes the tables and runs the steps from the file's version up to
// kRecordSchemaVersion, in one transaction. A file of a newer version is
// refused (kReadOnly) and left as it is.
sqlite::Status MigrateRecord(sqlite::Database& db);

// $XDG_DATA_HOME/tolmek/production.sqlite (XDG_DATA_HOME defaulting to
// ~/.local/share).
std::string DefaultRecordPath();

// Makes every folder above path; false when one cannot be made.
bool MakeParentFolders(const std::string& path);

// What went wrong with the file, by kind, for the one status line.
enum class Trouble {
  kNone,
  kCannotOpen,  // the folder cannot be made or the file cannot be opened
  kLocked,      // another program holds the file's write lock
  kTaken,       // another program records into the file (its record lock)
  kReadOnly,
  kFull,        // the disk is full
  kDamaged,     // the file was no sound database: moved aside, a new one begun
  kDamagedNotMoved,  // the file is no sound database and cannot be moved aside
  kOther,
};

Trouble TroubleOf(const sqlite::Status& status);

// Whether the record at path (or its WAL or journal) is within one write of
// the process's file size limit (ulimit -f): a write error there is the
// limit, which the operator meets as a full disk.
bool ReachesFileSizeLimit(const std::string& path);

class RecordStore {
 public:
  // Opens (creating the folder and the file) for writing: WAL, the tables,
  // the busy timeout. A file that is not a sound database gives kDamaged.
  sqlite::Status OpenForWriting(const std::string& path, int busyTimeoutMs);
  // Opens an existing file as it is, for reading only unless writable (the
  // window stores the retention setting so).
  sqlite::Status OpenForReading(const std::string& path, int busyTimeoutMs, bool writable = false);
  bool is_open() const { return db_.is_open(); }
  // Whether the path still names the file that was opened: a file deleted
  // or moved away goes on taking writes that nobody will ever read.
  bool StillAtPath() const;
  void Close();
  sqlite::Database& database() { return db_; }

  // Writes rows in one transaction; nothing is written when it fails.
  sqlite::Status Write(const std::vector<RecordRow>& rows);
  // Deletes rows older than the retention setting before nowMs.
  sqlite::Status Prune(std::int64_t nowMs);

  sqlite::Status RetentionDays(int& days);
  sqlite::Status SetRetentionDays(int days);

 private:
  sqlite::Status Prepare();

  sqlite::Database db_;
  sqlite::FileAtPath file_;  // the file opened for writing
  sqlite::Statement insertCycle_;
  sqlite::Statement insertAlarm_;
  sqlite::Statement clearAlarm_;
  sqlite::Statement insertEvent_;
  // The open alarm row of each coil written so far, for its clear time;
  // kept across Close for the same file (path, device and inode).
  std::map<int, std::int64_t> openAlarms_;
};

}  // namespace tolmek::production
