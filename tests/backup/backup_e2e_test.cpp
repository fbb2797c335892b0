// End to end: tolmekctl backs up one tolmek-sim and restores the file into a
// fresh one (over its pseudo-terminal), and every block of the two is then
// equal float for float; a backup of a six-axis controller is refused by a
// four-axis one unless forced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backup/controller_image.h"
#include "link/contract.h"
#include "link/wire_client.h"
#include "sqlite/database.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace tolmek {
namespace {

using testing::ProgramRun;
using testing::SimProcess;
using testing::TempDir;

// Runs tolmekctl and the simulators as separate processes and judges them from outside, by exit
// code, printed text and the flash content afterwards. Ctl runs one command to its end, while
// Write and AllBlocks open TCP connections of their own, so the checks do not rest on what
// tolmekctl reports. AllBlocks returns its vectors in the order of BackedUpBlocks(), which lets
// two results be compared index by index; index 0 is the parameter block.
ProgramRun Ctl(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {}) {
  return testing::RunProgram(TOLMEK_CTL_PATH, args, "", env);
}

// Every block a backup holds, read from a controller over TCP.
std::vector<std::vector<float>> AllBlocks(const std::string& address) {
  link::WireClientLibrary library;
  link::ControllerHandle h = nullptr;
  // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does not
  // compile in a function that returns one.
  EXPECT_EQ(library.MC_OpenEth(address.c_str(), &h), link::kOk);
  std::vector<std::vector<float>> blocks;
  for (const std::uint32_t b : backup::BackedUpBlocks()) {
    // Room for the largest block, cut to the count that was read. A block that holds nothing
    // becomes an empty vector and still keeps its place in the order.
    std::vector<float> floats(contract::kFlashBlockMaxFloats);
    std::uint32_t count = 0;
    EXPECT_EQ(library.MC_FlashReadFloats(h, b, contract::kFlashBlockMaxFloats, floats.data(), &count), link::kOk);
    floats.resize(count);
    blocks.push_back(std::move(floats));
  }
  library.MC_Close(h);
  return blocks;
}

void Write(const std::string& address, std::uint32_t block, const std::vector<float>& floats) {
  link::WireClientLibrary library;
  link::ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_OpenEth(address.c_str(), &h), link::kOk);
  ASSERT_EQ(library.MC_FlashWriteFloats(h, block, static_cast<std::uint32_t>(floats.size()), floats.data()),
            link::kOk);
  library.MC_Close(h);
}

TEST(BackupEndToEnd, ASimRestoredFromTheBackupOfAnotherHoldsAll202BlocksFloatForFloat) {
  TempDir dir;
  SimProcess source;
  ASSERT_TRUE(source.Start({"--listen", "127.0.0.1:0", "--flash", dir / "source.bin"})) << source.problem();
  // Ids 4 to 33 get 28 to 231 steps. Name, length and pattern all follow from the id, so a file
  // restored into the wrong block would not match.
  for (std::uint32_t id = 4; id < 34; ++id) {
    Write(source.address(), id, testing::ProgramFloats("E" + std::to_string(id), static_cast<int>(id) * 7, 6, id));
  }
  Write(source.address(), 2, std::vector<float>(12, 0.0f));  // LOOPS deleted
  std::vector<std::vector<float>> before = AllBlocks(source.address());
  before[0][9] += 1.0f;  // a parameter changed
  Write(source.address(), contract::kBlockParameters, before[0]);
  // Read back after the last write, so the comparison is with what the source holds when the
  // backup is taken.
  const std::vector<std::vector<float>> wanted = AllBlocks(source.address());

  const std::string file = dir / "shop.tbk";
  const ProgramRun backup = Ctl({"--eth", source.address(), "backup", file});
  ASSERT_EQ(backup.exit, 0) << backup.err;
  // Three default files and thirty new ones, less the erased block 2: 3 + 30 - 1 = 32.
  EXPECT_NE(backup.out.find("32 program files"), std::string::npos) << backup.out;

  SimProcess target;
  ASSERT_TRUE(target.Start({"--listen", "127.0.0.1:0", "--flash", dir / "target.bin", "--pty", dir / "com4"}))
      << target.problem();
  // The 4 goes into the pattern's %d and gives the com4 path on which the target offers its
  // pseudo-terminal. The restore thus takes the serial way in, while AllBlocks reads the same
  // target over TCP.
  const ProgramRun restore =
      Ctl({"--com", "4", "restore", file}, {{"TOLMEK_COM_PATTERN", dir.path() + "/com%d"}});
  ASSERT_EQ(restore.exit, 0) << restore.err;
  // A started simulator shows the run screen, which refuses the reload: it
  // is left to the controller's own reread, and the output says so.
  EXPECT_NE(restore.out.find("rereads the parameter block when its parameter screens are left"), std::string::npos)
      << restore.out;

  const std::vector<std::vector<float>> restored = AllBlocks(target.address());
  ASSERT_EQ(restored.size(), 202u);
  for (std::size_t k = 0; k < restored.size(); ++k) {
    // Compared as bits because the program files hold a NaN, which is unequal even to itself, and
    // a -0, which == would take for 0.
    EXPECT_TRUE(testing::SameBits(restored[k], wanted[k])) << "block " << backup::BackedUpBlocks()[k];
  }
}

TEST(BackupEndToEnd, ASixAxisBackupOnAFourAxisSimIsRefusedUnlessForced) {
  TempDir dir;
  SimProcess six;
  ASSERT_TRUE(six.Start({"--listen", "127.0.0.1:0", "--flash", dir / "six.bin"})) << six.problem();
  const std::string file = dir / "six.tbk";
  ASSERT_EQ(Ctl({"--eth", six.address(), "backup", file}).exit, 0);

  SimProcess four;
  ASSERT_TRUE(four.Start({"--listen", "127.0.0.1:0", "--flash", dir / "four.bin", "--axes", "4"})) << four.problem();
  const std::vector<std::vector<float>> before = AllBlocks(four.address());
  const ProgramRun refused = Ctl({"--eth", four.address(), "restore", file});
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("6-axis controller, this controller has 4 axes"), std::string::npos) << refused.err;
  const std::vector<std::vector<float>> after = AllBlocks(four.address());
  // Every block is compared, so a refusal that came after a first write would show here.
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(testing::SameBits(after[k], before[k])) << k;

  const ProgramRun forced = Ctl({"--eth", four.address(), "restore", file, "--force"});
  EXPECT_EQ(forced.exit, 0) << forced.err;
  // Forcing copies the six-axis parameter block as it is; nothing is converted to four axes.
  EXPECT_TRUE(testing::SameBits(AllBlocks(four.address())[0], AllBlocks(six.address())[0]));
}

// Files made to harm that exhausted memory or never ended before: tolmekctl
// refuses them with a message, in an address space of 2 GB and within the
// 10 s that RunProgram grants, and the controller's flash stays as it was.
TEST(BackupEndToEnd, HostileFilesAreRefusedInBoundedMemoryAndTheFlashStays) {
  TempDir dir;
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin"})) << sim.problem();
  const std::string sound = dir / "sound.tbk";
  ASSERT_EQ(Ctl({"--eth", sim.address(), "backup", sound}).exit, 0);
  const std::vector<std::vector<float>> before = AllBlocks(sim.address());

  struct Hostile {
    const char* name;
    sqlite::FixedSql sql;
    const char* says;
  };
  const Hostile cases[] = {
      {"endless.tbk",
       "DROP TABLE manifest; CREATE VIEW manifest AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)"
       " SELECT 1 AS format, 6 AS axis_count, 'x' AS controller_text, 'x' AS created_utc, 'x' AS program_version,"
       " 5 AS block_count, 0 AS data_bytes FROM r;",
       "manifest is no plain table but a view"},
      {"repeating.tbk",
       "ALTER TABLE blocks RENAME TO kept; CREATE VIEW blocks AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL"
       " SELECT n + 1 FROM r LIMIT 1000000) SELECT kept.* FROM kept, r WHERE kept.block = 1;",
       "blocks is no plain table but a view"},
  };
  for (const Hostile& h : cases) {
    SCOPED_TRACE(h.name);
    const std::string file = dir / h.name;
    std::filesystem::copy_file(sound, file);
    {
      sqlite::Database db;
      ASSERT_TRUE(db.Open(file, sqlite::kOpenReadWrite).ok());
      ASSERT_TRUE(db.Exec(h.sql).ok());
    }
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space than it uses, so
    // the limit is left out there.
    const ProgramRun run = Ctl({"--eth", sim.address(), "restore", file});
#else
    const ProgramRun run = testing::RunProgram(
        "/usr/bin/prlimit", {"--as=2147483648", "--", TOLMEK_CTL_PATH, "--eth", sim.address(), "restore", file});
#endif
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_NE(run.err.find(h.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    const std::vector<std::vector<float>> after = AllBlocks(sim.address());
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(testing::SameBits(after[k], before[k])) << k;
  }
}

}  // namespace
}  // namespace tolmek
