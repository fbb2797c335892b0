/*
 * Stores a controller image as an SQLite file and reads one back after checking it. Writing takes
 * a lock on the name, fills a partial file, closes and flushes it and then renames it over the
 * target, in that order. Reading, from a path or from bytes, opens a database and hands it to one
 * shared check, which goes from the database's integrity through its tables and rows to the
 * meaning of the floats. A work counter shared with SQLite's progress handler bounds that check,
 * and the caller's image is replaced at its very end.
 */
#include "backup/backup_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "backup/messages.h"
#include "backup/sha256.h"
#include "io/io_names_storage.h"
#include "link/contract.h"
#include "params/parameter_store.h"
#include "sqlite/database.h"

namespace tolmek::backup {
namespace {

namespace fs = std::filesystem;
using sqlite::Database;
using sqlite::Statement;

// The application id and format are literals in the SQL: PRAGMA takes no
// bound parameters. They must agree with the constants.
static_assert(kApplicationId == 1414286146);
static_assert(kFormatVersion == 1);

// CheckTable compares column names, declared types and order with the lists in Load, so a change
// here needs the same change there and in the INSERT and SELECT statements; otherwise a freshly
// written backup is refused on reading. NOT NULL and PRIMARY KEY are not compared.
constexpr sqlite::FixedSql kSchema =
    "PRAGMA application_id = 1414286146;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE manifest ("
    "  format INTEGER NOT NULL,"
    "  axis_count INTEGER NOT NULL,"
    "  controller_text TEXT NOT NULL,"
    "  created_utc TEXT NOT NULL,"
    "  program_version TEXT NOT NULL,"
    "  block_count INTEGER NOT NULL,"
    "  data_bytes INTEGER NOT NULL);"
    "CREATE TABLE blocks ("
    "  block INTEGER PRIMARY KEY,"
    "  kind TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  float_count INTEGER NOT NULL,"
    "  sha256 TEXT NOT NULL,"
    "  data BLOB NOT NULL);";

// Returns false so that a caller can report and leave in one statement, return Fail(...). A null
// error is allowed and drops the message.
bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

bool Check(const sqlite::Status& status, std::string* error, Msg what) {
  if (status.ok()) return true;
  return Fail(error, Say(what, status.message));
}

std::string Number(std::int64_t n) { return std::to_string(n); }

bool WriteContent(Database& db, const ControllerImage& image, std::string* error) {
  if (!Check(db.Exec(kSchema), error, Msg::kCannotWrite)) return false;
  sqlite::Transaction transaction(db, sqlite::Transaction::Mode::kImmediate);
  if (!Check(transaction.status(), error, Msg::kCannotWrite)) return false;
  Statement manifest;
  if (!Check(db.Prepare("INSERT INTO manifest (format, axis_count, controller_text, created_utc, program_version,"
                        " block_count, data_bytes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                        manifest),
             error, Msg::kCannotWrite)) {
    return false;
  }
  const Manifest& m = image.manifest;
  manifest.BindInt64(1, m.format);
  manifest.BindInt64(2, m.axisCount);
  manifest.BindText(3, m.controllerText);
  manifest.BindText(4, m.createdUtc);
  manifest.BindText(5, m.programVersion);
  // Both totals are counted from the blocks, and Load counts them again. Two blocks of 100 and 50
  // floats give a block_count of 2 and data_bytes of 600.
  manifest.BindInt64(6, static_cast<std::int64_t>(image.blocks.size()));
  manifest.BindInt64(7, static_cast<std::int64_t>(image.DataBytes()));
  if (!Check(manifest.Step(), error, Msg::kCannotWrite)) return false;

  Statement insert;
  if (!Check(db.Prepare("INSERT INTO blocks (block, kind, name, float_count, sha256, data)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                        insert),
             error, Msg::kCannotWrite)) {
    return false;
  }
  for (const BlockImage& b : image.blocks) {
    const std::vector<std::uint8_t> bytes = FloatBytes(b.floats);
    // SQLite takes new bindings only on a statement that was reset after its last step. Clearing
    // them turns a parameter left unbound into NULL, which the NOT NULL columns refuse, instead of
    // the previous block's value.
    insert.Reset();
    insert.ClearBindings();
    insert.BindInt64(1, b.block);
    insert.BindText(2, KindName(KindOf(b.block, b.floats)));
    insert.BindText(3, ProgramName(b.block, b.floats));
    insert.BindInt64(4, static_cast<std::int64_t>(b.floats.size()));
    insert.BindText(5, Sha256Hex(bytes));
    insert.BindBlob(6, bytes);
    const sqlite::Status step = insert.Step();
    if (!step.ok()) return Fail(error, Say(Msg::kCannotWriteBlock, {Number(b.block), step.message}));
  }
  return Check(transaction.Commit(), error, Msg::kCannotWrite);
}

// Flushes a file or directory to the disk; a rename is durable only once
// its directory is.
bool Sync(const std::string& path, bool directory) {
  // A directory cannot be opened for writing, so it is opened read-only, and O_DIRECTORY makes the
  // open fail if the path is something else.
  const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// ---- Reading a file that may come from anywhere ----

// The largest file a backup can be: 202 blocks of 16384 floats with the
// pages around them come to about 13.5 MB.
constexpr std::uint64_t kMaxFileBytes = 32u << 20;
// Rows of blocks read: one more than a backup holds, to tell a file that
// holds more.
constexpr int kMaxBlockRows = 203;
// The largest text or blob SQLite hands over: a block's data is 64 KiB.
constexpr int kMaxValueBytes = 1 << 20;
// SQLite calls the progress handler every kOpsPerCall virtual machine
// instructions; the check stops after kMaxProgressCalls calls, a million
// instructions, well under a second. The check of a full backup (202 rows)
// takes under ten thousand; a file that needs a hundred times more is
// refused, whatever makes it so costly.
constexpr int kOpsPerCall = 1000;
constexpr int kMaxProgressCalls = 1000;

// CountWork gets this through SQLite as a bare pointer, and Checker reads exceeded to tell a
// statement stopped for its cost from one that failed otherwise.
struct WorkBound {
  int calls = 0;
  bool exceeded = false;
};

int CountWork(void* context) {
  auto* bound = static_cast<WorkBound*>(context);
  // Calls 1 to 1000 let SQLite go on and call 1001 stops it. The count is not set back between
  // statements, so the budget covers the whole check, and once it is spent later calls stop their
  // statements too.
  if (++bound->calls <= kMaxProgressCalls) return 0;
  bound->exceeded = true;
  return 1;  // interrupts the statement
}

// Sets the connection up for a file from anywhere: the schema's functions
// are not trusted, no value is larger than a block can be, and the work is
// bounded.
void Guard(Database& db, WorkBound* bound) {
  sqlite3* handle = db.handle();
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_progress_handler(handle, kOpsPerCall, &CountWork, bound);
}

// Each step of Load relies on the ones before it. The object owns nothing: the database, the work
// bound and the error text belong to the caller and must outlive it, and the error pointer may be
// null.
class Checker {
 public:
  Checker(Database& db, const WorkBound& bound, std::string* error) : db_(db), bound_(bound), error_(error) {}

  bool Load(ControllerImage* image);

 private:
  // A failure of SQLite: the work bound when it stopped the statement.
  bool SqlFail(Msg what, const sqlite::Status& status) {
    if (bound_.exceeded) return Fail(error_, Say(Msg::kTooMuchWork));
    return Fail(error_, Say(what, status.message));
  }
  bool CheckHeader();
  bool CheckTable(const char* table, const std::vector<std::pair<const char*, const char*>>& columns);
  bool LoadManifest(ControllerImage& read, std::int64_t* blockCount, std::int64_t* dataBytes);
  bool LoadBlocks(ControllerImage& read);
  bool CheckContent(const ControllerImage& read);

  Database& db_;
  const WorkBound& bound_;
  std::string* error_;
};

bool Checker::CheckHeader() {
  // The integrity check comes first, so that the queries after it work on a database structure
  // found intact.
  const sqlite::Status integrity = db_.CheckIntegrity();
  if (!integrity.ok()) {
    if (bound_.exceeded) return Fail(error_, Say(Msg::kTooMuchWork));
    return Fail(error_, Say(Msg::kNotSound, integrity.message));
  }
  Statement pragma;
  // A database that never set an application id reports 0, so it is refused here as a foreign one.
  if (!db_.Prepare("PRAGMA application_id", pragma).ok() || !pragma.Step().row() ||
      pragma.ColumnInt64(0) != kApplicationId) {
    return Fail(error_, Say(Msg::kForeignDatabase));
  }
  Statement version;
  if (!db_.Prepare("PRAGMA user_version", version).ok() || !version.Step().row()) {
    return Fail(error_, Say(Msg::kForeignDatabase));
  }
  if (version.ColumnInt64(0) != kFormatVersion) return Fail(error_, Say(Msg::kOtherFormat, Number(version.ColumnInt64(0))));
  return true;
}

// The table must be a plain table (no view, no virtual table) whose
// columns are exactly these names and declared types, in this order, none
// of them generated.
bool Checker::CheckTable(const char* table, const std::vector<std::pair<const char*, const char*>>& columns) {
  Statement object;
  // SQLite matches table names without regard to case, so a table created as Manifest would serve
  // the later queries; the lookup here has to find it too.
  sqlite::Status status = db_.Prepare("SELECT type, sql FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", object);
  if (!status.ok()) return SqlFail(Msg::kNotSound, status);
  object.BindText(1, table);
  status = object.Step();
  if (!status.ok()) return SqlFail(Msg::kNotSound, status);
  if (!status.row()) return Fail(error_, Say(Msg::kTableMissing, table));
  const std::string type(object.ColumnText(0));
  // sqlite_schema gives a virtual table the type table as well, so its SQL text has to tell them
  // apart. CREATE VIRTUAL TABLE is 20 characters long, so the first 32 are enough, and upper case
  // evens out the spelling.
  std::string sql(object.ColumnText(1).substr(0, 32));
  for (char& c : sql) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (type != "table") return Fail(error_, Say(Msg::kNoPlainTable, {table, type}));
  if (sql.rfind("CREATE VIRTUAL TABLE", 0) == 0) return Fail(error_, Say(Msg::kNoPlainTable, {table, "virtual table"}));

  std::string wanted;
  for (const auto& [name, declared] : columns) wanted += (wanted.empty() ? "" : ", ") + std::string(name) + " " + declared;
  Statement info;
  // table_xinfo also lists hidden and generated columns, which table_info leaves out, and gives
  // them a hidden value other than 0. The type is compared in upper case, the name exactly as
  // stored.
  status = db_.Prepare("SELECT name, upper(type), hidden FROM pragma_table_xinfo(?1)", info);
  if (!status.ok()) return SqlFail(Msg::kNotSound, status);
  info.BindText(1, table);
  std::size_t k = 0;
  bool same = true;
  while ((status = info.Step()).row()) {
    // The test of k comes first, so a surplus column does not index past the list. The loop runs
    // on after a mismatch, so status still tells whether the listing itself failed.
    if (k >= columns.size() || info.ColumnText(0) != columns[k].first || info.ColumnText(1) != columns[k].second ||
        info.ColumnInt64(2) != 0) {
      same = false;
    }
    ++k;
  }
  if (!status.ok()) return SqlFail(Msg::kNotSound, status);
  if (!same || k != columns.size()) return Fail(error_, Say(Msg::kWrongColumns, {table, wanted}));
  return true;
}

// typeof() of a value read.
bool IsType(const Statement& row, int typeColumn, std::string_view type) { return row.ColumnText(typeColumn) == type; }

bool Checker::LoadManifest(ControllerImage& read, std::int64_t* blockCount, std::int64_t* dataBytes) {
  Statement manifest;
  // Each value is preceded by its typeof, so column 2 * c holds the type and 2 * c + 1 the value.
  // An SQLite column may hold another type than declared, and a typed read would convert it
  // silently. LIMIT 2 is enough to notice a second row.
  const sqlite::Status prepared = db_.Prepare(
      "SELECT typeof(format), format, typeof(axis_count), axis_count, typeof(controller_text), controller_text,"
      " typeof(created_utc), created_utc, typeof(program_version), program_version, typeof(block_count), block_count,"
      " typeof(data_bytes), data_bytes FROM manifest LIMIT 2",
      manifest);
  if (!prepared.ok()) return SqlFail(Msg::kManifestUnreadable, prepared);
  sqlite::Status step = manifest.Step();
  if (!step.ok()) return SqlFail(Msg::kManifestUnreadable, step);
  if (!step.row()) return Fail(error_, Say(Msg::kManifestMissing));
  static constexpr struct {
    const char* column;
    const char* type;
  } kTypes[] = {{"format", "integer"},      {"axis_count", "integer"},      {"controller_text", "text"},
                {"created_utc", "text"},    {"program_version", "text"},    {"block_count", "integer"},
                {"data_bytes", "integer"}};
  for (int c = 0; c < 7; ++c) {
    if (!IsType(manifest, 2 * c, kTypes[c].type)) {
      return Fail(error_, Say(Msg::kManifestValueType,
                              {kTypes[c].column, std::string(manifest.ColumnText(2 * c)), kTypes[c].type}));
    }
  }
  Manifest& m = read.manifest;
  const std::int64_t format = manifest.ColumnInt64(1);
  const std::int64_t axes = manifest.ColumnInt64(3);
  // The texts are copied into strings here, because the second Step below ends the life of this
  // row's column values.
  m.controllerText = std::string(manifest.ColumnText(5));
  m.createdUtc = std::string(manifest.ColumnText(7));
  m.programVersion = std::string(manifest.ColumnText(9));
  *blockCount = manifest.ColumnInt64(11);
  *dataBytes = manifest.ColumnInt64(13);
  if (format != kFormatVersion) return Fail(error_, Say(Msg::kManifestFormat));
  m.format = kFormatVersion;
  // The range is tested on the 64-bit value, before the cast to int could cut it: 4294967301 would
  // otherwise become 5.
  if (axes < contract::kMinAxisCount || axes > contract::kAxisSlots) {
    return Fail(error_, Say(Msg::kManifestAxes, Number(axes)));
  }
  m.axisCount = static_cast<int>(axes);
  step = manifest.Step();
  if (!step.ok()) return SqlFail(Msg::kManifestUnreadable, step);
  if (step.row()) return Fail(error_, Say(Msg::kManifestRows));
  return true;
}

bool Checker::LoadBlocks(ControllerImage& read) {
  Statement blocks;
  const sqlite::Status prepared =
      db_.Prepare("SELECT typeof(block), block, typeof(kind), kind, typeof(name), name, typeof(float_count), float_count,"
                  " typeof(sha256), sha256, typeof(data), data FROM blocks LIMIT 203",
                  blocks);
  static_assert(kMaxBlockRows == 203);
  if (!prepared.ok()) return SqlFail(Msg::kBlocksUnreadable, prepared);
  std::set<std::int64_t> seen;
  sqlite::Status step;
  int rows = 0;
  while ((step = blocks.Step()).row()) {
    // Up to 202 rows pass; row 203 proves that there are too many, and the message names 202 as
    // the limit.
    if (++rows >= kMaxBlockRows) return Fail(error_, Say(Msg::kTooManyBlocks, Number(kMaxBlockRows - 1)));
    if (!IsType(blocks, 0, "integer")) return Fail(error_, Say(Msg::kBlockNumberType, blocks.ColumnText(0)));
    const std::int64_t number = blocks.ColumnInt64(1);
    const std::string block = Number(number);
    // The range test runs on the 64-bit number, because the cast would fold 4294967296 onto block
    // 0.
    if (number < 0 || number > 0xFFFF || !IsBackedUpBlock(static_cast<std::uint32_t>(number))) {
      return Fail(error_, Say(Msg::kBlockNotKept, block));
    }
    // CheckTable does not look at the primary key, so a table without one could hold the same
    // number twice; the set catches that.
    if (!seen.insert(number).second) return Fail(error_, Say(Msg::kBlockTwice, block));
    static constexpr struct {
      int typeColumn;
      const char* column;
      const char* type;
    } kTypes[] = {{2, "kind", "text"}, {4, "name", "text"}, {6, "float_count", "integer"}, {8, "sha256", "text"},
                  {10, "data", "blob"}};
    for (const auto& t : kTypes) {
      if (!IsType(blocks, t.typeColumn, t.type)) {
        return Fail(error_, Say(Msg::kBlockValueType,
                                {block, t.column, std::string(blocks.ColumnText(t.typeColumn)), t.type}));
      }
    }
    const std::int64_t floats = blocks.ColumnInt64(7);
    // The upper limit also keeps 4 * floats below from overflowing, and the lower one keeps the
    // rule that a BlockImage is never empty.
    if (floats < 1 || floats > static_cast<std::int64_t>(contract::kFlashBlockMaxFloats)) {
      return Fail(error_, Say(Msg::kBlockFloatCount, {block, Number(floats)}));
    }
    const std::span<const std::uint8_t> data = blocks.ColumnBlob(11);
    // 100 floats need exactly 400 bytes. Past this test the size is a multiple of 4, which is what
    // FloatsFromBytes requires, so its result is not looked at.
    if (static_cast<std::int64_t>(data.size()) != 4 * floats) {
      return Fail(error_, Say(Msg::kBlockSize, {block, Number(static_cast<std::int64_t>(data.size())), Number(floats)}));
    }
    if (blocks.ColumnText(9) != Sha256Hex(data)) return Fail(error_, Say(Msg::kBlockChecksum, block));
    BlockImage b;
    b.block = static_cast<std::uint32_t>(number);
    FloatsFromBytes(data, &b.floats);
    if (blocks.ColumnText(3) != KindName(KindOf(b.block, b.floats))) return Fail(error_, Say(Msg::kBlockKind, block));
    if (blocks.ColumnText(5) != ProgramName(b.block, b.floats)) return Fail(error_, Say(Msg::kBlockName, block));
    read.blocks.push_back(std::move(b));
  }
  if (!step.ok()) return SqlFail(Msg::kBlocksUnreadable, step);
  // The query asks for no order, while ControllerImage promises ascending block numbers.
  std::sort(read.blocks.begin(), read.blocks.end(),
            [](const BlockImage& a, const BlockImage& b) { return a.block < b.block; });
  return true;
}

// A whole number as text, anything else as the float's shortest form.
std::string FloatText(float value) {
  // Below 1e9 the conversion to an integer cannot overflow. 5.0 gives 5; 5.5 and 2e9 go on to %g
  // and give 5.5 and 2e+09.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f) {
    return Number(static_cast<std::int64_t>(value));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// What the controller itself makes of the blocks it would be given: the
// parameter block must pass the check that linking applies, for the
// manifest's axis count, and the IO names must read as names.
bool Checker::CheckContent(const ControllerImage& read) {
  const int axes = read.manifest.axisCount;
  if (const BlockImage* zero = read.Find(contract::kBlockParameters)) {
    params::ParameterBlock block;
    const std::size_t n = std::min<std::size_t>(zero->floats.size(), params::kBlockFloats);
    for (std::size_t i = 0; i < n; ++i) block[static_cast<int>(i)] = zero->floats[i];
    const float own = block.header(params::Header::blockAxisCount);
    // A block made for another axis count gets a message of its own, with both numbers, ahead of
    // the general check. Without the magic the header field has no meaning, so that case is left
    // to CheckParameterBlock.
    if (block.header(params::Header::blockMagic) == params::PARAM_BLOCK_MAGIC && own != static_cast<float>(axes)) {
      return Fail(error_, Say(Msg::kParametersOtherAxes, {FloatText(own), Number(axes)}));
    }
    if (params::CheckParameterBlock(block, static_cast<std::uint32_t>(n), axes) != link::kOk) {
      return Fail(error_, Say(Msg::kParametersInvalid));
    }
  }
  if (const BlockImage* names = read.Find(contract::kBlockIoNames)) {
    // The decoded names are dropped; what counts is whether the block decodes. A backup without
    // block 202 skips this test.
    io::NamesHeader header{};
    io::InputArea inputs{};
    io::OutputArea outputs{};
    if (!io::DecodeNamesBlock(names->floats.data(), static_cast<std::uint32_t>(names->floats.size()), header, inputs,
                              outputs)) {
      return Fail(error_, Say(Msg::kIoNamesInvalid));
    }
  }
  return true;
}

bool Checker::Load(ControllerImage* image) {
  if (!CheckHeader()) return false;
  // The tables are checked before their rows are read, because a view or virtual table in their
  // place would run its own logic when queried.
  if (!CheckTable("manifest", {{"format", "INTEGER"},
                               {"axis_count", "INTEGER"},
                               {"controller_text", "TEXT"},
                               {"created_utc", "TEXT"},
                               {"program_version", "TEXT"},
                               {"block_count", "INTEGER"},
                               {"data_bytes", "INTEGER"}}) ||
      !CheckTable("blocks", {{"block", "INTEGER"},
                             {"kind", "TEXT"},
                             {"name", "TEXT"},
                             {"float_count", "INTEGER"},
                             {"sha256", "TEXT"},
                             {"data", "BLOB"}})) {
    return false;
  }
  ControllerImage read;
  std::int64_t blockCount = 0;
  std::int64_t dataBytes = 0;
  if (!LoadManifest(read, &blockCount, &dataBytes) || !LoadBlocks(read)) return false;
  // Rows that are each correct can still be too few; the manifest's totals show that some are
  // gone.
  if (blockCount != static_cast<std::int64_t>(read.blocks.size())) {
    return Fail(error_, Say(Msg::kBlockCount, {Number(blockCount), Number(static_cast<std::int64_t>(read.blocks.size()))}));
  }
  if (dataBytes != static_cast<std::int64_t>(read.DataBytes())) return Fail(error_, Say(Msg::kByteCount));
  if (!CheckContent(read)) return false;
  *image = std::move(read);
  return true;
}

bool LoadChecked(Database& db, ControllerImage* image, std::string* error) {
  WorkBound bound;
  Guard(db, &bound);
  Checker checker(db, bound, error);
  const bool loaded = checker.Load(image);
  // The handler holds a pointer to bound, a local of this function, while the database lives on in
  // the caller. It is taken out so that SQLite cannot call it with a dead pointer.
  sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
  return loaded;
}

// "file:/path?mode=ro&immutable=1": read-only, and immutable, so that SQLite
// neither creates nor reads a -wal, -shm or -journal file beside it and takes
// no lock. The path is percent-encoded, so no character of a file name can
// add a parameter.
std::string ImmutableUri(const std::string& path) {
  std::error_code ignored;
  const std::string absolute = fs::absolute(fs::path(path), ignored).string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char ch : absolute.empty() ? path : absolute) {
    // The byte is handled as unsigned: isalnum does not allow a negative char, and the shift below
    // would give a wrong index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      // The high four bits give the first digit and the low four the second. A question mark,
      // 0x3F, becomes %3F and so does not start the parameters; a byte 0xE5 becomes %E5.
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?mode=ro&immutable=1";
}

}  // namespace

NameLock::~NameLock() { Release(); }

bool NameLock::Acquire(const std::string& path, std::string* error) {
  Release();
  const std::string lockPath = path + ".lock";
  // The lock file is removed when the lock is let go; one opened just before
  // that removal is another file than the name holds now, so it is taken
  // again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, Say(Msg::kCannotLock, {lockPath, std::strerror(errno)}));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // The close below may change errno, so the cause is kept first.
      const int cause = errno;
      ::close(fd);
      if (cause == EWOULDBLOCK) return Fail(error, Say(Msg::kAnotherBackupWriting, path));
      return Fail(error, Say(Msg::kCannotLock, {lockPath, std::strerror(cause)}));
    }
    // The open file and the name must share device and inode. Say B opens the lock file while A
    // holds it, A removes it and lets go, and C creates a new one: B and C could each lock a file
    // of their own. B sees the difference here and tries again.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      lockPath_ = lockPath;
      return true;
    }
    ::close(fd);
  }
  return Fail(error, Say(Msg::kAnotherBackupWriting, path));
}

void NameLock::Release() {
  // With no lock held this does nothing, so the destructor may follow an explicit Release. The
  // file is unlinked while still locked: after the close another process could lock it, and the
  // unlink would then take the name from under that process.
  if (fd_ < 0) return;
  ::unlink(lockPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  lockPath_.clear();
}

bool WriteBackupFile(const std::string& path, const ControllerImage& image, std::string* error) {
  // One backup at a time writes a name: another one would remove the first
  // one's partial file under it.
  NameLock lock;
  if (!lock.Acquire(path, error)) return false;
  // The partial file lies in the target's directory, so the rename stays within one file system
  // and replaces an older backup in one step.
  const std::string temporary = path + ".partial";
  std::error_code ignored;
  // A partial file of an earlier backup that was cut off goes first.
  fs::remove(temporary, ignored);
  // SQLite looks for a rollback journal under the database's name plus -journal, so one left from
  // an earlier run must not lie beside the new file.
  fs::remove(temporary + "-journal", ignored);
  bool written = false;
  {
    Database db;
    const sqlite::Status opened = db.Open(temporary, sqlite::kOpenReadWrite | sqlite::kOpenCreate);
    if (!opened.ok()) {
      written = Fail(error, Say(Msg::kCannotCreate, {temporary, opened.message}));
    } else {
      // Close is checked like a write, since the flush and the rename need a file that SQLite is
      // done with.
      written = WriteContent(db, image, error) && Check(db.Close(), error, Msg::kCannotWrite);
    }
  }
  // The content must be on the disk before the rename; otherwise a power loss could leave the
  // final name on an incomplete file.
  if (written && !Sync(temporary, false)) written = Fail(error, Say(Msg::kCannotFlush, temporary));
  if (written) {
    fs::rename(temporary, path, ignored);
    // Despite its name, ignored is read here. A successful rename clears it, so an error left from
    // the removals above does not count.
    if (ignored) written = Fail(error, Say(Msg::kCannotRename, {temporary, path, ignored.message()}));
  }
  if (!written) {
    fs::remove(temporary, ignored);
    fs::remove(temporary + "-journal", ignored);
    return false;
  }
  // A bare file name has an empty parent path, so it is made absolute first. The result of Sync is
  // not used: the complete file already stands under its name.
  const fs::path parent = fs::absolute(fs::path(path), ignored).parent_path();
  Sync(parent.string(), true);
  return true;
}

bool ReadBackupFile(const std::string& path, ControllerImage* image, std::string* error) {
  std::error_code code;
  if (!fs::is_regular_file(path, code)) return Fail(error, Say(Msg::kNoFile, path));
  const std::uintmax_t size = fs::file_size(path, code);
  if (code) return Fail(error, Say(Msg::kCannotOpen, {path, code.message()}));
  // SQLite opens an empty file as a database without tables, which would end in a message about a
  // foreign database.
  if (size == 0) return Fail(error, Say(Msg::kEmptyFile));
  if (size > kMaxFileBytes) return Fail(error, Say(Msg::kTooLarge, Number(static_cast<std::int64_t>(size))));
  Database db;
  const sqlite::Status opened = db.Open(ImmutableUri(path), sqlite::kOpenReadOnly | sqlite::kOpenUri);
  if (!opened.ok()) return Fail(error, Say(Msg::kCannotOpen, {path, opened.message}));
  return LoadChecked(db, image, error);
}

bool ReadBackupBytes(std::span<const std::uint8_t> bytes, ControllerImage* image, std::string* error) {
  if (bytes.empty()) return Fail(error, Say(Msg::kEmptyFile));
  if (bytes.size() > kMaxFileBytes) {
    return Fail(error, Say(Msg::kTooLarge, Number(static_cast<std::int64_t>(bytes.size()))));
  }
  Database db;
  // There is no path to name here, so a failed open is reported as an unsound database.
  const sqlite::Status opened = db.OpenImage(bytes);
  if (!opened.ok()) return Fail(error, Say(Msg::kNotSound, opened.message));
  return LoadChecked(db, image, error);
}

}  // namespace tolmek::backup
