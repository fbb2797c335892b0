// The SQLite wrapper: values through bound parameters, errors as statuses,
// transactions, busy waits, write-ahead logging and the integrity check, on
// database files in a temporary folder.
#include "sqlite/database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace tolmek::sqlite {
namespace {

using tolmek::testing::TempDir;

constexpr int kCreate = kOpenReadWrite | kOpenCreate;

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.valid());
    ASSERT_TRUE(db_.Open(path_, kCreate).ok());
    ASSERT_TRUE(db_.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v ANY, name TEXT UNIQUE)").ok());
  }
  // The number of rows of t, read through its own statement.
  std::int64_t Rows(Database& db) {
    Statement count;
    EXPECT_TRUE(db.Prepare("SELECT count(*) FROM t", count).ok());
    EXPECT_TRUE(count.Step().row());
    return count.ColumnInt64(0);
  }
  TempDir dir_;
  std::string path_ = dir_ / "test.sqlite";
  Database db_;
};

// One bound value: what typeof() says it is and how it reads back.
struct BindCase {
  const char* name;
  const char* type;  // SQLite's typeof()
  void (*bind)(Statement&);
  void (*check)(const Statement&);
};

const std::string kTextWithNul("g\0b\xe7\xb7\x9a", 6);
const std::vector<std::uint8_t> kBlob{0x00, 0xff, 0x00, 0x7f, 0x80};

const BindCase kBindCases[] = {
    {"int64_min", "integer", [](Statement& s) { ASSERT_TRUE(s.BindInt64(1, std::numeric_limits<std::int64_t>::min()).ok()); },
     [](const Statement& s) { EXPECT_EQ(s.ColumnInt64(0), std::numeric_limits<std::int64_t>::min()); }},
    {"int64_max", "integer", [](Statement& s) { ASSERT_TRUE(s.BindInt64(1, std::numeric_limits<std::int64_t>::max()).ok()); },
     [](const Statement& s) { EXPECT_EQ(s.ColumnInt64(0), std::numeric_limits<std::int64_t>::max()); }},
    {"double_fraction", "real", [](Statement& s) { ASSERT_TRUE(s.BindDouble(1, 12.345678901234).ok()); },
     [](const Statement& s) { EXPECT_DOUBLE_EQ(s.ColumnDouble(0), 12.345678901234); }},
    {"text_with_nul_and_utf8", "text", [](Statement& s) { ASSERT_TRUE(s.BindText(1, kTextWithNul).ok()); },
     [](const Statement& s) { EXPECT_EQ(s.ColumnText(0), kTextWithNul); }},
    {"empty_text_is_not_null", "text", [](Statement& s) { ASSERT_TRUE(s.BindText(1, std::string_view()).ok()); },
     [](const Statement& s) {
       EXPECT_FALSE(s.ColumnIsNull(0));
       EXPECT_EQ(s.ColumnText(0), "");
     }},
    {"blob_with_zero_bytes", "blob", [](Statement& s) { ASSERT_TRUE(s.BindBlob(1, kBlob).ok()); },
     [](const Statement& s) {
       const auto bytes = s.ColumnBlob(0);
       EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), kBlob);
     }},
    {"null", "null", [](Statement& s) { ASSERT_TRUE(s.BindNull(1).ok()); },
     [](const Statement& s) { EXPECT_TRUE(s.ColumnIsNull(0)); }},
};

class SqliteBindTest : public SqliteTest, public ::testing::WithParamInterface<BindCase> {};

// Each value goes into a table through a bound parameter and comes back
// with its type and bytes unchanged.
TEST_P(SqliteBindTest, ValueRoundTripsThroughTable) {
  const BindCase& c = GetParam();
  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
  c.bind(insert);
  ASSERT_EQ(insert.Step().code, kDone);
  const std::int64_t id = db_.LastInsertRowId();

  Statement select;
  ASSERT_TRUE(db_.Prepare("SELECT v, typeof(v) FROM t WHERE id = ?1", select).ok());
  ASSERT_TRUE(select.BindInt64(1, id).ok());
  ASSERT_TRUE(select.Step().row());
  EXPECT_EQ(select.ColumnText(1), c.type);
  // typeof() read the value as text; read it again in its own type.
  ASSERT_TRUE(select.Reset().ok());
  ASSERT_TRUE(select.Step().row());
  c.check(select);
  EXPECT_EQ(select.Step().code, kDone);
}

INSTANTIATE_TEST_SUITE_P(Values, SqliteBindTest, ::testing::ValuesIn(kBindCases), tolmek::testing::CaseName{});

// A value that looks like SQL stays a value: the table keeps its rows.
TEST_F(SqliteTest, BoundTextIsNeverSql) {
  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(name) VALUES(?1)", insert).ok());
  const std::string hostile = "x'); DROP TABLE t; --";
  ASSERT_EQ(insert.BindText(1, hostile).ok(), true);
  ASSERT_EQ(insert.Step().code, kDone);
  Statement select;
  ASSERT_TRUE(db_.Prepare("SELECT name FROM t", select).ok());
  ASSERT_TRUE(select.Step().row());
  EXPECT_EQ(select.ColumnText(0), hostile);
}

TEST_F(SqliteTest, NamedParametersAndReuseAfterReset) {
  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(v, name) VALUES(:v, :name)", insert).ok());
  const int v = insert.ParameterIndex(":v");
  const int name = insert.ParameterIndex(":name");
  EXPECT_EQ(v, 1);
  EXPECT_EQ(name, 2);
  EXPECT_EQ(insert.ParameterIndex(":missing"), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(insert.BindInt64(v, i * 10).ok());
    ASSERT_TRUE(insert.BindText(name, "n" + std::to_string(i)).ok());
    ASSERT_EQ(insert.Step().code, kDone);
    ASSERT_TRUE(insert.Reset().ok());
  }
  // ClearBindings leaves every parameter NULL.
  ASSERT_TRUE(insert.ClearBindings().ok());
  ASSERT_EQ(insert.Step().code, kDone);

  Statement select;
  ASSERT_TRUE(db_.Prepare("SELECT v, name FROM t ORDER BY id", select).ok());
  EXPECT_EQ(select.ColumnCount(), 2);
  EXPECT_EQ(select.ColumnName(1), "name");
  std::vector<std::string> rows;
  while (select.Step().row()) {
    rows.push_back(select.ColumnIsNull(0) ? "null" : std::to_string(select.ColumnInt64(0)) + ":" +
                                                         std::string(select.ColumnText(1)));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"0:n0", "10:n1", "20:n2", "null"}));
}

// Errors come back as SQLite's codes with a message that says what failed.
TEST_F(SqliteTest, ErrorsAreStatusesWithMessages) {
  Statement bad;
  Status status = db_.Prepare("SELECT * FROM no_such_table", bad);
  EXPECT_EQ(status.primary(), kError);
  EXPECT_NE(status.message.find("no_such_table"), std::string::npos) << status.message;
  EXPECT_FALSE(bad.prepared());
  // A statement that failed to prepare answers every call with kMisuse.
  EXPECT_EQ(bad.Step().code, kMisuse);
  EXPECT_EQ(bad.BindInt64(1, 1).code, kMisuse);

  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(name) VALUES(?1)", insert).ok());
  ASSERT_TRUE(insert.BindText(1, "same").ok());
  ASSERT_EQ(insert.Step().code, kDone);
  ASSERT_TRUE(insert.Reset().ok());
  status = insert.Step();
  EXPECT_EQ(status.primary(), kConstraint);
  EXPECT_NE(status.message.find("UNIQUE"), std::string::npos) << status.message;
  EXPECT_EQ(db_.LastError().primary(), kConstraint);

  // Reset repeats the failed step's result; the statement takes values again after it.
  EXPECT_EQ(insert.Reset().primary(), kConstraint);
  EXPECT_EQ(insert.BindInt64(7, 1).primary(), kRange);
  EXPECT_TRUE(insert.BindText(1, "other").ok());
  EXPECT_EQ(insert.Step().code, kDone);
  status = db_.Exec("CREATE TABLE t(x)");
  EXPECT_EQ(status.primary(), kError);
  EXPECT_NE(status.message.find("already exists"), std::string::npos) << status.message;

  Database closed;
  EXPECT_EQ(closed.Exec("SELECT 1").code, kMisuse);
  EXPECT_EQ(closed.Prepare("SELECT 1", bad).code, kMisuse);
}

TEST_F(SqliteTest, OpenFlagsDecideWhatMayHappen) {
  Database db;
  // Without kOpenCreate a missing file is not made.
  const std::string missing = dir_ / "missing.sqlite";
  EXPECT_EQ(db.Open(missing, kOpenReadWrite).primary(), kCantOpen);
  EXPECT_FALSE(db.is_open());
  struct stat info {};
  EXPECT_NE(stat(missing.c_str(), &info), 0);
  // A folder that does not exist cannot hold a database.
  EXPECT_EQ(db.Open(dir_ / "no/such/folder/x.sqlite", kCreate).primary(), kCantOpen);

  // Read-only reads the rows and refuses writes.
  ASSERT_TRUE(db_.Exec("INSERT INTO t(v) VALUES(1)").ok());
  ASSERT_TRUE(db.Open(path_, kOpenReadOnly).ok());
  EXPECT_EQ(Rows(db), 1);
  EXPECT_EQ(db.Exec("INSERT INTO t(v) VALUES(2)").primary(), kReadOnly);
  EXPECT_EQ(Rows(db_), 1);
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(v) VALUES(1)", insert).ok());
  {
    Transaction transaction(db_);
    ASSERT_TRUE(transaction.status().ok());
    ASSERT_EQ(insert.Step().code, kDone);
    ASSERT_TRUE(insert.Reset().ok());
    EXPECT_EQ(Rows(db_), 1);
  }
  EXPECT_EQ(Rows(db_), 0);
  {
    Transaction transaction(db_, Transaction::Mode::kImmediate);
    ASSERT_TRUE(transaction.status().ok());
    ASSERT_EQ(insert.Step().code, kDone);
    ASSERT_TRUE(insert.Reset().ok());
    ASSERT_TRUE(transaction.Commit().ok());
    EXPECT_FALSE(transaction.active());
    EXPECT_EQ(transaction.Commit().code, kMisuse);
  }
  EXPECT_EQ(Rows(db_), 1);
  // Another connection sees the committed row in the file.
  Database other;
  ASSERT_TRUE(other.Open(path_, kOpenReadWrite).ok());
  EXPECT_EQ(Rows(other), 1);
  // A transaction inside a transaction fails to begin and leaves the outer one alone.
  Transaction outer(db_);
  Transaction inner(db_);
  EXPECT_FALSE(inner.status().ok());
  EXPECT_FALSE(inner.active());
  EXPECT_TRUE(outer.active());
}

// Without a busy timeout a second writer is refused at once; with one it
// waits for the first writer's commit and then writes.
TEST_F(SqliteTest, BusyTimeoutWaitsForTheOtherWriter) {
  Database second;
  ASSERT_TRUE(second.Open(path_, kOpenReadWrite).ok());
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  std::thread writer([&] {
    Database first;
    ASSERT_TRUE(first.Open(path_, kOpenReadWrite).ok());
    Transaction transaction(first, Transaction::Mode::kImmediate);
    ASSERT_TRUE(transaction.status().ok());
    ASSERT_TRUE(first.Exec("INSERT INTO t(v) VALUES('first')").ok());
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(transaction.Commit().ok());
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  ASSERT_TRUE(second.SetBusyTimeout(0).ok());
  EXPECT_EQ(second.Exec("INSERT INTO t(v) VALUES('second')").primary(), kBusy);

  ASSERT_TRUE(second.SetBusyTimeout(60000).ok());
  release = true;
  EXPECT_TRUE(second.Exec("INSERT INTO t(v) VALUES('second')").ok());
  writer.join();
  EXPECT_EQ(Rows(second), 2);
}

// In WAL mode a reader sees the last commit while a writer holds an open
// transaction, and the log file sits beside the database.
TEST_F(SqliteTest, WalLetsReadersGoOnDuringAWrite) {
  ASSERT_TRUE(db_.EnableWal().ok());
  ASSERT_TRUE(db_.Exec("INSERT INTO t(v) VALUES(1)").ok());
  struct stat info {};
  EXPECT_EQ(stat((path_ + "-wal").c_str(), &info), 0);

  Transaction transaction(db_);
  ASSERT_TRUE(db_.Exec("INSERT INTO t(v) VALUES(2)").ok());
  Database reader;
  ASSERT_TRUE(reader.Open(path_, kOpenReadOnly).ok());
  EXPECT_EQ(Rows(reader), 1);
  ASSERT_TRUE(transaction.Commit().ok());
  EXPECT_EQ(Rows(reader), 2);

  Statement mode;
  ASSERT_TRUE(reader.Prepare("PRAGMA journal_mode", mode).ok());
  ASSERT_TRUE(mode.Step().row());
  EXPECT_EQ(mode.ColumnText(0), "wal");
}

TEST(SqliteMemoryTest, WalIsRefusedWhereTheJournalCannotBeALog) {
  Database db;
  ASSERT_TRUE(db.Open(":memory:", kCreate).ok());
  const Status status = db.EnableWal();
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message.find("memory"), std::string::npos) << status.message;
}

TEST_F(SqliteTest, IntegrityCheckTellsSoundFromDamaged) {
  ASSERT_TRUE(db_.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO t(v, name) SELECT i, 'name ' || i FROM n")
                  .ok());
  EXPECT_TRUE(db_.CheckIntegrity().ok());
  ASSERT_TRUE(db_.Close().ok());

  // Overwrite the middle of the file (below the header page) with noise.
  std::string bytes = tolmek::testing::ReadBytes(path_);
  ASSERT_GT(bytes.size(), 20000u);
  for (std::size_t i = 8192; i < 12288; ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(tolmek::testing::WriteBytes(path_, bytes));
  ASSERT_TRUE(db_.Open(path_, kOpenReadWrite).ok());
  const Status status = db_.CheckIntegrity();
  EXPECT_FALSE(status.ok());
  EXPECT_TRUE(status.primary() == kCorrupt || status.primary() == kNotADb) << status.code << " " << status.message;
  EXPECT_FALSE(status.message.empty());

  // A file that is no database at all opens (SQLite reads lazily) and fails at the first read.
  const std::string junk = dir_ / "junk.sqlite";
  ASSERT_TRUE(tolmek::testing::WriteBytes(junk, std::string(4096, 'x')));
  Database other;
  ASSERT_TRUE(other.Open(junk, kOpenReadWrite).ok());
  EXPECT_EQ(other.CheckIntegrity().primary(), kNotADb);
}

TEST_F(SqliteTest, RunGoesToTheEndAndSingleInt64ReadsOneNumber) {
  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
  ASSERT_TRUE(insert.BindInt64(1, 7).ok());
  // Reset after each run, the bound value kept: it runs again as it is.
  EXPECT_EQ(insert.Run().code, kDone);
  EXPECT_EQ(insert.Run().code, kDone);
  Statement sum;
  ASSERT_TRUE(db_.Prepare("SELECT sum(v) FROM t", sum).ok());
  std::int64_t value = 0;
  ASSERT_TRUE(sum.SingleInt64(value).ok());
  EXPECT_EQ(value, 14);

  Statement rows;
  ASSERT_TRUE(db_.Prepare("SELECT v FROM t", rows).ok());
  EXPECT_EQ(rows.Run().code, kMisuse);  // a statement that gives rows is not run blind
  Statement none;
  ASSERT_TRUE(db_.Prepare("SELECT v FROM t WHERE v > 100", none).ok());
  value = -1;
  EXPECT_EQ(none.SingleInt64(value).code, kError);
  EXPECT_EQ(value, -1);
  Statement duplicate;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(id) VALUES(1)", duplicate).ok());
  EXPECT_EQ(duplicate.Run().primary(), kConstraint);  // its error, not a success
}

TEST_F(SqliteTest, OpenWithABusyTimeoutClosesAgainWhenItFails) {
  Database db;
  EXPECT_EQ(db.Open(dir_ / "missing.sqlite", kOpenReadWrite, 1000).primary(), kCantOpen);
  EXPECT_FALSE(db.is_open());
  // A connection opened so waits for the writer that holds the lock (one
  // opened without a timeout would give kBusy at once).
  ASSERT_TRUE(db.Open(path_, kOpenReadWrite, 60000).ok());
  std::atomic<bool> holding{false};
  std::thread writer([&] {
    Database first;
    ASSERT_TRUE(first.Open(path_, kOpenReadWrite).ok());
    Transaction transaction(first, Transaction::Mode::kImmediate);
    ASSERT_TRUE(transaction.status().ok());
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(transaction.Commit().ok());
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(db.Exec("INSERT INTO t(v) VALUES(1)").ok());
  writer.join();
  EXPECT_EQ(Rows(db), 1);
}

TEST(FileAtPathTest, TellsTheFileOpenedFromOneThatTookItsPlace) {
  TempDir dir;
  const std::string path = dir / "record.sqlite";
  FileAtPath file;
  EXPECT_FALSE(file.Take(path));  // nothing there yet
  EXPECT_FALSE(file.StillThere());
  ASSERT_TRUE(tolmek::testing::WriteBytes(path, "first"));
  ASSERT_TRUE(file.Take(path));
  EXPECT_TRUE(file.StillThere());
  FileAtPath again;
  ASSERT_TRUE(again.Take(path));
  EXPECT_EQ(again, file);

  // Moved aside and a new file begun at the path.
  ASSERT_EQ(::rename(path.c_str(), (dir / "record.sqlite.damaged").c_str()), 0);
  EXPECT_FALSE(file.StillThere());
  ASSERT_TRUE(tolmek::testing::WriteBytes(path, "second"));
  EXPECT_FALSE(file.StillThere());
  FileAtPath replaced;
  ASSERT_TRUE(replaced.Take(path));
  EXPECT_FALSE(replaced == file);
}

TEST_F(SqliteTest, MovedHandlesKeepWorking) {
  Statement insert;
  ASSERT_TRUE(db_.Prepare("INSERT INTO t(v) VALUES(?1)", insert).ok());
  Statement moved = std::move(insert);
  EXPECT_FALSE(insert.prepared());  // NOLINT: checking the moved-from state on purpose
  ASSERT_TRUE(moved.BindInt64(1, 5).ok());
  ASSERT_EQ(moved.Step().code, kDone);

  Database movedDb = std::move(db_);
  EXPECT_FALSE(db_.is_open());  // NOLINT
  EXPECT_EQ(Rows(movedDb), 1);
  // A statement that outlives its connection's close stays safe to finish.
  ASSERT_TRUE(moved.Reset().ok());
  ASSERT_TRUE(movedDb.Close().ok());
}

}  // namespace
}  // namespace tolmek::sqlite
