/*
 * Saves a controller image as a SQLite database and loads it back only when every stored detail
 * agrees with the data. Writing goes through WriteContent into a temporary file, which is closed,
 * flushed and then renamed over the target. Both readers open a database, from a path or from
 * memory, and share LoadChecked, which builds a local image and hands it over after the last
 * check. The kind, name and checksum of a block are derived from its floats on both sides, so a
 * change to those derivations makes existing backups unreadable.
 */
#include "backup/backup_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "backup/sha256.h"
#include "link/contract.h"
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

// The block number is the primary key, so an image that holds the same block twice fails at the
// second insert.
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

// Always returns false, so a caller can report and leave in one statement. A null error pointer
// just drops the message.
bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

bool Check(const sqlite::Status& status, std::string* error, const char* what) {
  if (status.ok()) return true;
  return Fail(error, std::string(what) + ": " + status.message);
}

// The tables are laid out first, then the manifest and all blocks go in under one transaction, so
// the rows are committed together or not at all.
bool WriteContent(Database& db, const ControllerImage& image, std::string* error) {
  if (!Check(db.Exec(kSchema), error, "cannot lay out the backup file")) return false;
  sqlite::Transaction transaction(db, sqlite::Transaction::Mode::kImmediate);
  if (!Check(transaction.status(), error, "cannot write the backup file")) return false;
  Statement manifest;
  if (!Check(db.Prepare("INSERT INTO manifest (format, axis_count, controller_text, created_utc, program_version,"
                        " block_count, data_bytes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                        manifest),
             error, "cannot write the manifest")) {
    return false;
  }
  const Manifest& m = image.manifest;
  manifest.BindInt64(1, m.format);
  manifest.BindInt64(2, m.axisCount);
  manifest.BindText(3, m.controllerText);
  manifest.BindText(4, m.createdUtc);
  manifest.BindText(5, m.programVersion);
  // Both totals are taken from the blocks being written, which gives LoadChecked an independent
  // figure to compare with the rows it finds.
  manifest.BindInt64(6, static_cast<std::int64_t>(image.blocks.size()));
  manifest.BindInt64(7, static_cast<std::int64_t>(image.DataBytes()));
  if (!Check(manifest.Step(), error, "cannot write the manifest")) return false;

  Statement insert;
  if (!Check(db.Prepare("INSERT INTO blocks (block, kind, name, float_count, sha256, data)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                        insert),
             error, "cannot write the blocks")) {
    return false;
  }
  for (const BlockImage& b : image.blocks) {
    // One byte vector feeds both the checksum and the blob, so the two cannot differ. It stays
    // alive until the insert has been stepped.
    const std::vector<std::uint8_t> bytes = FloatBytes(b.floats);
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the reset
    // comes first.
    insert.Reset();
    insert.ClearBindings();
    insert.BindInt64(1, b.block);
    insert.BindText(2, KindName(KindOf(b.block, b.floats)));
    insert.BindText(3, ProgramName(b.block, b.floats));
    insert.BindInt64(4, static_cast<std::int64_t>(b.floats.size()));
    insert.BindText(5, Sha256Hex(bytes));
    insert.BindBlob(6, bytes);
    if (!Check(insert.Step(), error, ("cannot write block " + std::to_string(b.block)).c_str())) return false;
  }
  return Check(transaction.Commit(), error, "cannot write the backup file");
}

// Flushes a file or directory to the disk; a rename is durable only once
// its directory is.
bool Sync(const std::string& path, bool directory) {
  // A directory can be opened only for reading, hence the separate flags; fsync works on that
  // descriptor too.
  const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The checks run from the outside in: the database, its identity, the manifest, each block, then
// the totals. Later checks build on earlier ones, and the caller's image is untouched until all
// have passed.
bool LoadChecked(Database& db, ControllerImage* image, std::string* error) {
  const sqlite::Status integrity = db.CheckIntegrity();
  if (!integrity.ok()) return Fail(error, "not a sound database: " + integrity.message);

  // A SQLite database that never set an application id reports 0, so an ordinary one is turned
  // away here and not by a confusing message about a missing table.
  Statement pragma;
  if (!Check(db.Prepare("PRAGMA application_id", pragma), error, "not a backup file")) return false;
  if (!pragma.Step().row() || pragma.ColumnInt64(0) != kApplicationId) {
    return Fail(error, "not a backup file of this program (another SQLite database)");
  }
  Statement version;
  if (!Check(db.Prepare("PRAGMA user_version", version), error, "not a backup file")) return false;
  if (!version.Step().row() || version.ColumnInt64(0) != kFormatVersion) {
    return Fail(error, "a backup file of another format (" + std::to_string(version.ColumnInt64(0)) + ")");
  }

  ControllerImage read;
  Statement manifest;
  if (!Check(db.Prepare("SELECT format, axis_count, controller_text, created_utc, program_version, block_count,"
                        " data_bytes FROM manifest",
                        manifest),
             error, "the manifest cannot be read")) {
    return false;
  }
  if (!manifest.Step().row()) return Fail(error, "the manifest is missing");
  Manifest& m = read.manifest;
  m.format = static_cast<int>(manifest.ColumnInt64(0));
  // The axis count stays in 64 bits until its range is known, so a huge stored value cannot be
  // narrowed into an acceptable one.
  const std::int64_t axes = manifest.ColumnInt64(1);
  m.controllerText = std::string(manifest.ColumnText(2));
  m.createdUtc = std::string(manifest.ColumnText(3));
  m.programVersion = std::string(manifest.ColumnText(4));
  const std::int64_t blockCount = manifest.ColumnInt64(5);
  const std::int64_t dataBytes = manifest.ColumnInt64(6);
  if (m.format != kFormatVersion) return Fail(error, "the manifest names another format");
  if (axes < contract::kMinAxisCount || axes > contract::kAxisSlots) {
    return Fail(error, "the manifest's axis count " + std::to_string(axes) + " is not 4, 5 or 6");
  }
  m.axisCount = static_cast<int>(axes);
  if (manifest.Step().row()) return Fail(error, "the manifest has more than one row");

  Statement blocks;
  if (!Check(db.Prepare("SELECT block, kind, name, float_count, sha256, data FROM blocks ORDER BY block", blocks),
             error, "the blocks cannot be read")) {
    return false;
  }
  sqlite::Status step;
  while ((step = blocks.Step()).row()) {
    const std::int64_t number = blocks.ColumnInt64(0);
    const std::string where = "block " + std::to_string(number);
    // The range test must precede the cast: 4294967296 would otherwise become block 0.
    if (number < 0 || number > 0xFFFF || !IsBackedUpBlock(static_cast<std::uint32_t>(number))) {
      return Fail(error, where + " is no block a backup holds");
    }
    const std::int64_t floats = blocks.ColumnInt64(3);
    // Bounding the count first also keeps 4 * floats from overflowing in the size test. A count of
    // 12 then needs a blob of exactly 48 bytes.
    if (floats < 1 || floats > static_cast<std::int64_t>(contract::kFlashBlockMaxFloats)) {
      return Fail(error, where + ": a float count of " + std::to_string(floats));
    }
    const std::span<const std::uint8_t> data = blocks.ColumnBlob(5);
    if (static_cast<std::int64_t>(data.size()) != 4 * floats) {
      return Fail(error, where + ": " + std::to_string(data.size()) + " bytes for " + std::to_string(floats) +
                             " floats");
    }
    if (blocks.ColumnText(4) != Sha256Hex(data)) return Fail(error, where + ": its checksum does not match");
    BlockImage b;
    b.block = static_cast<std::uint32_t>(number);
    FloatsFromBytes(data, &b.floats);
    // The kind and name columns are only copies of what the data says. They are computed again
    // here, so a row cannot describe itself as something its floats are not.
    if (blocks.ColumnText(1) != KindName(KindOf(b.block, b.floats))) {
      return Fail(error, where + ": its kind does not match its data");
    }
    if (blocks.ColumnText(2) != ProgramName(b.block, b.floats)) {
      return Fail(error, where + ": its name does not match its data");
    }
    read.blocks.push_back(std::move(b));
  }
  // The loop ends on an error as well as after the last row, and only the status left in step
  // tells the two apart.
  if (!step.ok()) return Fail(error, "the blocks cannot be read: " + step.message);
  // A row that has gone missing leaves all the others valid, so only the totals in the manifest
  // can reveal it.
  if (blockCount != static_cast<std::int64_t>(read.blocks.size())) {
    return Fail(error, "the manifest names " + std::to_string(blockCount) + " blocks, the file holds " +
                           std::to_string(read.blocks.size()));
  }
  if (dataBytes != static_cast<std::int64_t>(read.DataBytes())) {
    return Fail(error, "the manifest's byte count does not match the blocks");
  }
  *image = std::move(read);
  return true;
}

}  // namespace

// The order of steps matters: the contents reach the disk before the rename, so the final name
// does not come to stand for data that is still unwritten. Any failure up to the rename removes
// the temporary file and leaves the target alone.
bool WriteBackupFile(const std::string& path, const ControllerImage& image, std::string* error) {
  const std::string temporary = path + ".partial";
  std::error_code ignored;
  // A partial file of an earlier backup that was cut off goes first.
  fs::remove(temporary, ignored);
  // SQLite could take a leftover journal for that of the new database and roll its old pages into
  // it.
  fs::remove(temporary + "-journal", ignored);
  bool written = false;
  {
    // The inner scope ends the database object before the file is flushed, renamed or removed.
    Database db;
    written = Check(db.Open(temporary, sqlite::kOpenReadWrite | sqlite::kOpenCreate), error,
                    ("cannot create " + temporary).c_str()) &&
              WriteContent(db, image, error) && Check(db.Close(), error, "cannot close the backup file");
  }
  if (written && !Sync(temporary, false)) written = Fail(error, "cannot flush " + temporary + " to the disk");
  if (written) {
    fs::rename(temporary, path, ignored);
    if (ignored) written = Fail(error, "cannot rename " + temporary + " to " + path + ": " + ignored.message());
  }
  if (!written) {
    fs::remove(temporary, ignored);
    fs::remove(temporary + "-journal", ignored);
    return false;
  }
  // A bare file name has an empty parent path, so the path is made absolute to get a directory
  // that can be opened.
  const fs::path parent = fs::absolute(fs::path(path), ignored).parent_path();
  Sync(parent.string(), true);
  return true;
}

bool ReadBackupFile(const std::string& path, ControllerImage* image, std::string* error) {
  std::error_code code;
  // The overload with an error code returns false for a path that cannot be examined, where the
  // other one would throw.
  if (!fs::is_regular_file(path, code)) return Fail(error, path + " is no file");
  Database db;
  if (!Check(db.Open(path, sqlite::kOpenReadOnly), error, ("cannot open " + path).c_str())) return false;
  return LoadChecked(db, image, error);
}

bool ReadBackupBytes(std::span<const std::uint8_t> bytes, ControllerImage* image, std::string* error) {
  Database db;
  if (!Check(db.OpenImage(bytes), error, "cannot open the backup")) return false;
  return LoadChecked(db, image, error);
}

}  // namespace tolmek::backup
