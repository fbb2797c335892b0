/*
 * Turns the results of SQLite's C calls into Status values, mostly through Make, which pairs a
 * code with the fitting message. Database owns the connection; Prepare hands a Statement its own
 * compiled statement and lends it the connection for error texts. Transaction holds a reference to
 * its Database, which must outlive it, and asks SQLite's autocommit state whether a transaction is
 * really open. FileAtPath works apart from these, on what stat reports.
 */
#include "sqlite/database.h"

#include <sys/stat.h>

#include <cstring>

#include <sqlite3.h>

#include <utility>

namespace tolmek::sqlite {

// The header spells the numbers out so that its users need no sqlite3.h; a mismatch stops the
// build here.
static_assert(kOk == SQLITE_OK && kError == SQLITE_ERROR && kBusy == SQLITE_BUSY && kLocked == SQLITE_LOCKED);
static_assert(kNoMem == SQLITE_NOMEM && kReadOnly == SQLITE_READONLY && kIoErr == SQLITE_IOERR);
static_assert(kCorrupt == SQLITE_CORRUPT && kFull == SQLITE_FULL && kCantOpen == SQLITE_CANTOPEN);
static_assert(kConstraint == SQLITE_CONSTRAINT && kMisuse == SQLITE_MISUSE && kRange == SQLITE_RANGE);
static_assert(kNotADb == SQLITE_NOTADB && kRow == SQLITE_ROW && kDone == SQLITE_DONE);
static_assert(kOpenReadOnly == SQLITE_OPEN_READONLY && kOpenReadWrite == SQLITE_OPEN_READWRITE &&
              kOpenCreate == SQLITE_OPEN_CREATE && kOpenUri == SQLITE_OPEN_URI);

namespace {

// The status of code on database: its message is the connection's when the
// code is the connection's last, else SQLite's text for the code.
Status Make(sqlite3* database, int code) {
  Status status;
  status.code = code;
  if (status.ok()) return status;
  // The connection's message belongs to its latest failure, so it is used only when the codes
  // match. With extended codes on, a unique violation is 2067 on both sides, and primary() makes
  // it 2067 & 0xff = 19, kConstraint.
  if (database != nullptr && sqlite3_extended_errcode(database) == code) {
    status.message = sqlite3_errmsg(database);
  } else {
    status.message = sqlite3_errstr(code);
  }
  return status;
}

Status NotOpen() { return Status{kMisuse, "the database is not open"}; }
Status NotPrepared() { return Status{kMisuse, "the statement is not prepared"}; }

}  // namespace

// Statement

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), database_(std::exchange(other.database_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // Finalizing a null pointer does nothing, so an empty target needs no check.
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
    database_ = std::exchange(other.database_, nullptr);
  }
  return *this;
}

Status Statement::Result(int code) const { return Make(database_, code); }

// As with the other Bind calls, the statement must be fresh or reset: SQLite answers kMisuse while
// it is partway through its rows, and kRange for an index it does not have.
Status Statement::BindInt64(int index, std::int64_t value) {
  if (statement_ == nullptr) return NotPrepared();
  return Result(sqlite3_bind_int64(statement_, index, value));
}

Status Statement::BindDouble(int index, double value) {
  if (statement_ == nullptr) return NotPrepared();
  return Result(sqlite3_bind_double(statement_, index, value));
}

Status Statement::BindText(int index, std::string_view text) {
  if (statement_ == nullptr) return NotPrepared();
  // A view may point at no bytes at all; SQLite takes a null pointer for a
  // NULL, so an empty text is bound from an empty literal.
  const char* bytes = text.empty() ? "" : text.data();
  // The length goes along, so the view need not end in a zero byte.
  return Result(sqlite3_bind_text64(statement_, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Status Statement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
  if (statement_ == nullptr) return NotPrepared();
  // An empty span may hold a null pointer, which would be bound as NULL. A zeroblob of length 0
  // remains a blob, so ColumnIsNull is false for it.
  if (bytes.empty()) return Result(sqlite3_bind_zeroblob(statement_, index, 0));
  return Result(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

Status Statement::BindNull(int index) {
  if (statement_ == nullptr) return NotPrepared();
  return Result(sqlite3_bind_null(statement_, index));
}

// No parameter has index 0, so a Bind call given that 0 fails instead of setting a wrong
// parameter.
int Statement::ParameterIndex(const char* name) const {
  if (statement_ == nullptr) return 0;
  return sqlite3_bind_parameter_index(statement_, name);
}

Status Statement::Step() {
  if (statement_ == nullptr) return NotPrepared();
  return Result(sqlite3_step(statement_));
}

Status Statement::Reset() {
  if (statement_ == nullptr) return NotPrepared();
  return Result(sqlite3_reset(statement_));
}

Status Statement::ClearBindings() {
  if (statement_ == nullptr) return NotPrepared();
  return Result(sqlite3_clear_bindings(statement_));
}

Status Statement::Run() {
  Status status = Step();
  // The result is dropped because after a failed step it only repeats the error held in status.
  // Resetting on every path lets the statement be bound and run again.
  Reset();
  if (status.code != kDone && status.ok()) return Status{kMisuse, "the statement gave rows"};
  return status;
}

// Does not reset: after a row the statement stays on it, so Reset must come before the next Bind.
// value is written only when a row came.
Status Statement::SingleInt64(std::int64_t& value) {
  Status status = Step();
  if (status.row()) {
    value = ColumnInt64(0);
    return Status{};
  }
  // kDone counts as success in ok(), so an empty result has to be turned into an error here.
  return status.ok() ? Status{kError, "no row"} : status;
}

int Statement::ColumnCount() const { return statement_ == nullptr ? 0 : sqlite3_column_count(statement_); }

std::string_view Statement::ColumnName(int column) const {
  const char* name = statement_ == nullptr ? nullptr : sqlite3_column_name(statement_, column);
  return name == nullptr ? std::string_view() : std::string_view(name);
}

// Ask this before reading the column in another type, as SQLite leaves the type undefined after a
// conversion.
bool Statement::ColumnIsNull(int column) const {
  return statement_ == nullptr || sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// A NULL column also reads as 0, so only ColumnIsNull tells the two apart.
std::int64_t Statement::ColumnInt64(int column) const {
  return statement_ == nullptr ? 0 : sqlite3_column_int64(statement_, column);
}

double Statement::ColumnDouble(int column) const {
  return statement_ == nullptr ? 0.0 : sqlite3_column_double(statement_, column);
}

std::string_view Statement::ColumnText(int column) const {
  if (statement_ == nullptr) return {};
  // The text first, then its size: the size is the converted text's.
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (text == nullptr) return {};
  const int size = sqlite3_column_bytes(statement_, column);
  return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::span<const std::uint8_t> Statement::ColumnBlob(int column) const {
  if (statement_ == nullptr) return {};
  const void* blob = sqlite3_column_blob(statement_, column);
  // SQLite gives a null pointer for a blob of length 0 as well as for NULL; both come back as an
  // empty span.
  if (blob == nullptr) return {};
  const int size = sqlite3_column_bytes(statement_, column);
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(blob), static_cast<std::size_t>(size));
}

// Database

Database::~Database() { Close(); }

Database::Database(Database&& other) noexcept : database_(std::exchange(other.database_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    Close();
    database_ = std::exchange(other.database_, nullptr);
  }
  return *this;
}

Status Database::Open(const std::string& path, int flags) {
  Close();
  sqlite3* opened = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &opened, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open usually still gives a handle. It holds the message, which is copied before the
    // handle is closed, and it would leak without that close.
    Status status{code, opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(code)};
    sqlite3_close(opened);
    return status;
  }
  sqlite3_extended_result_codes(opened, 1);
  // Set only after success, so a failed Open leaves the object closed.
  database_ = opened;
  return Status{};
}

Status Database::Open(const std::string& path, int flags, int busyTimeoutMs) {
  Status status = Open(path, flags);
  if (status.ok()) status = SetBusyTimeout(busyTimeoutMs);
  if (!status.ok()) Close();
  return status;
}

Status Database::OpenImage(std::span<const std::uint8_t> bytes) {
  Status status = Open(":memory:", kOpenReadWrite);
  if (!status.ok()) return status;
  // SQLite owns the copy and frees it with the connection.
  const sqlite3_int64 size = static_cast<sqlite3_int64>(bytes.size());
  // sqlite3_malloc64 gives null for 0 bytes, which would pass for a lack of memory, so an empty
  // image asks for 1 byte while size stays 0.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.empty() ? 1 : bytes.size()));
  if (copy == nullptr) {
    Close();
    return Status{kNoMem, "out of memory for the database image"};
  }
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  // FREEONCLOSE makes SQLite free copy even when this call fails, so it must not be freed here.
  const int code = sqlite3_deserialize(database_, "main", copy, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (code != SQLITE_OK) {
    status = Status{code, sqlite3_errmsg(database_)};
    Close();
    return status;
  }
  return Status{};
}

Status Database::Close() {
  if (database_ == nullptr) return Status{};
  // Statements still open keep the connection alive until they finish
  // (close_v2), so a Statement that outlives its Database stays safe.
  const int code = sqlite3_close_v2(database_);
  database_ = nullptr;
  // The handle is gone, so the message comes from the code alone.
  return Make(nullptr, code);
}

Status Database::Exec(FixedSql sql) {
  if (database_ == nullptr) return NotOpen();
  char* error = nullptr;
  // Stops at the first statement that fails; earlier ones keep their effect unless a transaction
  // surrounds them.
  const int code = sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, &error);
  Status status = Make(database_, code);
  if (error != nullptr) {
    if (!status.ok()) status.message = error;
    sqlite3_free(error);
  }
  return status;
}

Status Database::Prepare(FixedSql sql, Statement& statement) {
  // Drops the old statement first, so a failure below leaves it unprepared instead of holding the
  // earlier SQL.
  statement = Statement();
  if (database_ == nullptr) return NotOpen();
  sqlite3_stmt* prepared = nullptr;
  // Only the first statement in the text is compiled; the rest is ignored.
  const int code = sqlite3_prepare_v2(database_, sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_finalize(prepared);
    return Make(database_, code);
  }
  // Blank text or a lone comment compiles without error but yields no statement.
  if (prepared == nullptr) return Status{kMisuse, "no SQL statement in the text"};
  statement.statement_ = prepared;
  statement.database_ = database_;
  return Status{};
}

Status Database::SetBusyTimeout(int milliseconds) {
  if (database_ == nullptr) return NotOpen();
  return Make(database_, sqlite3_busy_timeout(database_, milliseconds));
}

Status Database::EnableWal() {
  Statement statement;
  Status status = Prepare("PRAGMA journal_mode=WAL", statement);
  if (!status.ok()) return status;
  status = statement.Step();
  if (!status.ok()) return status;
  if (!status.row() || statement.ColumnText(0) != "wal") {
    return Status{kError, "the database stays in journal mode " + std::string(statement.ColumnText(0))};
  }
  return Status{};
}

Status Database::CheckIntegrity() {
  Statement statement;
  Status status = Prepare("PRAGMA integrity_check", statement);
  if (!status.ok()) return status;
  std::string findings;
  int rows = 0;
  while ((status = statement.Step()).row()) {
    const std::string_view line = statement.ColumnText(0);
    if (rows == 0 && line == "ok") return Status{};
    // Only the first five findings are joined: of 8 rows, 0 to 4 go into the message. The others
    // are still stepped through, so an error met on the way is returned instead.
    if (rows < 5) {
      if (!findings.empty()) findings += "; ";
      findings += line;
    }
    ++rows;
  }
  if (!status.ok()) return status;
  return Status{kCorrupt, findings.empty() ? "the integrity check gave no answer" : findings};
}

std::int64_t Database::LastInsertRowId() const {
  return database_ == nullptr ? 0 : sqlite3_last_insert_rowid(database_);
}

int Database::Changes() const { return database_ == nullptr ? 0 : sqlite3_changes(database_); }

Status Database::LastError() const {
  if (database_ == nullptr) return NotOpen();
  Status status;
  status.code = sqlite3_extended_errcode(database_);
  if (!status.ok()) status.message = sqlite3_errmsg(database_);
  return status;
}

// Transaction

bool FileAtPath::Take(const std::string& atPath) {
  struct stat info {};
  if (::stat(atPath.c_str(), &info) != 0) return false;
  path = atPath;
  device = info.st_dev;
  inode = info.st_ino;
  return true;
}

// An inode number is unique only within its device, so both must match. An empty path, as before
// the first successful Take, gives false.
bool FileAtPath::StillThere() const {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

Transaction::Transaction(Database& database, Mode mode) : database_(database) {
  // BEGIN IMMEDIATE takes the write lock now, so a busy database shows in status(). A plain BEGIN
  // takes no lock yet, and kBusy can come from a later statement.
  begin_ = mode == Mode::kImmediate ? database_.Exec("BEGIN IMMEDIATE") : database_.Exec("BEGIN");
  active_ = begin_.ok();
}

Transaction::~Transaction() {
  if (active_) Rollback();
}

// While active() stays true after a failure, Commit may be called again; otherwise a further call
// gives kMisuse.
Status Transaction::Commit() {
  if (!active_) return Status{kMisuse, "no transaction is open"};
  Status status = database_.Exec("COMMIT");
  // A COMMIT that failed with kBusy leaves the transaction open to try
  // again; other failures may have rolled it back already.
  active_ = !status.ok() && database_.handle() != nullptr && sqlite3_get_autocommit(database_.handle()) == 0;
  return status;
}

Status Transaction::Rollback() {
  if (!active_) return Status{kMisuse, "no transaction is open"};
  // Cleared before the ROLLBACK, so the destructor does not try again if it fails.
  active_ = false;
  // SQLite can roll back by itself, for example when the disk is full. A ROLLBACK would then fail
  // for want of a transaction, so the work counts as done.
  if (database_.handle() == nullptr || sqlite3_get_autocommit(database_.handle()) != 0) return Status{};
  return database_.Exec("ROLLBACK");
}

}  // namespace tolmek::sqlite
