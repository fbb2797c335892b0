// The record's file: rows written and read back, retention, and the writer
// going on through a locked, moved, damaged, full or unreachable file.
#include "production/record_store.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <dirent.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

#include "production/iso_time.h"
#include "production/record_query.h"
#include "production/record_writer.h"
#include "text/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace tolmek::production {
namespace {

using tolmek::testing::TempDir;
using namespace std::chrono_literals;

constexpr std::int64_t kT0 = 1798209307250;  // 2026-12-25T14:35:07.250Z
constexpr std::int64_t kDay = 86400000;

CycleRow Cycle(std::int64_t at, std::uint32_t count, std::optional<int> seconds = 65, bool single = true) {
  CycleRow row;
  row.endedAtMs = at;
  row.fileId = 1;
  row.fileName = "DEMO";
  row.seconds = seconds;
  row.pieces = 2;
  row.count = count;
  row.seenSingly = single;
  return row;
}

std::int64_t CountRows(sqlite::Database& db, sqlite::FixedSql sql) {
  sqlite::Statement count;
  EXPECT_TRUE(db.Prepare(sql, count).ok());
  EXPECT_TRUE(count.Step().row());
  return count.ColumnInt64(0);
}

// Reads the record file through a connection of its own.
RecordRows ReadBack(const std::string& path) {
  RecordStore reader;
  EXPECT_TRUE(reader.OpenForReading(path, 1000).ok());
  RecordRows rows;
  EXPECT_TRUE(LoadRecord(reader.database(), {}, rows).ok());
  return rows;
}

// The files in a folder whose names start with prefix.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind(prefix, 0) == 0) found.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  return found;
}

class RecordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.valid()); }
  TempDir dir_;
  std::string path_ = dir_ / "data/tolmek/production.sqlite";
};

TEST_F(RecordStoreTest, RowsGoInWithIsoTimesAndComeBack) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());  // the folders are made
  CycleRow gbkName = Cycle(kT0 + 1000, 14, std::nullopt, false);
  gbkName.fileName = text::Utf8ToGbk("繞線");  // the controller's bytes
  ASSERT_TRUE(store
                  .Write({Cycle(kT0, 12), gbkName, AlarmRaised{kT0 + 2000, 340}, RunEvent{kT0 + 500, RunEventKind::kStart, 3},
                          AlarmCleared{kT0 + 9000, 340}, AlarmCleared{kT0 + 9000, 365}})
                  .ok());

  // The named columns, as another program would read them.
  sqlite::Statement select;
  ASSERT_TRUE(store.database()
                  .Prepare("SELECT ended_at, file_id, file_name, seconds, pieces, count, seen_singly FROM cycles "
                           "ORDER BY id",
                           select)
                  .ok());
  ASSERT_TRUE(select.Step().row());
  EXPECT_EQ(select.ColumnText(0), "2026-12-25T14:35:07.250Z");
  EXPECT_EQ(select.ColumnInt64(1), 1);
  EXPECT_EQ(select.ColumnText(2), "DEMO");
  EXPECT_EQ(select.ColumnInt64(3), 65);
  EXPECT_EQ(select.ColumnInt64(4), 2);
  EXPECT_EQ(select.ColumnInt64(5), 12);
  EXPECT_EQ(select.ColumnInt64(6), 1);
  ASSERT_TRUE(select.Step().row());
  EXPECT_EQ(select.ColumnText(2), "繞線");
  EXPECT_TRUE(select.ColumnIsNull(3));
  EXPECT_EQ(select.ColumnInt64(6), 0);

  sqlite::Statement mode;
  ASSERT_TRUE(store.database().Prepare("PRAGMA journal_mode", mode).ok());
  ASSERT_TRUE(mode.Step().row());
  EXPECT_EQ(mode.ColumnText(0), "wal");

  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 2u);
  EXPECT_EQ(rows.cycles[1].endedAtMs, kT0 + 1000);
  ASSERT_EQ(rows.alarms.size(), 1u);  // the clear of 365 had no raise to go with
  EXPECT_EQ(rows.alarms[0].coil, 340);
  EXPECT_EQ(rows.alarms[0].text, "產量到達報警");
  EXPECT_EQ(rows.alarms[0].raisedAt, "2026-12-25T14:35:09.250Z");
  EXPECT_EQ(rows.alarms[0].clearedAt, "2026-12-25T14:35:16.250Z");
  ASSERT_EQ(rows.events.size(), 1u);
  EXPECT_EQ(rows.events[0].event, "start");
  EXPECT_EQ(rows.events[0].state, 3);
}

// Each row carries the station it came from; a station without a machine
// name leaves machine NULL, a row without a station has an empty one.
TEST_F(RecordStoreTest, EveryRowKeepsItsStation) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  const auto named = std::make_shared<const Station>(Station{"192.168.1.20:7421", "W07"});
  const auto serial = std::make_shared<const Station>(Station{"COM3", ""});
  CycleRow cycle = Cycle(kT0, 1);
  cycle.station = named;
  CycleRow unknown = Cycle(kT0 + 1, 2);
  ASSERT_TRUE(store
                  .Write({cycle, unknown, AlarmRaised{kT0 + 2, 340, serial},
                          RunEvent{kT0 + 3, RunEventKind::kStart, 3, named}})
                  .ok());
  EXPECT_EQ(CountRows(store.database(), "SELECT count(*) FROM cycles WHERE machine IS NULL"), 1);
  EXPECT_EQ(CountRows(store.database(), "SELECT count(*) FROM alarms WHERE station = 'COM3' AND machine IS NULL"),
            1);
  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 2u);
  EXPECT_EQ(rows.cycles[0].station, "192.168.1.20:7421");
  EXPECT_EQ(rows.cycles[0].machine, "W07");
  EXPECT_EQ(rows.cycles[1].station, "");
  EXPECT_EQ(rows.cycles[1].machine, "");
  ASSERT_EQ(rows.alarms.size(), 1u);
  EXPECT_EQ(rows.alarms[0].station, "COM3");
  ASSERT_EQ(rows.events.size(), 1u);
  EXPECT_EQ(rows.events[0].machine, "W07");
}

int SchemaVersion(const std::string& path) {
  sqlite::Database db;
  EXPECT_TRUE(db.Open(path, sqlite::kOpenReadOnly).ok());
  int version = -1;
  EXPECT_TRUE(RecordSchemaVersion(db, version).ok());
  return version;
}

// A file of the first version (no station columns, user_version 0), with a
// row of each kind, as the earlier program left it.
void WriteFirstVersionFile(const std::string& path) {
  ASSERT_TRUE(MakeParentFolders(path));
  sqlite::Database db;
  ASSERT_TRUE(db.Open(path, sqlite::kOpenReadWrite | sqlite::kOpenCreate).ok());
  ASSERT_TRUE(db.Exec("CREATE TABLE cycles(id INTEGER PRIMARY KEY, ended_at TEXT NOT NULL, file_id INTEGER NOT NULL,"
                      " file_name TEXT NOT NULL, seconds INTEGER, pieces INTEGER NOT NULL, count INTEGER NOT NULL,"
                      " seen_singly INTEGER NOT NULL DEFAULT 1);"
                      "CREATE TABLE alarms(id INTEGER PRIMARY KEY, coil INTEGER NOT NULL, text TEXT NOT NULL,"
                      " raised_at TEXT NOT NULL, cleared_at TEXT);"
                      "CREATE TABLE run_events(id INTEGER PRIMARY KEY, at TEXT NOT NULL, event TEXT NOT NULL,"
                      " state INTEGER NOT NULL);"
                      "CREATE TABLE settings(key TEXT PRIMARY KEY, value);"
                      "INSERT INTO cycles VALUES(1, '2026-12-25T14:35:07.250Z', 1, 'DEMO', 65, 2, 2, 1);"
                      "INSERT INTO alarms VALUES(1, 340, 'x', '2026-12-25T14:35:08.250Z', NULL);"
                      "INSERT INTO run_events VALUES(1, '2026-12-25T14:35:06.250Z', 'start', 3);")
                  .ok());
}

// A file of the first version reads as it is, and opening it for writing
// adds the station columns in place: its rows stay, with no station.
TEST_F(RecordStoreTest, FirstVersionFileIsBroughtUpToDateWithItsRows) {
  WriteFirstVersionFile(path_);
  ASSERT_EQ(SchemaVersion(path_), 0);
  RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 1u);
  EXPECT_EQ(rows.cycles[0].station, "");
  EXPECT_EQ(rows.alarms.size(), 1u);
  EXPECT_EQ(rows.events.size(), 1u);

  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  EXPECT_EQ(SchemaVersion(path_), kRecordSchemaVersion);
  CycleRow cycle = Cycle(kT0 + 5000, 4);
  cycle.station = std::make_shared<const Station>(Station{"COM1", "W07"});
  ASSERT_TRUE(store.Write({cycle}).ok());
  store.Close();
  // Opening again leaves a file of this version as it is.
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  store.Close();
  rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 2u);
  EXPECT_EQ(rows.cycles[0].count, 2);
  EXPECT_EQ(rows.cycles[0].station, "");
  EXPECT_EQ(rows.cycles[0].machine, "");
  EXPECT_EQ(rows.cycles[1].station, "COM1");
  EXPECT_EQ(rows.cycles[1].machine, "W07");
  EXPECT_EQ(rows.alarms.size(), 1u);
  EXPECT_EQ(rows.events.size(), 1u);
}

// A file that a newer program wrote is neither changed nor misread.
TEST_F(RecordStoreTest, NewerVersionFileIsRefusedAndLeftAsItIs) {
  {
    RecordStore store;
    ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
    ASSERT_TRUE(store.Write({Cycle(kT0, 1)}).ok());
    ASSERT_TRUE(store.database().Exec("PRAGMA user_version = 99").ok());
  }
  RecordStore store;
  const sqlite::Status status = store.OpenForWriting(path_, 1000);
  EXPECT_EQ(TroubleOf(status), Trouble::kReadOnly) << status.message;
  EXPECT_NE(status.message.find("newer program"), std::string::npos) << status.message;
  EXPECT_EQ(SchemaVersion(path_), 99);
  RecordStore reader;
  ASSERT_TRUE(reader.OpenForReading(path_, 1000).ok());
  RecordRows rows;
  EXPECT_FALSE(LoadRecord(reader.database(), {}, rows).ok());
}

// A clear in a later batch finds the raise of an earlier one; a raise in a
// batch that failed is forgotten with it.
TEST_F(RecordStoreTest, AlarmClearsFindTheirRaiseAcrossBatches) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  ASSERT_TRUE(store.Write({AlarmRaised{kT0, 345}}).ok());
  // The raise of 363 goes with a row that cannot be written (a file name
  // that breaks the NOT NULL rule is not possible, so a second transaction
  // held open makes the write fail instead).
  ASSERT_TRUE(store.database().Exec("BEGIN").ok());
  EXPECT_FALSE(store.Write({AlarmRaised{kT0 + 1, 363}}).ok());
  ASSERT_TRUE(store.database().Exec("ROLLBACK").ok());
  ASSERT_TRUE(store.Write({AlarmCleared{kT0 + 5, 345}, AlarmCleared{kT0 + 5, 363}}).ok());
  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.alarms.size(), 1u);
  EXPECT_EQ(rows.alarms[0].coil, 345);
  EXPECT_TRUE(rows.alarms[0].clearedAt.has_value());
}

// An alarm found cleared at a relink is closed and marked so; one seen
// clearing is not.
TEST_F(RecordStoreTest, AlarmFoundClearedAtARelinkIsMarked) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  ASSERT_TRUE(store
                  .Write({AlarmRaised{kT0, 340}, AlarmRaised{kT0, 363}, AlarmCleared{kT0 + 10, 340, false},
                          AlarmCleared{kT0 + 20, 363, true}})
                  .ok());
  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.alarms.size(), 2u);
  EXPECT_EQ(rows.alarms[0].clearedAt, IsoUtc(kT0 + 10));
  EXPECT_FALSE(rows.alarms[0].clearedAtRelink);
  EXPECT_EQ(rows.alarms[1].clearedAt, IsoUtc(kT0 + 20));
  EXPECT_TRUE(rows.alarms[1].clearedAtRelink);
}

// The writer closes and opens the file again after trouble: a clear after
// that still closes the row raised before. A new file at the path (the old
// one moved away) holds no such row, and none of its rows is touched.
TEST_F(RecordStoreTest, AlarmClearFindsItsRowAfterTheFileIsOpenedAgain) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  ASSERT_TRUE(store.Write({AlarmRaised{kT0, 345}, AlarmRaised{kT0, 363}}).ok());
  store.Close();
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  ASSERT_TRUE(store.Write({AlarmCleared{kT0 + 5, 345}}).ok());
  RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.alarms.size(), 2u);
  EXPECT_EQ(rows.alarms[0].clearedAt, IsoUtc(kT0 + 5));

  store.Close();
  ASSERT_EQ(std::rename(path_.c_str(), (path_ + ".old").c_str()), 0);
  std::remove((path_ + "-wal").c_str());
  std::remove((path_ + "-shm").c_str());
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  // Row 2 of the new file is not the row 2 (coil 363) of the old one.
  ASSERT_TRUE(store.Write({AlarmRaised{kT0 + 6, 340}, AlarmRaised{kT0 + 6, 341}, AlarmCleared{kT0 + 7, 363}}).ok());
  rows = ReadBack(path_);
  ASSERT_EQ(rows.alarms.size(), 2u);
  EXPECT_FALSE(rows.alarms[0].clearedAt.has_value());
  EXPECT_FALSE(rows.alarms[1].clearedAt.has_value());
}

TEST_F(RecordStoreTest, RetentionKeepsAYearUnlessSetOtherwise) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  int days = 0;
  ASSERT_TRUE(store.RetentionDays(days).ok());
  EXPECT_EQ(days, kDefaultRetentionDays);
  const std::int64_t now = kT0;
  ASSERT_TRUE(store
                  .Write({Cycle(now - 400 * kDay, 1), Cycle(now - 100 * kDay, 2), Cycle(now - kDay, 3),
                          AlarmRaised{now - 366 * kDay, 340}, AlarmRaised{now - 10 * kDay, 363},
                          RunEvent{now - 500 * kDay, RunEventKind::kStart, 3}})
                  .ok());
  ASSERT_TRUE(store.Prune(now).ok());
  RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 2u);
  EXPECT_EQ(rows.cycles[0].count, 2);
  ASSERT_EQ(rows.alarms.size(), 1u);
  EXPECT_EQ(rows.alarms[0].coil, 363);
  EXPECT_TRUE(rows.events.empty());

  ASSERT_TRUE(store.SetRetentionDays(30).ok());
  ASSERT_TRUE(store.RetentionDays(days).ok());
  EXPECT_EQ(days, 30);
  EXPECT_FALSE(store.SetRetentionDays(0).ok());
  ASSERT_TRUE(store.Prune(now).ok());
  rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 1u);
  EXPECT_EQ(rows.cycles[0].count, 3);
  EXPECT_EQ(rows.alarms.size(), 1u);
}

// A full disk: the write fails as kFull, leaves nothing half written, and
// the store writes again once there is room.
TEST_F(RecordStoreTest, FullFileFailsWholeAndRecovers) {
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
  ASSERT_TRUE(store.Write({Cycle(kT0, 1)}).ok());
  ASSERT_TRUE(store.database().Exec("PRAGMA max_page_count = 1").ok());  // the file cannot grow
  std::vector<RecordRow> many;
  for (int i = 0; i < 2000; ++i) many.push_back(Cycle(kT0 + i + 1, static_cast<std::uint32_t>(i + 2)));
  const sqlite::Status status = store.Write(many);
  EXPECT_EQ(TroubleOf(status), Trouble::kFull) << status.message;
  EXPECT_EQ(CountRows(store.database(), "SELECT count(*) FROM cycles"), 1);
  ASSERT_TRUE(store.database().Exec("PRAGMA max_page_count = 1073741823").ok());
  EXPECT_TRUE(store.Write(many).ok());
  EXPECT_EQ(CountRows(store.database(), "SELECT count(*) FROM cycles"), 2001);
}

class RecordWriterTest : public RecordStoreTest {
 protected:
  WriterOptions Options() {
    WriterOptions options;
    options.path = path_;
    options.busyTimeoutMs = 20;
    options.batchDelay = 1ms;
    options.retryDelay = 10ms;
    return options;
  }
  // Waits until the writer's state satisfies done (the writer works on its own thread).
  template <typename Done>
  static bool WaitFor(const RecordWriter& writer, Done done) {
    for (int i = 0; i < 2000; ++i) {
      if (done(writer.state())) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
};

TEST_F(RecordWriterTest, QueuedRowsAreCommittedInOrder) {
  RecordWriter writer(Options());
  for (std::uint32_t i = 1; i <= 50; ++i) writer.Add(Cycle(kT0 + i, i));
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(writer.state().trouble, Trouble::kNone);
  EXPECT_EQ(writer.state().written, 50u);
  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 50u);
  for (std::size_t i = 0; i < rows.cycles.size(); ++i) EXPECT_EQ(rows.cycles[i].count, static_cast<int>(i + 1));
}

TEST_F(RecordWriterTest, RowsQueuedAtTheEndAreWrittenOnDestruction) {
  {
    WriterOptions options = Options();
    options.batchDelay = 10s;  // only the stop writes them
    RecordWriter writer(options);
    writer.Add(Cycle(kT0, 1));
    writer.Add(Cycle(kT0 + 1, 2));
  }
  EXPECT_EQ(ReadBack(path_).cycles.size(), 2u);
}

// Another program holding the write lock: trouble is "locked", the rows
// wait, and they are written once the lock goes.
TEST_F(RecordWriterTest, LockedFileWaitsAndThenWrites) {
  RecordWriter writer(Options());
  writer.Add(Cycle(kT0, 1));
  ASSERT_TRUE(writer.Flush());
  sqlite::Database other;
  ASSERT_TRUE(other.Open(path_, sqlite::kOpenReadWrite).ok());
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE").ok());
  writer.Add(Cycle(kT0 + 1, 2));
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(writer.state().trouble, Trouble::kLocked);
  ASSERT_TRUE(other.Exec("COMMIT").ok());
  EXPECT_TRUE(WaitFor(writer, [](const WriterState& s) { return s.written == 2; }));
  EXPECT_EQ(writer.state().trouble, Trouble::kNone);
  EXPECT_EQ(ReadBack(path_).cycles.size(), 2u);
}

// A file deleted under the writer would go on taking writes that nobody
// reads; the writer opens the path anew and the rows land in the new file.
TEST_F(RecordWriterTest, FileRemovedUnderTheWriterIsOpenedAnew) {
  RecordWriter writer(Options());
  writer.Add(Cycle(kT0, 1));
  ASSERT_TRUE(writer.Flush());
  ASSERT_EQ(std::remove(path_.c_str()), 0);
  std::remove((path_ + "-wal").c_str());
  std::remove((path_ + "-shm").c_str());
  writer.Add(Cycle(kT0 + 1, 2));
  EXPECT_TRUE(WaitFor(writer, [](const WriterState& s) { return s.written == 2; }));
  EXPECT_TRUE(WaitFor(writer, [](const WriterState& s) { return s.trouble == Trouble::kNone; }));
  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 1u);
  EXPECT_EQ(rows.cycles[0].count, 2);
}

// A damaged file is kept aside with its bytes; recording goes on in a new
// file and the status says where the old one went.
TEST_F(RecordWriterTest, DamagedFileIsMovedAsideAndANewOneBegun) {
  ASSERT_EQ(mkdir((dir_ / "data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ / "data/tolmek").c_str(), 0755), 0);
  const std::string junk(8192, '\x5a');
  ASSERT_TRUE(tolmek::testing::WriteBytes(path_, junk));
  RecordWriter writer(Options());
  writer.Add(Cycle(kT0, 1));
  ASSERT_TRUE(writer.Flush());
  const WriterState state = writer.state();
  EXPECT_EQ(state.trouble, Trouble::kDamaged);
  const std::vector<std::string> aside = FilesStartingWith(dir_ / "data/tolmek", "production.sqlite.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(state.detail, aside[0]);
  EXPECT_EQ(tolmek::testing::ReadBytes(aside[0]), junk);
  EXPECT_EQ(ReadBack(path_).cycles.size(), 1u);
}

// A damaged file that cannot be moved aside (a folder that cannot be
// written) stays as it is, and the trouble says so instead of naming a
// file that was never made; the rows wait.
TEST_F(RecordWriterTest, DamagedFileThatCannotBeMovedSaysSoAndKeepsItsBytes) {
  ASSERT_TRUE(MakeParentFolders(path_));
  const std::string junk(8192, '\x5a');
  ASSERT_TRUE(tolmek::testing::WriteBytes(path_, junk));
  WriterOptions options = Options();
  options.moveAside = [](const std::string&, const std::string&) {
    errno = EROFS;
    return -1;
  };
  RecordWriter writer(options);
  writer.Add(Cycle(kT0, 1));
  EXPECT_FALSE(writer.Flush(100ms));
  const WriterState state = writer.state();
  EXPECT_EQ(state.trouble, Trouble::kDamagedNotMoved);
  EXPECT_EQ(state.detail, path_ + ": " + std::strerror(EROFS));
  EXPECT_TRUE(FilesStartingWith(dir_ / "data/tolmek", "production.sqlite.damaged-").empty());
  EXPECT_EQ(tolmek::testing::ReadBytes(path_), junk);
  EXPECT_EQ(state.written, 0u);
  EXPECT_EQ(state.dropped, 0u);
}

// A folder that cannot be made: the trouble shows, Add goes on taking rows,
// nothing is lost while the queue has room.
TEST_F(RecordWriterTest, UnreachableFolderKeepsTheRowsQueued) {
  ASSERT_TRUE(tolmek::testing::WriteBytes(dir_ / "data", "a file where the folder should be"));
  RecordWriter writer(Options());
  for (std::uint32_t i = 1; i <= 3; ++i) writer.Add(Cycle(kT0 + i, i));
  EXPECT_FALSE(writer.Flush(200ms));
  EXPECT_TRUE(WaitFor(writer, [](const WriterState& s) { return s.trouble == Trouble::kCannotOpen; }));
  EXPECT_EQ(writer.state().written, 0u);
  EXPECT_EQ(writer.state().dropped, 0u);
  // The folder becomes possible: the queued rows land.
  ASSERT_EQ(std::remove((dir_ / "data").c_str()), 0);
  EXPECT_TRUE(WaitFor(writer, [](const WriterState& s) { return s.written == 3; }));
  EXPECT_EQ(writer.state().trouble, Trouble::kNone);
  EXPECT_EQ(ReadBack(path_).cycles.size(), 3u);
}

// The retention applies when the writer opens the file, before any row.
TEST_F(RecordWriterTest, OpeningPrunesRowsPastTheRetention) {
  const std::int64_t now = NowMs();
  {
    RecordStore store;
    ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
    ASSERT_TRUE(store.Write({Cycle(now - 400 * kDay, 1), Cycle(now - kDay, 2)}).ok());
  }
  RecordWriter writer(Options());
  ASSERT_TRUE(writer.Flush());
  const RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 1u);
  EXPECT_EQ(rows.cycles[0].count, 2);
}

// A second program on one record file records nothing and says so: the
// first one records the same cycles. It takes over when the first goes.
TEST_F(RecordWriterTest, SecondWriterOnOneFileRecordsNothingUntilTheFirstGoes) {
  auto first = std::make_unique<RecordWriter>(Options());
  first->Add(Cycle(kT0, 1));
  ASSERT_TRUE(first->Flush());
  RecordWriter second(Options());
  EXPECT_TRUE(WaitFor(second, [](const WriterState& s) { return s.trouble == Trouble::kTaken; }));
  for (std::uint32_t count = 2; count <= 4; ++count) {
    first->Add(Cycle(kT0 + count, count));
    second.Add(Cycle(kT0 + count, count));
  }
  ASSERT_TRUE(first->Flush());
  EXPECT_FALSE(second.Flush(50ms));
  EXPECT_EQ(second.state().written, 0u);
  EXPECT_EQ(second.state().dropped, 0u);  // not lost: recorded by the first
  RecordRows rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 4u);
  for (std::size_t i = 0; i < rows.cycles.size(); ++i) EXPECT_EQ(rows.cycles[i].count, static_cast<int>(i + 1));

  first.reset();
  EXPECT_TRUE(WaitFor(second, [](const WriterState& s) { return s.trouble == Trouble::kNone; }));
  second.Add(Cycle(kT0 + 5, 5));
  ASSERT_TRUE(second.Flush());
  rows = ReadBack(path_);
  ASSERT_EQ(rows.cycles.size(), 5u);
  EXPECT_EQ(rows.cycles[4].count, 5);
}

// A write past the file size limit (SIGXFSZ ignored, as the operator
// program does) is a full disk to the operator, and the rows wait.
TEST_F(RecordWriterTest, WritePastTheFileSizeLimitIsAFullDisk) {
  RecordWriter writer(Options());
  writer.Add(Cycle(kT0, 1));
  ASSERT_TRUE(writer.Flush());
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  for (std::uint32_t i = 0; i < 4000; ++i) writer.Add(Cycle(kT0 + i + 1, i + 2));
  const bool full = WaitFor(writer, [](const WriterState& s) { return s.trouble == Trouble::kFull; });
  const std::uint64_t writtenWhileFull = writer.state().written;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, ignored);
  EXPECT_TRUE(full) << writer.state().detail;
  EXPECT_LT(writtenWhileFull, 4001u);
  // Room again: every row lands.
  EXPECT_TRUE(WaitFor(writer, [](const WriterState& s) { return s.written == 4001; }));
  EXPECT_EQ(ReadBack(path_).cycles.size(), 4001u);
}

struct TroubleCase {
  const char* name;
  int code;  // SQLite's extended result code
  Trouble trouble;
};

class TroubleKindTest : public ::testing::TestWithParam<TroubleCase> {};

// Each of SQLite's answers lands in the kind the status line names.
TEST_P(TroubleKindTest, CodeGivesItsKind) {
  EXPECT_EQ(TroubleOf(sqlite::Status{GetParam().code, "x"}), GetParam().trouble);
}

const TroubleCase kTroubles[] = {
    {"ok", sqlite::kOk, Trouble::kNone},
    {"done_is_no_trouble", sqlite::kDone, Trouble::kNone},
    {"busy", sqlite::kBusy, Trouble::kLocked},
    {"busy_snapshot", sqlite::kBusy | (2 << 8), Trouble::kLocked},
    {"locked", sqlite::kLocked, Trouble::kLocked},
    {"read_only", sqlite::kReadOnly, Trouble::kReadOnly},
    {"read_only_database_moved", sqlite::kReadOnly | (4 << 8), Trouble::kReadOnly},
    {"full", sqlite::kFull, Trouble::kFull},
    {"corrupt", sqlite::kCorrupt, Trouble::kDamaged},
    {"not_a_database", sqlite::kNotADb, Trouble::kDamaged},
    {"cannot_open", sqlite::kCantOpen, Trouble::kCannotOpen},
    {"io_error", sqlite::kIoErr, Trouble::kOther},
};

INSTANTIATE_TEST_SUITE_P(Codes, TroubleKindTest, ::testing::ValuesIn(kTroubles), tolmek::testing::CaseName{});

TEST(RecordPathTest, FollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(DefaultRecordPath(), "/srv/data/tolmek/production.sqlite");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
  EXPECT_EQ(DefaultRecordPath(), std::string(getenv("HOME")) + "/.local/share/tolmek/production.sqlite");
  if (old != nullptr) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace tolmek::production
