#pragma once
// A small wrapper of SQLite's C API: a database connection, prepared
// statements whose values are always bound parameters, and transactions that
// roll back unless committed. Every call returns a Status (SQLite's result
// code and its message), as the link layer's calls do; nothing throws.
//
// SQL text reaches SQLite only as FixedSql, which is made from a string
// literal at compile time: values from outside go in through the Bind calls,
// never into the text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tolmek::sqlite {

// SQLite's primary result codes that callers tell apart (the numbers of
// sqlite3.h; database.cpp checks that they agree).
inline constexpr int kOk = 0;
inline constexpr int kError = 1;
inline constexpr int kBusy = 5;
inline constexpr int kLocked = 6;
inline constexpr int kNoMem = 7;
inline constexpr int kReadOnly = 8;
inline constexpr int kIoErr = 10;
inline constexpr int kCorrupt = 11;
inline constexpr int kFull = 13;
inline constexpr int kCantOpen = 14;
inline constexpr int kConstraint = 19;
inline constexpr int kMisuse = 21;
inline constexpr int kRange = 25;
inline constexpr int kNotADb = 26;
inline constexpr int kRow = 100;
inline constexpr int kDone = 101;

// The outcome of a call. code is SQLite's extended result code: kOk, kRow
// (a step has a row) and kDone (a step has finished) are success, any other
// code is an error and message says what went wrong.
struct Status {
  int code = kOk;
  std::string message;

  int primary() const { return code & 0xff; }
  bool ok() const { return code == kOk || code == kRow || code == kDone; }
  bool row() const { return code == kRow; }
};

// Open flags (SQLite's numbers), combined with |.
inline constexpr int kOpenReadOnly = 0x01;
inline constexpr int kOpenReadWrite = 0x02;
inline constexpr int kOpenCreate = 0x04;
// The path is a URI ("file:NAME?mode=ro&immutable=1"), whose parameters
// SQLite reads.
inline constexpr int kOpenUri = 0x40;

// SQL text fixed at compile time: only a string literal converts to it.
class FixedSql {
 public:
  template <std::size_t N>
  consteval FixedSql(const char (&text)[N]) : text_(text), size_(N - 1) {}  // NOLINT: implicit on purpose
  const char* c_str() const { return text_; }
  std::size_t size() const { return size_; }

 private:
  const char* text_;
  std::size_t size_;
};

class Database;

// A prepared statement. Parameters are numbered from 1, columns from 0.
// Texts and blobs bound are copied; column texts and blobs stay valid until
// the next Step, Reset or the statement's end.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return statement_ != nullptr; }

  Status BindInt64(int index, std::int64_t value);
  Status BindDouble(int index, double value);
  Status BindText(int index, std::string_view text);
  Status BindBlob(int index, std::span<const std::uint8_t> bytes);
  Status BindNull(int index);
  // The index of a named parameter (":name"), 0 when there is none.
  int ParameterIndex(const char* name) const;

  // kRow when a row is ready to read, kDone at the end, an error otherwise.
  Status Step();
  // Back to the start, keeping the bound values (ClearBindings drops them).
  // After a step that failed it gives that step's error again.
  Status Reset();
  Status ClearBindings();
  // Runs a statement that gives no rows to its end and resets it, keeping
  // its bindings; kMisuse when it gave a row.
  Status Run();
  // Steps once and reads the row's first column as a whole number; kError
  // when it gave no row.
  Status SingleInt64(std::int64_t& value);

  int ColumnCount() const;
  std::string_view ColumnName(int column) const;
  bool ColumnIsNull(int column) const;
  std::int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  std::string_view ColumnText(int column) const;
  std::span<const std::uint8_t> ColumnBlob(int column) const;

 private:
  friend class Database;
  Status Result(int code) const;

  sqlite3_stmt* statement_ = nullptr;
  sqlite3* database_ = nullptr;
};

// A connection to one database file, closed when the object goes.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens path (":memory:" for a private in-memory database) with the open
  // flags above. An open connection is closed first. Extended result codes
  // are on.
  Status Open(const std::string& path, int flags);
  // The same, then waits up to busyTimeoutMs for another connection's lock
  // (SetBusyTimeout); closed again when either fails.
  Status Open(const std::string& path, int flags, int busyTimeoutMs);
  // Opens a read-only in-memory database over a copy of a database file's
  // bytes, for checking a file's content without a file.
  Status OpenImage(std::span<const std::uint8_t> bytes);
  Status Close();
  bool is_open() const { return database_ != nullptr; }

  // Runs fixed SQL, one or more statements, with no results.
  Status Exec(FixedSql sql);
  Status Prepare(FixedSql sql, Statement& statement);

  // How long a call waits for another connection's lock before it gives
  // kBusy; 0 gives kBusy at once.
  Status SetBusyTimeout(int milliseconds);
  // Write-ahead logging: readers go on while one writer writes, and a
  // committed transaction survives the program being killed. An error when
  // the database stays in another journal mode (an in-memory database).
  Status EnableWal();
  // PRAGMA integrity_check: kOk when it answers "ok", kCorrupt with its
  // first findings otherwise, or the error that stopped the check.
  Status CheckIntegrity();

  std::int64_t LastInsertRowId() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int Changes() const;
  // The connection's last result and message.
  Status LastError() const;
  // The C handle, for SQLite calls this wrapper does not cover.
  sqlite3* handle() const { return database_; }

 private:
  sqlite3* database_ = nullptr;
};

// Which file a path named (its device and inode), so that a connection
// can tell whether its path still names the file it opened or another
// file took its place (the old one moved aside or deleted).
struct FileAtPath {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  // The file at path now; false (this unchanged) when there is none.
  bool Take(const std::string& atPath);
  // Whether path names that file still.
  bool StillThere() const;
  bool operator==(const FileAtPath&) const = default;
};

// A transaction for the object's lifetime: begun in the constructor (see
// status()), rolled back in the destructor unless Commit succeeded.
class Transaction {
 public:
  enum class Mode { kDeferred, kImmediate };
  explicit Transaction(Database& database, Mode mode = Mode::kDeferred);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The BEGIN's outcome; Commit and Rollback do nothing after a failed BEGIN.
  const Status& status() const { return begin_; }
  bool active() const { return active_; }
  Status Commit();
  Status Rollback();

 private:
  Database& database_;
  Status begin_;
  bool active_ = false;
};

}  // namespace tolmek::sqlite
