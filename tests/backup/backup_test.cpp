// Whole-controller backup and restore against in-process virtual controllers
// linked over loopback TCP: the file, the plan, the write-verify and every
// refusal that must leave the controller untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "backup/controller_reader.h"
#include "backup/restore.h"
#include "sqlite/database.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"
#include "tools/backup_command.h"

namespace tolmek::backup {
namespace {

namespace fs = std::filesystem;
using testing::LinkedController;
using testing::ProgramFloats;
using testing::SameBits;
using testing::TempDir;

// Takes a backup of one in-process controller, restores it into another and compares flash
// content, the target's call log and the printed text. Most tests follow one path: FillSource
// makes the source differ from a fresh controller, Backup reads it over the link into a file, and
// RunRestore runs the restore command on a target. The flash is checked with Block(), which reads
// past the link and so works even when the link is down. ClearCalls comes before a restore whose
// log is checked, so that the log holds that restore alone.
constexpr std::uint32_t kFirstExtra = 4;
// Ids 4 to 33. The counts expected further down (31 new, 33 program files, 36 blocks) follow from
// this number and must change with it.
constexpr int kExtraPrograms = 30;

// A source controller whose flash differs from a fresh one in every kind of
// block: thirty more program files, an erased file, a changed parameter
// block and changed IO names.
void FillSource(LinkedController& source) {
  for (int k = 0; k < kExtraPrograms; ++k) {
    const std::uint32_t id = kFirstExtra + static_cast<std::uint32_t>(k);
    // Block 4 gets a program of no steps, block 5 one of 20, block 9 one of 100 and block 33 one
    // of 580. The damage table rebuilds P9 with exactly these arguments to find its bytes in the
    // file, so a change here must be made there too.
    source.Put(id, ProgramFloats("P" + std::to_string(id), k == 0 ? 0 : 20 * k, 6, id));
  }
  // Twelve zeros are not the same as a block that was never written, which reads as no floats at
  // all. A fresh target therefore lacks this block and the restore has to write it.
  source.Put(150, std::vector<float>(12, 0.0f));  // what the file manager's delete leaves
  std::vector<float> parameters = source.Block(contract::kBlockParameters);
  // One changed float is enough to make the block count as changed; the same holds for the IO
  // names below.
  parameters[7] += 0.125f;
  source.Put(contract::kBlockParameters, parameters);
  std::vector<float> names = source.Block(contract::kBlockIoNames);
  names[10] = 65.0f;
  source.Put(contract::kBlockIoNames, names);
}

// Reads the controller through its link, as the backup command would, and stores the image. The
// file name is fixed, so a second call with the same folder replaces the first backup.
std::string Backup(LinkedController& source, const TempDir& dir) {
  const std::string path = dir.File("controller.tbk");
  ControllerImage image;
  const ReadOutcome read = ReadController(source.link(), &image);
  EXPECT_EQ(read.status, link::kOk) << read.message;
  std::string error;
  EXPECT_TRUE(WriteBackupFile(path, image, &error)) << error;
  return path;
}

struct CommandRun {
  // A value that is neither 0 nor 1, the two exit codes the tests expect, so a run that never set
  // it cannot pass for either.
  int code = -1;
  std::string out;
  std::string err;
};

// Calls the command in this process with string streams in place of the console, so that exit code
// and both outputs can be checked. The target's own link is used, which is why a test can inject
// faults or drop the connection under it.
CommandRun RunRestore(LinkedController& target, const std::string& file, bool dryRun = false, bool prune = false,
                      bool force = false) {
  tools::BackupCommand c;
  c.kind = tools::BackupCommand::Kind::kRestore;
  c.chosen = true;
  c.file = file;
  c.dryRun = dryRun;
  c.prune = prune;
  c.force = force;
  std::ostringstream out, err;
  CommandRun run;
  run.code = tools::RunBackupCommand(c, target.link(), out, err, false);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(BackupRestore, AFreshControllerRestoredFromABackupHoldsEveryBlockFloatForFloat) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);

  LinkedController target;
  target.controller().ClearCalls();
  const CommandRun run = RunRestore(target, file);
  ASSERT_EQ(run.code, 0) << run.err;
  // Changed are the parameter block and the IO names. New are the thirty programs and block 150,
  // whose erased content counts as a block to restore: 30 + 1 = 31.
  EXPECT_NE(run.out.find("2 changed, 31 new"), std::string::npos) << run.out;

  int compared = 0;
  for (const std::uint32_t block : BackedUpBlocks()) {
    // Blocks that neither controller holds compare as two empty vectors, so a block written
    // without need would show up here as well.
    EXPECT_TRUE(SameBits(target.Block(block), source.Block(block))) << "block " << block;
    ++compared;
  }
  EXPECT_EQ(compared, 202);
  // Only what differed was written: the parameter block, the IO names, the
  // new files and the erased one; the three default files were equal.
  const std::vector<std::uint32_t> written = target.WrittenBlocks();
  // 2 changed + 30 programs + 1 erased file = 33 writes.
  EXPECT_EQ(written.size(), 2u + kExtraPrograms + 1u);
  EXPECT_EQ(std::count(written.begin(), written.end(), 1u), 0);
  // A second restore finds nothing to do.
  target.controller().ClearCalls();
  const CommandRun again = RunRestore(target, file);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_TRUE(target.WrittenBlocks().empty());
  // The 33 blocks written before and the three default programs: 33 + 3 = 36.
  EXPECT_NE(again.out.find("36 unchanged, 0 changed, 0 new, 0 erased"), std::string::npos) << again.out;
}

TEST(BackupFile, HoldsTheManifestAndEveryBlockAndLeavesNoPartialFile) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  // The file is built under this name first; after a successful write only the finished backup may
  // remain.
  EXPECT_FALSE(fs::exists(file + ".partial"));
  ControllerImage image;
  std::string error;
  ASSERT_TRUE(ReadBackupFile(file, &image, &error)) << error;
  EXPECT_EQ(image.manifest.axisCount, 6);
  EXPECT_EQ(image.manifest.controllerText, "TOLMEK VC-6");
  EXPECT_EQ(image.manifest.programVersion, ProgramVersion());
  // The time differs from run to run, so only its length is checked.
  EXPECT_EQ(image.manifest.createdUtc.size(), 20u);
  // Block 150 is in the file but is not counted as a program, as its content is the erased form: 3
  // + 30 = 33.
  EXPECT_EQ(image.ProgramFiles(), 3 + kExtraPrograms);
  for (const BlockImage& b : image.blocks) EXPECT_TRUE(SameBits(b.floats, source.Block(b.block))) << b.block;

  // Readable with standard tools: the tables say what they hold.
  sqlite::Database db;
  ASSERT_TRUE(db.Open(file, sqlite::kOpenReadOnly).ok());
  sqlite::Statement names;
  ASSERT_TRUE(db.Prepare("SELECT kind, name, float_count FROM blocks WHERE block = ?1", names).ok());
  // SQLite numbers parameters from 1 but columns from 0. Block 5 is the second extra program, P5
  // with 20 steps.
  names.BindInt64(1, 5);
  ASSERT_TRUE(names.Step().row());
  EXPECT_EQ(names.ColumnText(0), "program");
  EXPECT_EQ(names.ColumnText(1), "P5");
  EXPECT_EQ(names.ColumnInt64(2), static_cast<std::int64_t>(contract::kProgramBlockFloats));
}

TEST(BackupFile, AFailedWriteLeavesTheOlderFileAsItWas) {
  TempDir dir;
  LinkedController source;
  const std::string file = Backup(source, dir);
  const std::string before = testing::ReadBytes(file);
  // A folder in the way of the partial file: the write cannot start.
  fs::create_directory(file + ".partial");
  // A folder with something in it cannot be deleted like a plain file, so the writer cannot clear
  // the way by removing a leftover partial file.
  fs::create_directory(file + ".partial/x");
  ControllerImage image;
  ASSERT_EQ(ReadController(source.link(), &image).status, link::kOk);
  std::string error;
  EXPECT_FALSE(WriteBackupFile(file, image, &error));
  EXPECT_FALSE(error.empty());
  // The older backup must survive byte for byte, which holds only if the writer leaves the final
  // name alone until the new file is complete.
  EXPECT_EQ(testing::ReadBytes(file), before);
}

// ---- Files that are refused before anything is written ----

struct DamageCase {
  const char* name;
  // Gets the path of a sound backup of the filled source and changes that file in place.
  std::function<void(const std::string& path)> damage;
  const char* says;  // part of the refusal
};

// XOR with a value other than zero changes the byte whatever it was, so the damage can never turn
// out to be no change. The offset is checked first because indexing past the end of the string
// would be undefined.
void FlipByteAt(const std::string& path, std::size_t offset) {
  std::string bytes = testing::ReadBytes(path);
  ASSERT_LT(offset, bytes.size());
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5A);
  ASSERT_TRUE(testing::WriteBytes(path, bytes));
}

// The offset of a block's data in the file: the bytes of its first floats.
std::size_t OffsetOfData(const std::string& path, const std::vector<float>& floats) {
  // Twelve floats, 48 bytes, are searched for, so the block must hold at least that many. The name
  // and pattern of the program make this start distinct from the other programs.
  const std::vector<std::uint8_t> head = FloatBytes(std::span<const float>(floats.data(), 12));
  const std::string bytes = testing::ReadBytes(path);
  const std::size_t at = bytes.find(std::string(head.begin(), head.end()));
  EXPECT_NE(at, std::string::npos);
  return at;
}

// Opened without the create flag, so a wrong path fails instead of making a new empty database.
// The file stays a sound database after the statement, and the backup's own checks have to find
// the damage.
void Sql(const std::string& path, sqlite::FixedSql sql) {
  sqlite::Database db;
  ASSERT_TRUE(db.Open(path, sqlite::kOpenReadWrite).ok());
  const sqlite::Status status = db.Exec(sql);
  ASSERT_TRUE(status.ok()) << status.message;
}

// Cases range from broken bytes to well-formed databases with wrong content, and each expects its
// own reason in the message. The P9 case flips a byte 1200 bytes past the start of its data, well
// beyond the 48 bytes used to find it. Bytes 3 and 16 lie in SQLite's file header, in the format
// text and the page size. zeroblob keeps the length of the data, so the checksum has to notice.
// With block 20 deleted, 35 rows remain while the manifest still names 36 blocks.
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
       // The fixed seed gives the same bytes in every run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(60000, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       ASSERT_TRUE(testing::WriteBytes(p, bytes));
     },
     "refused"},
    {"Empty", [](const std::string& p) { ASSERT_TRUE(testing::WriteBytes(p, "")); }, "not a backup file"},
    {"AnotherSqliteDatabase",
     [](const std::string& p) {
       // The backup is removed first so that the new database starts empty, which is also why the
       // create flag is needed here.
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

TEST_P(RefusedFile, IsRefusedWithAMessageAndNothingIsWritten) {
  TempDir dir;
  LinkedController source;
  FillSource(source);
  const std::string file = Backup(source, dir);
  GetParam().damage(file);

  LinkedController target;
  const std::vector<float> parameters = target.Block(contract::kBlockParameters);
  // Cleared just before the restore, after the setup, so a write or a posted command in the log
  // can only come from the restore.
  target.controller().ClearCalls();
  const CommandRun run = RunRestore(target, file);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_TRUE(target.WrittenBlocks().empty());
  // A refused file must not lead to a parameter reload either, which would show here rather than
  // among the flash writes.
  EXPECT_TRUE(target.NoAckTexts().empty());
  EXPECT_TRUE(SameBits(target.Block(contract::kBlockParameters), parameters));
  // The reader refuses the same bytes the same way.
  ControllerImage image;
  std::string error;
  const std::string bytes = testing::ReadBytes(file);
  EXPECT_FALSE(ReadBackupBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &image,
                               &error));
  // A caller that overlooks the false result must not find blocks from a half-read file.
  EXPECT_TRUE(image.blocks.empty());
}

// The case name becomes part of the test name, so gtest needs it to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Damage, RefusedFile, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The fuzz target's starting file stays a sound backup, or the fuzzer would start
// from bytes the reader refuses at the first check.
TEST(BackupFile, TheFuzzStartingFileIsASoundBackup) {
  ControllerImage image;
  std::string error;
  ASSERT_TRUE(ReadBackupFile(std::string(TOLMEK_SOURCE_DIR) + "/fuzz/backup/corpus/sound.tbk", &image, &error))
      << error;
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
  // Block 2 differs from the backup's LOOPS, and block 170 is a program the backup lacks. Together
  // with the missing block 5 and the equal block 1, the plan has all four states to print.
  target.Put(2, ProgramFloats("OTHER", 3, 6, 1));
  target.Put(170, ProgramFloats("EXTRA", 3, 6, 2));
  const std::vector<float> two = target.Block(2);
  target.controller().ClearCalls();

  const CommandRun run = RunRestore(target, file, true, true);
  ASSERT_EQ(run.code, 0) << run.err;
  // A changed block is listed under the backup's name, LOOPS and not OTHER. An erased one has no
  // name in the backup and is listed under the target's, EXTRA.
  EXPECT_NE(run.out.find("    2  program    changed    LOOPS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("    5  program    new        P5"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  170  program    erased     EXTRA"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("    1  program    unchanged  DEMO"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dry run: nothing written"), std::string::npos) << run.out;
  EXPECT_TRUE(target.WrittenBlocks().empty());
  EXPECT_TRUE(target.NoAckTexts().empty());
  EXPECT_TRUE(SameBits(target.Block(2), two));
  EXPECT_TRUE(target.Block(5).empty());
}

TEST(Restore, PruneErasesOnlyTheProgramFilesTheBackupDoesNotHold) {
  TempDir dir;
  LinkedController source;
  const std::string file = Backup(source, dir);
  // Both values run on a new target against the same file, so the first pass cannot influence the
  // second.
  for (const bool prune : {false, true}) {
    SCOPED_TRACE(prune ? "prune" : "no prune");
    LinkedController target;
    const std::vector<float> extra = ProgramFloats("EXTRA", 3, 6, 2);
    // Three floats that do not form a program. Pruning goes by content and not just by block
    // number, so this block has to stay in both passes.
    const std::vector<float> data = {1.0f, 2.0f, 3.0f};  // no program file
    target.Put(170, extra);
    target.Put(180, data);
    const CommandRun run = RunRestore(target, file, false, prune);
    ASSERT_EQ(run.code, 0) << run.err;
    // Pruning writes the erased form into the block, so it reads back as that and not as empty.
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
  target.controller().ClearCalls();
  ASSERT_EQ(RunRestore(target, file).code, 0);
  const std::string reload = "modbus_reg(164) = " + std::to_string(contract::kCmdParametersSaved);
  // The whole list is compared, so a second reload or any other posted command fails as well.
  EXPECT_EQ(target.NoAckTexts(), std::vector<std::string>{reload});
  // The reload follows the write of block 0 and comes before the next write.
  const std::vector<sim::CallEntry> calls = target.controller().Calls();
  std::vector<std::string> order;
  for (const sim::CallEntry& e : calls) {
    // The log is reduced to writes and posted commands; the reads that verify each block lie
    // between them and would hide the order.
    if (e.kind == sim::CallKind::FlashWrite) order.push_back("w" + std::to_string(e.start));
    if (e.kind == sim::CallKind::ExecuteNoAck) order.push_back("reload");
  }
  // At least three entries, so that a write does follow the reload and the indexing below stays in
  // range.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "w0");
  EXPECT_EQ(order[1], "reload");

  // Restored again with block 0 equal: no reload.
  target.controller().ClearCalls();
  // Block 0 now equals the backup and drops out of the work, and the reload goes with it.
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
    // A new target for each screen: after one restore block 0 would be equal, and no reload would
    // be due on the next screen.
    LinkedController target;
    target.controller().WithMachine([screen](sim::MachineProgram& m) { m.ShowScreen(screen); });
    target.controller().ClearCalls();
    const CommandRun run = RunRestore(target, file);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(target.NoAckTexts().empty());
    // An open request would mean that the command was sent after all and the controller answered
    // with its prompt.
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
  const std::vector<float> parameters = four.Block(contract::kBlockParameters);
  four.controller().ClearCalls();
  const CommandRun refused = RunRestore(four, file);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("6-axis controller, this controller has 4 axes"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("nothing written"), std::string::npos) << refused.err;
  // The axis counts are compared before the first write, so the refusal leaves the flash alone.
  EXPECT_TRUE(four.WrittenBlocks().empty());
  EXPECT_TRUE(SameBits(four.Block(contract::kBlockParameters), parameters));

  const CommandRun forced = RunRestore(four, file, false, false, true);
  ASSERT_EQ(forced.code, 0) << forced.err;
  // With force the parameter block arrives unchanged, still that of the six-axis controller.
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
  constexpr std::uint32_t kDropAt = 12;
  // The observer sees the write of block 12 and cuts the link during it. The restore gets no
  // proper answer and cannot know whether the block was stored, hence the doubt in its message.
  target.controller().SetCallObserver([&target](const sim::CallEntry& e) {
    if (e.kind == sim::CallKind::FlashWrite && e.start == kDropAt) target.endpoints().DropAllLinks();
  });
  const CommandRun run = RunRestore(target, file);
  // The observer holds a reference to the target and is no longer wanted once the restore has
  // returned.
  target.controller().SetCallObserver({});
  EXPECT_EQ(run.code, 1);
  // Blocks are written in ascending order. 1, 2 and 3 are missing from the list because they were
  // equal and needed no write.
  EXPECT_NE(run.err.find("blocks 0, 4, 5, 6, 7, 8, 9, 10, 11 written; block 12 as it was or as in the backup"),
            std::string::npos)
      << run.err;
  std::size_t k = 0;
  for (const std::uint32_t block : BackedUpBlocks()) {
    const std::vector<float> now = target.Block(block);
    const std::vector<float> saved = source.Block(block);
    EXPECT_TRUE(SameBits(now, before[k]) || SameBits(now, saved)) << "block " << block;
    // Below 12 everything must match the backup, including the equal blocks 1 to 3. Above 12
    // nothing may have changed, and block 12 itself may be either.
    if (block < kDropAt) {
      EXPECT_TRUE(SameBits(now, saved)) << "block " << block;
    }
    if (block > kDropAt) {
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
  ASSERT_EQ(ReadController(target.link(), &current).status, link::kOk);
  // Made here by hand, without the command, so that the fault can be placed between planning and
  // writing and the outcome examined directly.
  const RestorePlan plan = MakePlan(saved, current, false);
  // Added only after ReadController has run, so the plan rests on the true content. The fault then
  // meets the read that follows the write of block 6, which gets an empty reply.
  sim::Fault fault;
  fault.kind = sim::CallKind::FlashRead;
  fault.start = 6;
  fault.emptyReply = true;
  target.controller().AddFault(fault);
  const RestoreOutcome outcome = Restore(target.link(), plan, saved);
  EXPECT_NE(outcome.status, link::kOk);
  EXPECT_NE(outcome.message.find("block 6 reads back other floats"), std::string::npos) << outcome.message;
  // Only blocks that were read back as equal count as written. Block 6 did reach the controller,
  // so the target's log has it while this list does not.
  EXPECT_EQ(outcome.written, (std::vector<std::uint32_t>{0, 4, 5}));
  EXPECT_EQ(target.WrittenBlocks(), (std::vector<std::uint32_t>{0, 4, 5, 6})) << "nothing after block 6";
}

}  // namespace
}  // namespace tolmek::backup
