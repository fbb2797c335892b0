// Whole-controller backup and restore against in-process virtual controllers
// linked over loopback TCP: the file, the plan, the write-verify and every
// refusal that must leave the controller untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "backup/controller_reader.h"
#include "backup/messages.h"
#include "backup/restore.h"
#include "backup/sha256.h"
#include "sim/default_flash.h"
#include "sqlite/database.h"
#include "tests/backup/backup_fixture.h"
#include "text/translation.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"
#include "tools/backup_command.h"
#include "tools/terminal_text.h"

namespace tolmek::backup {
namespace {

namespace fs = std::filesystem;
using testing::LinkedController;
using testing::ProgramFloats;
using testing::SameBits;
using testing::TempDir;

// The messages in English, as the command line prints them, for every test
// of the process.
class EnglishMessages : public ::testing::Environment {
 public:
  // The lookup is process-wide, and the tests below compare English substrings of the messages, so
  // it has to be in place before the first test runs.
  void SetUp() override { text::SetTextLookup(&EnglishText); }
  void TearDown() override { text::SetTextLookup(nullptr); }
};
// Registered while static objects are initialised, so it takes effect without a main function
// here. GoogleTest takes ownership of the environment and deletes it itself; the pointer exists
// just to make the registration run.
const ::testing::Environment* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishMessages);

// Blocks 1 to 3 hold the default program files, so the added ones take blocks 4 to 33 and leave
// those three equal on the source and a fresh target.
constexpr std::uint32_t kFirstExtra = 4;
constexpr int kExtraPrograms = 30;

// A source controller whose flash differs from a fresh one in every kind of
// block: thirty more program files, an erased file, a changed parameter
// block and changed IO names.
void FillSource(LinkedController& source) {
  // Block and length both follow from k: k = 0 gives block 4 with 0 steps, k = 5 block 9 with 100
  // steps, k = 29 block 33 with 580 steps. The case FlippedInAProgramFile rebuilds P9 from the
  // same numbers to find it in the file, so a change here must be made there too.
  for (int k = 0; k < kExtraPrograms; ++k) {
    const std::uint32_t id = kFirstExtra + static_cast<std::uint32_t>(k);
    source.Put(id, ProgramFloats("P" + std::to_string(id), k == 0 ? 0 : 20 * k, 6, id));
  }
  // An erased file still is a block of the backup. It counts among the 36 blocks (0, 202, 1 to 3,
  // 4 to 33 and 150) but not among the 33 program files.
  source.Put(150, std::vector<float>(12, 0.0f));  // what the file manager's delete leaves
  std::vector<float> parameters = source.Block(contract::kBlockParameters);
  // One float is moved and the rest kept, because the block must differ from a fresh controller's
  // and still pass as a parameter block when the backup is read back.
  parameters[7] += 0.125f;
  source.Put(contract::kBlockParameters, parameters);
  std::vector<float> names = source.Block(contract::kBlockIoNames);
  // As with the parameters, a single float changes, since a block 202 that no longer reads as IO
  // names would get the whole file refused.
  names[10] = 65.0f;
  source.Put(contract::kBlockIoNames, names);
}

// Reads the source over its link and writes the image to controller.tbk in dir; a second call with
// the same dir writes to the same name. The checks are EXPECT because ASSERT needs a function
// returning void, so the path is returned even after a failure.
std::string Backup(LinkedController& source, const TempDir& dir) {
  const std::string path = dir.File("controller.tbk");
  ControllerImage image;
  const ReadOutcome read = ReadController(source.link(), &image);
  EXPECT_EQ(read.status, link::kOk) << read.message;
  std::string error;
  EXPECT_TRUE(WriteBackupFile(path, image, &error)) << error;
  return path;
}

// The code starts at -1 so that a run that never set it cannot pass for exit code 0.
struct CommandRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the restore through the command's own entry point, in this process and over the target's
// link, with both output streams caught as text. The four switches are positional:
// RunRestore(four, file, false, false, true) forces, and a single true after the file is a dry
// run.
CommandRun RunRestore(LinkedController& target, const std::string& file, bool dryRun = false, bool prune = false,
                      bool force = false, bool all = false) {
  tools::BackupCommand c;
  c.kind = tools::BackupCommand::Kind::kRestore;
  c.chosen = true;
  c.file = file;
  c.dryRun = dryRun;
  c.prune = prune;
  c.force = force;
  c.all = all;
  std::ostringstream out, err;
  CommandRun run;
  run.code = tools::RunBackupCommand(c, target.link(), out, err, false);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Works on two controllers that start from the same default flash, so the plan's counts follow
// from what FillSource changed, and then restores a second time to show that equal blocks are not
// written again.
TEST(BackupRestore, AFreshControllerRestoredFromABackupHoldsEveryBlockFloatForFloat) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);

  LinkedController target;
  // Empties the call log so that WrittenBlocks below reports this restore alone.
  target.controller().ClearCalls();
  const CommandRun run = RunRestore(target, file);
  ASSERT_EQ(run.code, 0) << run.err;
  // The changed blocks are 0 and 202, which a fresh controller also holds with other floats. The
  // new ones are the 30 files and the erased block 150: the target holds nothing there, so even an
  // erased file counts as new.
  EXPECT_NE(run.out.find("2 changed, 31 new"), std::string::npos) << run.out;

  int compared = 0;
  for (const std::uint32_t block : BackedUpBlocks()) {
    EXPECT_TRUE(SameBits(target.Block(block), source.Block(block))) << "block " << block;
    ++compared;
  }
  // Guards the loop against passing on a shortened list. The 202 blocks are the parameters in
  // block 0, the program blocks 1 to 200 and the IO names in block 202; block 201 is not backed
  // up.
  EXPECT_EQ(compared, 202);
  // Only what differed was written: the parameter block, the IO names, the
  // new files and the erased one; the three default files were equal.
  const std::vector<std::uint32_t> written = target.WrittenBlocks();
  // 2 + 30 + 1 = 33 writes: the two changed blocks, the added files and the erased one.
  EXPECT_EQ(written.size(), 2u + kExtraPrograms + 1u);
  EXPECT_EQ(std::count(written.begin(), written.end(), 1u), 0);
  // A second restore finds nothing to do.
  target.controller().ClearCalls();
  const CommandRun again = RunRestore(target, file);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_TRUE(target.WrittenBlocks().empty());
  // The 36 blocks are the 33 just written and the default files 1 to 3, and all of them now
  // compare equal, so the plan has nothing to write.
  EXPECT_NE(again.out.find("36 unchanged, 0 changed, 0 new, 0 kept"), std::string::npos) << again.out;
}

TEST(BackupFile, HoldsTheManifestAndEveryBlockAndLeavesNoPartialFile) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  // The backup is built under the name with .partial added, and a finished write must leave
  // nothing under it.
  EXPECT_FALSE(fs::exists(file + ".partial"));
  ControllerImage image;
  std::string error;
  ASSERT_TRUE(ReadBackupFile(file, &image, &error)) << error;
  EXPECT_EQ(image.manifest.axisCount, 6);
  EXPECT_EQ(image.manifest.controllerText, "TOLMEK VC-6");
  EXPECT_EQ(image.manifest.programVersion, ProgramVersion());
  // The time differs from run to run, so just the length of its text is checked.
  EXPECT_EQ(image.manifest.createdUtc.size(), 20u);
  // 3 default files and 30 added ones make 33; the erased block 150 is in the image but is no
  // program file.
  EXPECT_EQ(image.ProgramFiles(), 3 + kExtraPrograms);
  for (const BlockImage& b : image.blocks) EXPECT_TRUE(SameBits(b.floats, source.Block(b.block))) << b.block;

  // Readable with standard tools: the tables say what they hold.
  sqlite::Database db;
  ASSERT_TRUE(db.Open(file, sqlite::kOpenReadOnly).ok());
  sqlite::Statement names;
  ASSERT_TRUE(db.Prepare("SELECT kind, name, float_count FROM blocks WHERE block = ?1", names).ok());
  // Block 5 is k = 1 in FillSource, the file P5. Bound values count from 1, the columns read below
  // from 0.
  names.BindInt64(1, 5);
  ASSERT_TRUE(names.Step().row());
  EXPECT_EQ(names.ColumnText(0), "program");
  EXPECT_EQ(names.ColumnText(1), "P5");
  EXPECT_EQ(names.ColumnInt64(2), static_cast<std::int64_t>(contract::kProgramBlockFloats));
}

// The largest backup there is, 200 program files of 1000 steps, reads back
// whole: none of the bounds a file from elsewhere meets is too tight for it.
TEST(BackupFile, AFullControllerOf200LongProgramsReadsBackWhole) {
  TempDir dir;
  LinkedController source;
  std::vector<std::pair<std::uint32_t, std::vector<float>>> programs;
  for (std::uint32_t id = contract::kBlockFirstProgram; id <= contract::kBlockLastProgram; ++id) {
    // Each file gets its own name and its block number as pattern, so a block that came back under
    // another's number would fail the comparison.
    programs.emplace_back(id, ProgramFloats("F" + std::to_string(id), program::kMaxSteps, 6, id));
  }
  // Fills the flash directly, past the link, and replaces the default files in blocks 1 to 3. That
  // is why the image has 200 program files and not 203, and 202 blocks with the parameters and the
  // IO names.
  ASSERT_EQ(source.controller().flashForSetup().WriteMany(programs), link::kOk);
  const std::string file = Backup(source, dir);
  ControllerImage image;
  std::string error;
  ASSERT_TRUE(ReadBackupFile(file, &image, &error)) << error;
  EXPECT_EQ(image.blocks.size(), 202u);
  EXPECT_EQ(image.ProgramFiles(), 200);
  for (const auto& [id, floats] : programs) {
    const BlockImage* b = image.Find(id);
    // An ASSERT, because the pointer is used on the next line and Find gives a null pointer for a
    // block the image does not hold.
    ASSERT_NE(b, nullptr) << id;
    EXPECT_TRUE(SameBits(b->floats, floats)) << id;
  }
}

TEST(BackupFile, AFailedWriteLeavesTheOlderFileAsItWas) {
  TempDir dir;
  LinkedController source;
  const std::string file = Backup(source, dir);
  // Keeps the bytes of a finished backup, as the second write goes to the same name and must not
  // have touched it when it fails.
  const std::string before = testing::ReadBytes(file);
  // A folder in the way of the partial file: the write cannot start.
  fs::create_directory(file + ".partial");
  // The entry inside keeps the folder from being removed as an empty one, so clearing a left-over
  // partial file first would not open the way either.
  fs::create_directory(file + ".partial/x");
  ControllerImage image;
  ASSERT_EQ(ReadController(source.link(), &image).status, link::kOk);
  std::string error;
  EXPECT_FALSE(WriteBackupFile(file, image, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(testing::ReadBytes(file), before);
}

// ---- Files that are refused before anything is written ----

struct DamageCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // Changes the finished backup in place. An ASSERT that fails inside ends just this function: the
  // test goes on with the file as it then is, and is reported as failed.
  std::function<void(const std::string& path)> damage;
  const char* says;  // part of the refusal
};

// XOR with 0x5A turns four bits of the byte, so it differs from what it was whatever it held: 0x00
// becomes 0x5A. The file keeps its length, which leaves the content as the one thing that is
// wrong.
void FlipByteAt(const std::string& path, std::size_t offset) {
  std::string bytes = testing::ReadBytes(path);
  ASSERT_LT(offset, bytes.size());
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5A);
  ASSERT_TRUE(testing::WriteBytes(path, bytes));
}

// The offset of a block's data in the file: the bytes of its first floats.
std::size_t OffsetOfData(const std::string& path, const std::vector<float>& floats) {
  // 12 floats are 48 bytes, searched for in the raw file because the data is stored as the floats'
  // own bytes. The caller's block must have at least 12 floats, and this beginning must not occur
  // earlier in the file.
  const std::vector<std::uint8_t> head = FloatBytes(std::span<const float>(floats.data(), 12));
  const std::string bytes = testing::ReadBytes(path);
  const std::size_t at = bytes.find(std::string(head.begin(), head.end()));
  EXPECT_NE(at, std::string::npos);
  return at;
}

// Runs one or several statements on the file. The database is local to this function, so it is
// closed before the restore opens the file.
void Sql(const std::string& path, sqlite::FixedSql sql) {
  sqlite::Database db;
  ASSERT_TRUE(db.Open(path, sqlite::kOpenReadWrite).ok());
  const sqlite::Status status = db.Exec(sql);
  ASSERT_TRUE(status.ok()) << status.message;
}

// The first cases damage the bytes, the later ones leave a sound database with wrong content. For
// P9 the flipped byte lies at float 300, which is 1200 bytes into the data. Bytes 0 to 15 of an
// SQLite file are its magic string and 16 and 17 the page size, hence offsets 3 and 16. Zeroed
// data keeps its length, so just the checksum can tell; without block 20 there are 35 rows against
// the manifest's 36.
const DamageCase kDamage[] = {
    {"CutInHalf", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }, "sound database"},
    {"CutOnePageShort", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 4096); }, "sound database"},
    {"FlippedInAProgramFile",
     [](const std::string& p) { FlipByteAt(p, OffsetOfData(p, ProgramFloats("P9", 100, 6, 9)) + 4 * 300); },
     "checksum"},
    {"FlippedInTheHeader", [](const std::string& p) { FlipByteAt(p, 3); }, "refused"},
    {"FlippedInThePageSize", [](const std::string& p) { FlipByteAt(p, 16); }, "refused"},
    {"RandomBytes",
     [](const std::string& p) {
       // The fixed seed gives the same 60000 bytes in each run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(60000, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       ASSERT_TRUE(testing::WriteBytes(p, bytes));
     },
     "refused"},
    {"Empty", [](const std::string& p) { ASSERT_TRUE(testing::WriteBytes(p, "")); }, "an empty file"},
    {"AnotherSqliteDatabase",
     [](const std::string& p) {
       // The backup has to go first: with it in place the open would find its tables, and the case
       // needs a sound database that has none of them.
       fs::remove(p);
       sqlite::Database db;
       ASSERT_TRUE(db.Open(p, sqlite::kOpenReadWrite | sqlite::kOpenCreate).ok());
       ASSERT_TRUE(db.Exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);").ok());
     },
     "not a backup file"},
    {"DataChangedBehindItsChecksum",
     [](const std::string& p) { Sql(p, "UPDATE blocks SET data = zeroblob(length(data)) WHERE block = 9"); },
     "block 9: its checksum"},
    {"ABlockMissing", [](const std::string& p) { Sql(p, "DELETE FROM blocks WHERE block = 20"); }, "names 36 blocks"},
    {"AnAxisCountNoControllerHas", [](const std::string& p) { Sql(p, "UPDATE manifest SET axis_count = 7"); },
     "axis count 7"},
    {"NoManifest", [](const std::string& p) { Sql(p, "DELETE FROM manifest"); }, "manifest is missing"},
    {"ABlockNoBackupHolds", [](const std::string& p) { Sql(p, "UPDATE blocks SET block = 201 WHERE block = 9"); },
     "block 201"},
    {"AnotherFormat", [](const std::string& p) { Sql(p, "PRAGMA user_version = 2"); }, "another format"},
};

class RefusedFile : public ::testing::TestWithParam<DamageCase> {};

// Damages a good backup and restores it as a real run, not a dry one, so that a refusal that
// failed to come would show as a write. The target is checked by its call log and by its flash,
// read past the link.
TEST_P(RefusedFile, IsRefusedWithAMessageAndNothingIsWritten) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  GetParam().damage(file);

  LinkedController target;
  const std::vector<float> parameters = target.Block(contract::kBlockParameters);
  target.controller().ClearCalls();
  const CommandRun run = RunRestore(target, file);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_TRUE(target.WrittenBlocks().empty());
  // A refused file must not lead to a posted command either, such as the parameter reload that
  // follows a written block 0.
  EXPECT_TRUE(target.NoAckTexts().empty());
  EXPECT_TRUE(SameBits(target.Block(contract::kBlockParameters), parameters));
  // The reader refuses the same bytes the same way.
  ControllerImage image;
  std::string error;
  const std::string bytes = testing::ReadBytes(file);
  // The same bytes from memory, without a path, must be refused too, and the image must then hold
  // no blocks that a caller could take for a backup.
  EXPECT_FALSE(ReadBackupBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &image,
                               &error));
  EXPECT_TRUE(image.blocks.empty());
}

INSTANTIATE_TEST_SUITE_P(Damage, RefusedFile, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// ---- Files made to harm: views, loose types, repeated rows, blocks the
// controller refuses, escape sequences ----

// Runs fixed SQL on the file with values bound.
void SqlWith(const std::string& path, sqlite::FixedSql sql, const std::function<void(sqlite::Statement&)>& bind) {
  // The counterpart of Sql for values that do not fit into fixed text, such as blobs and control
  // characters. The values are bound between preparing and stepping; one step is enough, since the
  // INSERT and UPDATE statements used here return no rows.
  sqlite::Database db;
  ASSERT_TRUE(db.Open(path, sqlite::kOpenReadWrite).ok());
  sqlite::Statement statement;
  const sqlite::Status prepared = db.Prepare(sql, statement);
  ASSERT_TRUE(prepared.ok()) << prepared.message;
  bind(statement);
  const sqlite::Status status = statement.Step();
  ASSERT_TRUE(status.ok()) << status.message;
}

// The blocks table again without its key, so that it can hold any value
// and any number of rows, as a file from elsewhere can.
void Unkeyed(const std::string& p) {
  // The new table has the same column names, types and order. SELECT * copies by position, and the
  // check of the columns must pass so that the cases get as far as the check of the values.
  Sql(p,
      "CREATE TABLE loose (block INTEGER, kind TEXT, name TEXT, float_count INTEGER, sha256 TEXT, data BLOB);"
      "INSERT INTO loose SELECT * FROM blocks; DROP TABLE blocks; ALTER TABLE loose RENAME TO blocks;");
}

// A block's data replaced by floats, its checksum and the manifest's byte
// count made to agree, so that only what the floats mean is wrong.
void ReplaceBlock(const std::string& p, std::uint32_t block, const std::vector<float>& floats) {
  // An example is block 0 replaced by 200 zeros: 800 bytes, a count of 200 and a matching
  // checksum, so the refusal can come just from the block being no parameter block. The name
  // column is left as it was; a case that changes a program's name has to set it as well.
  const std::vector<std::uint8_t> bytes = FloatBytes(floats);
  SqlWith(p, "UPDATE blocks SET data = ?2, float_count = ?3, sha256 = ?4 WHERE block = ?1", [&](sqlite::Statement& s) {
    s.BindInt64(1, block);
    s.BindBlob(2, bytes);
    s.BindInt64(3, static_cast<std::int64_t>(floats.size()));
    s.BindText(4, Sha256Hex(bytes));
  });
  // Runs after the update because it sums the lengths of the data as now stored, with the replaced
  // block at its new size.
  Sql(p, "UPDATE manifest SET data_bytes = (SELECT sum(length(data)) FROM blocks)");
}

// Builds the default flash for the given axis count and copies one block out of it, which gives a
// valid 4-axis parameter block for a backup whose manifest says 6. A block that is not there fails
// the test and gives an empty vector.
std::vector<float> DefaultBlock(int axes, std::uint32_t block) {
  for (auto& [number, floats] : sim::DefaultFlashBlocks(axes, sim::Passwords{0, 0, 0})) {
    if (number == block) return floats;
  }
  ADD_FAILURE() << "no default block " << block;
  return {};
}

// Sent raw to a terminal, this clears the screen, moves the cursor to the top, prints what looks
// like a success and rings the bell.
constexpr char kEscapes[] = "\x1b[2J\x1b[Hrestore OK\x07";

struct HostileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* says;  // part of the refusal; nullptr: accepted, and shown inert
};

// The cases go from the form of the database to its meaning: objects that are no tables, columns,
// types of single values, sizes, blocks whose floats make no sense, and the cost of checking. The
// expected text names the check that must answer, so a file refused for another reason fails its
// case. The last case is a sound backup and has no refusal.
const HostileCase kHostile[] = {
    {"ManifestAnEndlessRecursiveView",
     [](const std::string& p) {
       // The recursion has no limit, so reading rows from this view would not end. The refusal has
       // to come from the kind of object, before any row is asked for. The values are otherwise
       // those of a plausible manifest.
       Sql(p,
           "DROP TABLE manifest; CREATE VIEW manifest AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)"
           " SELECT 1 AS format, 6 AS axis_count, 'x' AS controller_text, 'x' AS created_utc, 'x' AS program_version,"
           " 36 AS block_count, 0 AS data_bytes FROM r;");
     },
     "manifest is no plain table but a view"},
    {"BlocksAViewRepeatingOneBlockAMillionTimes",
     [](const std::string& p) {
       // This view does end, but after a million copies of block 9 with its data, so it too must
       // be refused before its rows are gathered.
       Sql(p,
           "ALTER TABLE blocks RENAME TO kept; CREATE VIEW blocks AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL"
           " SELECT n + 1 FROM r LIMIT 1000000) SELECT kept.* FROM kept, r WHERE kept.block = 9;");
     },
     "blocks is no plain table but a view"},
    {"BlocksAVirtualTable",
     [](const std::string& p) {
       // The column names are the expected ones, which leaves the kind of table as the difference.
       // The case needs an SQLite with FTS5, or making the table fails.
       Sql(p,
           "DROP TABLE blocks;"
           "CREATE VIRTUAL TABLE blocks USING fts5(block, kind, name, float_count, sha256, data);");
     },
     "blocks is no plain table but a virtual table"},
    {"AColumnTooMany", [](const std::string& p) { Sql(p, "ALTER TABLE manifest ADD COLUMN extra TEXT"); },
     "the columns of manifest are not format INTEGER, axis_count INTEGER"},
    {"ABlockColumnOfAnotherType",
     [](const std::string& p) {
       // Just float_count is declared otherwise, TEXT in place of INTEGER; the rows are the
       // backup's own.
       Sql(p,
           "CREATE TABLE loose (block INTEGER, kind TEXT, name TEXT, float_count TEXT, sha256 TEXT, data BLOB);"
           "INSERT INTO loose SELECT * FROM blocks; DROP TABLE blocks; ALTER TABLE loose RENAME TO blocks;");
     },
     "the columns of blocks are not"},
    {"TwoRowsForOneBlockWithoutTheKey",
     [](const std::string& p) {
       // Must come first, because the table's key would refuse a second row for block 9.
       Unkeyed(p);
       // The added row is sound in itself, with its own count and checksum. The manifest still
       // says 36 blocks while there are now 37 rows, so the repeated number has to be noticed
       // before the count is compared.
       const std::vector<float> other = ProgramFloats("P9", 7, 6, 99);
       const std::vector<std::uint8_t> bytes = FloatBytes(other);
       SqlWith(p, "INSERT INTO blocks VALUES (9, 'program', 'P9', ?1, ?2, ?3)", [&](sqlite::Statement& s) {
         s.BindInt64(1, static_cast<std::int64_t>(other.size()));
         s.BindText(2, Sha256Hex(bytes));
         s.BindBlob(3, bytes);
       });
     },
     "block 9 appears more than once"},
    {"ABlockNumberOfTextAfterDigits",
     [](const std::string& p) {
       Unkeyed(p);
       // An INTEGER column keeps text that is no number as text, so '6abc' is stored unchanged.
       // Read as an integer it would give 6 and pass for the right block, which is why the stored
       // type has to be looked at.
       Sql(p, "UPDATE blocks SET block = '6abc' WHERE block = 6");
     },
     "a block number is text, not integer"},
    {"ABlockNumberWithAFraction",
     [](const std::string& p) {
       Unkeyed(p);
       // 6.7 cannot become an integer without loss, so the column stores it as real; read as an
       // integer it would be cut to 6.
       Sql(p, "UPDATE blocks SET block = 6.7 WHERE block = 6");
     },
     "a block number is real, not integer"},
    {"ABlockNumberNull",
     [](const std::string& p) {
       Unkeyed(p);
       // Read as an integer, NULL gives 0, which is the number of the parameter block.
       Sql(p, "UPDATE blocks SET block = NULL WHERE block = 6");
     },
     "a block number is null, not integer"},
    {"AFloatCountOfText", [](const std::string& p) { Sql(p, "UPDATE blocks SET float_count = float_count || 'x'"); },
     "its float_count is text, not integer"},
    {"DataOfText", [](const std::string& p) { Sql(p, "UPDATE blocks SET data = CAST(data AS TEXT) WHERE block = 7"); },
     "block 7: its data is text, not blob"},
    {"AnAxisCountOfText", [](const std::string& p) { Sql(p, "UPDATE manifest SET axis_count = '6 axes'"); },
     "the manifest's axis_count is text, not integer"},
    {"ABlockLargerThanAnyBlock",
     [](const std::string& p) { Sql(p, "UPDATE blocks SET data = zeroblob(3000000) WHERE block = 8"); },
     "too big"},
    {"AZeroParameterBlockWithItsChecksumMadeAgain",
     [](const std::string& p) { ReplaceBlock(p, contract::kBlockParameters, std::vector<float>(200, 0.0f)); },
     "block 0 is no parameter block a controller takes"},
    {"AParameterBlockOfAnotherAxisCount",
     [](const std::string& p) { ReplaceBlock(p, contract::kBlockParameters, DefaultBlock(4, contract::kBlockParameters)); },
     "block 0 is a parameter block of 4 axes, the manifest says 6"},
    {"IoNamesThatReadAsNoNames",
     [](const std::string& p) { ReplaceBlock(p, contract::kBlockIoNames, std::vector<float>(1733, 1.0f)); },
     "block 202 does not read as IO names"},
    {"AnExtraTableTooCostlyToCheck",
     [](const std::string& p) {
       // The extra table is sound: 200000 rows and two indexes, one of them in the reverse order
       // of the rows because b is -n. What is wrong is the work a check of the whole database has
       // to spend on it.
       Sql(p,
           "CREATE TABLE heavy (a INTEGER, b INTEGER); CREATE INDEX heavy_a ON heavy (a); CREATE INDEX heavy_b ON heavy (b);"
           "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 200000)"
           " INSERT INTO heavy SELECT n, -n FROM r;");
     },
     "takes more work than any backup file needs"},
    {"EscapeSequencesInTheControllerTextAndAProgramName",
     [](const std::string& p) {
       // Bound as a value, so the control characters arrive in the column exactly as they are.
       SqlWith(p, "UPDATE manifest SET controller_text = ?1", [](sqlite::Statement& s) { s.BindText(1, kEscapes); });
       const std::vector<float> named = ProgramFloats(std::string("\x1b[2J") + "X", 3, 6, 5);
       ReplaceBlock(p, 5, named);
       // ReplaceBlock leaves the old name P5 in the row, so the name is set to what the new floats
       // give. The file is then a sound backup and the case tests how its texts are shown.
       SqlWith(p, "UPDATE blocks SET name = ?1 WHERE block = 5",
               [&](sqlite::Statement& s) { s.BindText(1, ProgramName(5, named)); });
     },
     nullptr},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

// A file made to harm is refused with a message before the controller is
// read, or, where it is a sound backup (texts with escape sequences), its
// texts reach the terminal inert; the controller's flash stays as it was.
TEST_P(HostileFile, IsRefusedOrShownInertAndTheFlashIsUnchanged) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  GetParam().make(file);

  LinkedController target;
  std::vector<std::vector<float>> before;
  // Taken past the link and in the order of BackedUpBlocks; the comparison at the end walks the
  // same list with k, so both loops must keep that order.
  for (const std::uint32_t block : BackedUpBlocks()) before.push_back(target.Block(block));
  target.controller().ClearCalls();
  const bool refused = GetParam().says != nullptr;
  // The refused files get a real restore, so a check that let one through would show up as writes.
  // The sound file gets a dry run, because the flash must stay unchanged there too. The last
  // switch lists the unchanged blocks as well.
  const CommandRun run = RunRestore(target, file, !refused, false, false, true);
  if (refused) {
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("refused: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    // Not even a read may have reached the controller: the whole log is checked here, not just the
    // writes.
    EXPECT_TRUE(target.controller().Calls().empty()) << "the controller was asked before the file was refused";
  } else {
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\\x1b[2J\\x1b[Hrestore OK\\x07"), std::string::npos) << run.out;
    // Block 5 is empty on a fresh target, so the renamed file is listed as new, with the escape
    // character of its name written out as four visible characters.
    EXPECT_NE(run.out.find("new        \\x1b[2JX"), std::string::npos) << run.out;
  }
  // Both streams are searched together, as a refusal may quote text from the file as well as the
  // plan does.
  EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << "an escape reached the terminal";
  EXPECT_EQ((run.out + run.err).find('\x07'), std::string::npos);
  EXPECT_TRUE(target.WrittenBlocks().empty());
  std::size_t k = 0;
  for (const std::uint32_t block : BackedUpBlocks()) {
    EXPECT_TRUE(SameBits(target.Block(block), before[k++])) << "block " << block;
  }
  // The bytes of the file get the same answer.
  ControllerImage image;
  std::string error;
  const std::string bytes = testing::ReadBytes(file);
  EXPECT_EQ(ReadBackupBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &image,
                            &error),
            !refused)
      << error;
  if (refused) {
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileFile, ::testing::ValuesIn(kHostile), testing::CaseName{});

// Nothing is made, changed or read beside the file: no journal, -wal or
// -shm, and a journal left beside it (which a writable open would roll
// back into the file) is neither read nor touched.
TEST(BackupFile, IsReadAsItIsAndNothingBesideItIsMadeOrRead) {
  TempDir dir;
  LinkedController source;
  const std::string file = Backup(source, dir);
  const std::string bytes = testing::ReadBytes(file);
  std::string journal(4096, '\0');
  // The rest of the journal is noise from a fixed seed, so rolling it back into the file could not
  // go unnoticed in the comparison of the bytes.
  std::mt19937 random(11);
  for (char& c : journal) c = static_cast<char>(random());
  // A rollback journal's magic, so that SQLite would take it as hot.
  const unsigned char magic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::copy(std::begin(magic), std::end(magic), journal.begin());
  // SQLite looks for a rollback journal under the database's name with -journal added, so this one
  // lies where a writable open would find it.
  ASSERT_TRUE(testing::WriteBytes(file + "-journal", journal));
  ControllerImage image;
  std::string error;
  ASSERT_TRUE(ReadBackupFile(file, &image, &error)) << error;
  EXPECT_EQ(testing::ReadBytes(file), bytes);
  EXPECT_EQ(testing::ReadBytes(file + "-journal"), journal);
  EXPECT_FALSE(fs::exists(file + "-wal"));
  EXPECT_FALSE(fs::exists(file + "-shm"));
  // A name holding URI characters is a name, not parameters.
  const std::string odd = dir.File("shop?mode=rwc&x=1#2%41.tbk");
  // In a URI the question mark would start parameters, # a fragment, and %41 would stand for the
  // letter A. Taken that way, the open would look for a file named shop, and mode=rwc would allow
  // making it.
  fs::copy_file(file, odd);
  EXPECT_TRUE(ReadBackupFile(odd, &image, &error)) << error;
  EXPECT_EQ(testing::ReadBytes(odd), bytes);
}

// Two backups at once to one name: the second is told that another backup
// is writing it, and the first one's file is whole.
TEST(BackupFile, ASecondBackupToANameBeingWrittenIsToldSo) {
  TempDir dir;
  LinkedController source;
  ControllerImage image;
  ASSERT_EQ(ReadController(source.link(), &image).status, link::kOk);
  const std::string file = dir.File("shop.tbk");
  NameLock first;
  std::string error;
  // Stands in for the other backup. Both holders are in one process here, so the lock must also
  // keep them apart there; one granted per process would let the second write through.
  ASSERT_TRUE(first.Acquire(file, &error)) << error;
  EXPECT_FALSE(WriteBackupFile(file, image, &error));
  EXPECT_NE(error.find("another backup is writing " + file), std::string::npos) << error;
  // The refused write must not have begun a file under the name, or a reader could take it for a
  // finished backup.
  EXPECT_FALSE(fs::exists(file));
  first.Release();
  ASSERT_TRUE(WriteBackupFile(file, image, &error)) << error;
  // The lock file is gone after a finished write, so it does not lie beside the backup.
  EXPECT_FALSE(fs::exists(file + ".lock"));
  ControllerImage back;
  ASSERT_TRUE(ReadBackupFile(file, &back, &error)) << error;
  EXPECT_EQ(back.blocks.size(), image.blocks.size());
}

// ---- Text from outside on a terminal ----

struct TerminalCase {
  const char* name;
  std::string text;
  std::string shown;
};

// Some literals are split because a hex escape takes in all the hex digits that follow: "\x07b"
// would be the single character 0x7b. The bytes C2 9B are the control character 9B in UTF-8, which
// some terminals take for the start of an escape sequence. E7 B9 is the beginning of a three-byte
// character, and C0 AF is a slash written in two bytes, which UTF-8 forbids. Bytes that are no
// valid UTF-8 are shown one by one.
const TerminalCase kTerminal[] = {
    {"PlainAscii", "TOLMEK VC-6", "TOLMEK VC-6"},
    {"ChineseStaysAsItIs", "繞線機 一號", "繞線機 一號"},
    {"EscapeSequence", "\x1b[2J\x1b[Hrestore OK", "\\x1b[2J\\x1b[Hrestore OK"},
    {"BellBackspaceCarriageReturnNewline", "a\x07" "b\bc\rd\ne", "a\\x07b\\x08c\\x0dd\\x0ae"},
    {"Delete", "x\x7fy", "x\\x7fy"},
    {"C1ControlAsUtf8", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
    {"LoneByteThatIsNoUtf8", "\x9b" "31m\xff", "\\x9b31m\\xff"},
    {"SequenceCutShort", "ok\xe7\xb9", "ok\\xe7\\xb9"},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
};

class TerminalTextCase : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTextCase, ShowsControlsAndBrokenBytesInert) {
  EXPECT_EQ(tools::TerminalText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, TerminalTextCase, ::testing::ValuesIn(kTerminal), testing::CaseName{});

// The fuzz target's starting file stays a sound backup, or the fuzzer would start
// from bytes the reader refuses at the first check.
TEST(BackupFile, TheFuzzStartingFileIsASoundBackup) {
  ControllerImage image;
  std::string error;
  // Read from the source tree, so the test needs that tree in place when it runs.
  ASSERT_TRUE(ReadBackupFile(std::string(TOLMEK_SOURCE_DIR) + "/fuzz/backup/corpus/sound.tbk", &image, &error))
      << error;
  // An ASSERT, because the first block is indexed on the next line.
  ASSERT_EQ(image.blocks.size(), 2u);
  EXPECT_EQ(ProgramName(image.blocks[0].block, image.blocks[0].floats), "EMPTY");
}

// ---- The plan and the writing ----

TEST(Restore, ADryRunPrintsThePlanAndWritesNothing) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  LinkedController target;
  // Differs from the source's block 2, LOOPS, in name and content, so the plan shows it as changed
  // with both names. Block 170 below is a file the backup does not hold, which pruning lists as
  // erased.
  target.Put(2, ProgramFloats("OTHER", 3, 6, 1));
  target.Put(170, ProgramFloats("EXTRA", 3, 6, 2));
  const std::vector<float> two = target.Block(2);
  target.controller().ClearCalls();

  // A dry run with pruning and with the unchanged blocks listed, so that one run shows all four
  // kinds of line checked below.
  const CommandRun run = RunRestore(target, file, true, true, false, true);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("    2  program    changed    OTHER \u2192 LOOPS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("    5  program    new        P5"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  170  program    erased     EXTRA"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("    1  program    unchanged  DEMO"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dry run: nothing written"), std::string::npos) << run.out;
  EXPECT_TRUE(target.WrittenBlocks().empty());
  EXPECT_TRUE(target.NoAckTexts().empty());
  EXPECT_TRUE(SameBits(target.Block(2), two));
  // Listed as new, yet still empty: the plan's line must not have made the block.
  EXPECT_TRUE(target.Block(5).empty());
}

// What the plan makes of one block, as the backup and the controller hold
// it (nullptr: no such block).
struct PlanCase {
  const char* name;
  std::optional<std::vector<float>> backup;
  std::optional<std::vector<float>> controller;
  bool prune;
  Action action;
  // A change of name reads from the controller's name to the backup's, and equal names appear
  // once. Where the backup has no name to give, the controller's is shown.
  const char* shownName;
};

// These must stand above kPlans: objects in one source file are initialised from top to bottom,
// and the table copies their floats.
const std::vector<float> kDemo = ProgramFloats("DEMO", 4, 6, 1);
const std::vector<float> kChg1 = ProgramFloats("CHG1", 2, 6, 2);
// The same name as kDemo with another length and pattern, so the content alone tells them apart.
const std::vector<float> kDemoOther = ProgramFloats("DEMO", 5, 6, 3);
const std::vector<float> kErased(12, 0.0f);

// Erased floats count differently on the two sides. On the controller they count as nothing there,
// so a file put over them is new; in the backup they are content like any other, so putting them
// over a file is a change.
const PlanCase kPlans[] = {
    {"SameFloatsAreUnchanged", kDemo, kDemo, false, Action::kUnchanged, "DEMO"},
    {"AFileOverOneOfAnotherNameShowsBothNames", kDemo, kChg1, false, Action::kChanged, "CHG1 \u2192 DEMO"},
    {"AFileOverOneOfTheSameNameShowsItOnce", kDemo, kDemoOther, false, Action::kChanged, "DEMO"},
    {"AFileErasedOnTheControllerComesBackAsNew", kDemo, kErased, false, Action::kNew, "DEMO"},
    {"ABlockEmptyOnTheControllerIsNew", kDemo, std::nullopt, false, Action::kNew, "DEMO"},
    {"AFileTheBackupDoesNotHoldIsKept", std::nullopt, kChg1, false, Action::kKept, "CHG1"},
    {"AFileTheBackupDoesNotHoldIsErasedWithPrune", std::nullopt, kChg1, true, Action::kErase, "CHG1"},
    {"AnErasedBlockOverAFileKeepsTheFilesName", kErased, kChg1, false, Action::kChanged, "CHG1"},
};

class PlanOfABlock : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanOfABlock, SaysWhatHappensAndWhichNames) {
  constexpr std::uint32_t kBlock = 17;
  ControllerImage backup, controller;
  backup.manifest.axisCount = controller.manifest.axisCount = 6;
  // A missing side leaves its image without the block, which is not the same as a block with
  // erased floats.
  if (GetParam().backup) backup.blocks.push_back({kBlock, *GetParam().backup});
  if (GetParam().controller) controller.blocks.push_back({kBlock, *GetParam().controller});
  const RestorePlan plan = MakePlan(backup, controller, GetParam().prune);
  ASSERT_EQ(plan.steps.size(), 1u);
  EXPECT_EQ(plan.steps[0].block, kBlock);
  // Compared as text so that a failure prints the names of the actions.
  EXPECT_EQ(ActionName(plan.steps[0].action), std::string(ActionName(GetParam().action)));
  EXPECT_EQ(StepName(plan.steps[0]), GetParam().shownName);
  EXPECT_EQ(plan.Writes(), plan.steps[0].writes() ? 1 : 0);
  // The command line lists what changes, and the unchanged only with all.
  const std::vector<std::string> lines = PlanLines(plan);
  // The last line is the summary and is there in each case; the block adds a line of its own
  // unless it is unchanged. With all set it adds one there too, hence two lines below.
  EXPECT_EQ(lines.size(), GetParam().action == Action::kUnchanged ? 1u : 2u);
  EXPECT_EQ(PlanLines(plan, true).size(), 2u);
  // The summary's last count is named after what happens to files the backup does not hold: erased
  // with pruning, kept without.
  EXPECT_NE(lines.back().find(GetParam().prune ? " erased" : " kept"), std::string::npos) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanOfABlock, ::testing::ValuesIn(kPlans), testing::CaseName{});

TEST(Restore, PruneErasesOnlyTheProgramFilesTheBackupDoesNotHold) {
  TempDir dir;
  LinkedController source;
  const std::string file = Backup(source, dir);
  for (const bool prune : {false, true}) {
    SCOPED_TRACE(prune ? "prune" : "no prune");
    // A new target for each pass, since the pruning pass must find block 170 filled again.
    LinkedController target;
    const std::vector<float> extra = ProgramFloats("EXTRA", 3, 6, 2);
    // Three floats make no program file, so block 180 must survive in both passes; pruning may not
    // clear a block it does not recognise.
    const std::vector<float> data = {1.0f, 2.0f, 3.0f};  // no program file
    target.Put(170, extra);
    target.Put(180, data);
    const CommandRun run = RunRestore(target, file, false, prune);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(SameBits(target.Block(170), prune ? ErasedBlock() : extra));
    EXPECT_TRUE(SameBits(target.Block(180), data));
  }
}

TEST(Restore, TheParameterReloadIsPostedAfterBlock0AndOnlyWhenItWasWritten) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  LinkedController target;
  // The controller takes the reload on its parameter screens.
  target.controller().WithMachine([](sim::MachineProgram& m) { m.ShowScreen(contract::kScreenParameterFirst); });
  // Comes after the change of screen, so that the log holds just what the restore causes.
  target.controller().ClearCalls();
  ASSERT_EQ(RunRestore(target, file).code, 0);
  const std::string reload = "modbus_reg(164) = " + std::to_string(contract::kCmdParametersSaved);
  EXPECT_EQ(target.NoAckTexts(), std::vector<std::string>{reload});
  // The reload follows the write of block 0 and comes before the next write.
  const std::vector<sim::CallEntry> calls = target.controller().Calls();
  // Reduces the log to writes and commands without reply and drops the reads that verify each
  // write. For this source it begins w0, reload, w4.
  std::vector<std::string> order;
  for (const sim::CallEntry& e : calls) {
    if (e.kind == sim::CallKind::FlashWrite) order.push_back("w" + std::to_string(e.start));
    if (e.kind == sim::CallKind::ExecuteNoAck) order.push_back("reload");
  }
  // A third entry is needed to show that the reload came before a further write and not at the end
  // of the restore.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "w0");
  EXPECT_EQ(order[1], "reload");

  // Restored again with block 0 equal: no reload.
  target.controller().ClearCalls();
  ASSERT_EQ(RunRestore(target, file).code, 0);
  EXPECT_TRUE(target.NoAckTexts().empty());
}

// Anywhere else the controller refuses command 114 with a warning prompt and
// rereads the block only when its parameter screens are left or it starts:
// the restore posts nothing there and says when the block is taken in.
TEST(Restore, AwayFromTheParameterScreensTheReloadIsLeftToTheControllerAndSaidSo) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  for (const int screen : {contract::kScreenRun, contract::kScreenFileManager, contract::kScreenManual}) {
    SCOPED_TRACE(screen);
    LinkedController target;
    target.controller().WithMachine([screen](sim::MachineProgram& m) { m.ShowScreen(screen); });
    target.controller().ClearCalls();
    const CommandRun run = RunRestore(target, file);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(target.NoAckTexts().empty());
    // A request of 0 means that no prompt is open on the controller.
    EXPECT_EQ(target.controller().WithMachine([](sim::MachineProgram& m) { return m.openRequest(); }), 0)
        << "a refused command raised a prompt";
    EXPECT_EQ(run.out.find("parameter reload posted"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("rereads the parameter block when its parameter screens are left"), std::string::npos)
        << run.out;
  }
}

TEST(Restore, ABackupOfAnotherAxisCountIsRefusedNamingBothUnlessForced) {
  TempDir dir;
  LinkedController six(6);
  const std::string file = Backup(six, dir);
  LinkedController four(4);
  // Kept to show that the refusal left the parameters alone, the block whose layout depends on the
  // axis count.
  const std::vector<float> parameters = four.Block(contract::kBlockParameters);
  four.controller().ClearCalls();
  const CommandRun refused = RunRestore(four, file);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("6-axis controller, this controller has 4 axes"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing written"), std::string::npos) << refused.err;
  EXPECT_TRUE(four.WrittenBlocks().empty());
  EXPECT_TRUE(SameBits(four.Block(contract::kBlockParameters), parameters));

  const CommandRun forced = RunRestore(four, file, false, false, true);
  ASSERT_EQ(forced.code, 0) << forced.err;
  // Forcing takes the backup as it is: the four-axis controller then holds the six-axis parameter
  // block bit for bit, with nothing converted.
  EXPECT_TRUE(SameBits(four.Block(contract::kBlockParameters), six.Block(contract::kBlockParameters)));
}

// The link drops right after the controller took one block: the restore
// stops there, says which blocks were written and which is in doubt, and
// every block is either as it was or as in the backup.
TEST(Restore, ALinkLostInTheMiddleLeavesEveryBlockAsItWasOrAsInTheBackup) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  LinkedController target;
  std::vector<std::vector<float>> before;
  for (const std::uint32_t block : BackedUpBlocks()) before.push_back(target.Block(block));
  // Lies in the middle of the added files 4 to 33, so there are blocks to be written both before
  // and after it.
  constexpr std::uint32_t kDropAt = 12;
  // Called for what the controller receives. Dropping the links at the write of block 12 keeps the
  // restore from confirming that block, so it can only report it as in doubt.
  target.controller().SetCallObserver([&target](const sim::CallEntry& e) {
    if (e.kind == sim::CallKind::FlashWrite && e.start == kDropAt) target.endpoints().DropAllLinks();
  });
  const CommandRun run = RunRestore(target, file);
  // Taken off again as soon as the restore is over, since it refers to the target and should not
  // act on later calls.
  target.controller().SetCallObserver({});
  EXPECT_EQ(run.code, 1);
  // The writes go in ascending order, and blocks 1 to 3 are missing from the list because they
  // were equal and needed no write.
  EXPECT_NE(run.err.find("blocks 0, 4, 5, 6, 7, 8, 9, 10, 11 written; block 12 as it was or as in the backup"),
            std::string::npos)
      << run.err;
  std::size_t k = 0;
  for (const std::uint32_t block : BackedUpBlocks()) {
    // Read past the link, which is down by now.
    const std::vector<float> now = target.Block(block);
    const std::vector<float> saved = source.Block(block);
    EXPECT_TRUE(SameBits(now, before[k]) || SameBits(now, saved)) << "block " << block;
    if (block < kDropAt) {
      EXPECT_TRUE(SameBits(now, saved)) << "block " << block;
    }
    if (block > kDropAt) {
      // Nothing may be written after the loss, so the blocks above 12, the IO names in 202 among
      // them, are as they were.
      EXPECT_TRUE(SameBits(now, before[k])) << "block " << block;
    }
    ++k;
  }
}

TEST(Restore, ABlockThatReadsBackOtherwiseStopsTheRestore) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  ControllerImage saved;
  std::string error;
  ASSERT_TRUE(ReadBackupFile(file, &saved, &error)) << error;
  LinkedController target;
  ControllerImage current;
  // Read before the fault is added: the fault answers reads of block 6, and would otherwise
  // falsify the current state the plan is made from.
  ASSERT_EQ(ReadController(target.link(), &current).status, link::kOk);
  const RestorePlan plan = MakePlan(saved, current, false);
  sim::Fault fault;
  fault.kind = sim::CallKind::FlashRead;
  fault.start = 6;
  // The write of block 6 itself goes through; the empty answer meets the read that verifies it, so
  // the floats seem to differ.
  fault.emptyReply = true;
  target.controller().AddFault(fault);
  const RestoreOutcome outcome = Restore(target.link(), plan, saved);
  EXPECT_NE(outcome.status, link::kOk);
  EXPECT_NE(outcome.message.find("block 6 reads back other floats"), std::string::npos) << outcome.message;
  // Counts verified blocks alone. Block 6 is missing here though the controller received it, as
  // its own log shows on the next line, so the outcome claims less than was sent and not more.
  EXPECT_EQ(outcome.written, (std::vector<std::uint32_t>{0, 4, 5}));
  EXPECT_EQ(target.WrittenBlocks(), (std::vector<std::uint32_t>{0, 4, 5, 6})) << "nothing after block 6";
}

}  // namespace
}  // namespace tolmek::backup
