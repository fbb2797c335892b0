// The flash journal: a block write appends about one block to the journal
// and leaves the flash file alone; opening replays and folds the journal in;
// a record cut short by a stop is dropped; damage anywhere else is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "sim/flash_store.h"

namespace tolmek::sim {
namespace {

namespace fs = std::filesystem;

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<float> Filled(std::size_t n, float value) { return std::vector<float>(n, value); }

class FlashJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolmek-journal-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "flash.bin").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A flash file with blocks 1 to 3 holding 1, 2 and 3.
  void MakeSmallFlash() {
    FlashStore flash;
    ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
    ASSERT_EQ(flash.WriteMany({{1, Filled(10, 1.0f)}, {2, Filled(10, 2.0f)}, {3, Filled(10, 3.0f)}}), link::kOk);
  }
  // Writes through the journal without folding it in (the store is kept
  // open until the test looks at the files).
  void JournalWrites(FlashStore& flash, const std::vector<std::pair<std::uint32_t, float>>& writes) {
    ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
    for (const auto& [block, value] : writes) {
      const auto floats = Filled(10, value);
      ASSERT_EQ(flash.Write(block, 10, floats.data()), link::kOk);
    }
  }
  float FirstFloatAfterOpen(std::uint32_t block) {
    FlashStore flash;
    std::string error;
    EXPECT_EQ(flash.Open(path_, &error), link::kOk) << error;
    return flash.Block(block) != nullptr ? flash.Block(block)->front() : -1.0f;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(FlashJournalTest, ABlockWriteOnAFullFlashCostsAboutOneBlock) {
  FlashStore flash;
  ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
  std::vector<std::pair<std::uint32_t, std::vector<float>>> full;
  for (std::uint32_t b = 1; b <= 200; ++b) full.emplace_back(b, Filled(11012, static_cast<float>(b)));
  ASSERT_EQ(flash.WriteMany(full), link::kOk);
  struct stat before{};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  ASSERT_GT(before.st_size, 8'800'000);

  const auto program = Filled(11012, 0.5f);
  ASSERT_EQ(flash.Write(7, 11012, program.data()), link::kOk);
  struct stat after{};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  // The flash file was not touched; the journal grew by one block.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(fs::file_size(flash.journalPath()), 16u + 16u + 11012u * 4u);
  EXPECT_EQ(flash.Block(7)->front(), 0.5f);

  FlashStore again;
  ASSERT_EQ(again.Open(path_, nullptr), link::kOk);
  EXPECT_EQ(*again.Block(7), program);
  EXPECT_EQ(again.Block(8)->front(), 8.0f);
  EXPECT_EQ(again.Block(200)->size(), 11012u);
  // Opening folded the journal into the file.
  EXPECT_FALSE(fs::exists(again.journalPath()));
}

TEST_F(FlashJournalTest, WritesSurviveAStopWithoutFolding) {
  MakeSmallFlash();
  const auto file = ReadBytes(path_);
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}, {1, 11.0f}});
    EXPECT_EQ(ReadBytes(path_), file);
    // A stop at this instant: the journal stays as it is.
    fs::copy_file(flash.journalPath(), path_ + ".kept");
  }
  fs::rename(path_ + ".kept", path_ + ".journal");
  EXPECT_EQ(FirstFloatAfterOpen(1), 11.0f);
  EXPECT_EQ(FirstFloatAfterOpen(2), 20.0f);
  EXPECT_EQ(FirstFloatAfterOpen(3), 3.0f);
}

struct TailCase {
  const char* name;
  int cut;        // bytes cut off the journal's end
  int zeros;      // bytes of zeros added after the cut (space allocated, never written)
};

class TornTail : public FlashJournalTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(TornTail, TheLastRecordIsDroppedAndTheRestKept) {
  MakeSmallFlash();
  std::vector<char> journal;
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}});
    journal = ReadBytes(flash.journalPath());
  }
  const auto record = static_cast<int>(16 + 10 * 4);
  ASSERT_EQ(journal.size(), static_cast<std::size_t>(16 + 2 * record));
  if (GetParam().cut > 0) journal.resize(journal.size() - static_cast<std::size_t>(GetParam().cut));
  journal.insert(journal.end(), static_cast<std::size_t>(GetParam().zeros), '\0');
  WriteBytes(path_ + ".journal", journal);
  EXPECT_EQ(FirstFloatAfterOpen(1), 10.0f);
  EXPECT_EQ(FirstFloatAfterOpen(2), 2.0f);  // as it was before the cut write
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TornTail,
    ::testing::Values(TailCase{"ChecksumCut", 2, 0}, TailCase{"HalfTheFloats", 20, 0},
                      TailCase{"OnlyTheRecordHeader", 44, 0}, TailCase{"PartOfTheRecordHeader", 50, 0},
                      TailCase{"FloatsNeverWritten", 44, 44}, TailCase{"WholeRecordNeverWritten", 56, 56}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

TEST_F(FlashJournalTest, DamageBeforeTheLastRecordIsRefusedAndKept) {
  MakeSmallFlash();
  std::vector<char> journal;
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}});
    journal = ReadBytes(flash.journalPath());
  }
  const auto file = ReadBytes(path_);
  for (const std::size_t at : {std::size_t{0}, std::size_t{30}, std::size_t{16 + 4}}) {
    auto damaged = journal;
    damaged[at] ^= 0x40;
    WriteBytes(path_ + ".journal", damaged);
    FlashStore flash;
    std::string error;
    EXPECT_NE(flash.Open(path_, &error), link::kOk) << "byte " << at;
    EXPECT_NE(error.find("fails its check"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path_ + ".journal"), damaged);
    EXPECT_EQ(ReadBytes(path_), file);
  }
}

TEST_F(FlashJournalTest, AJournalOfAnotherFlashFileHasNothingToAdd) {
  MakeSmallFlash();
  std::vector<char> journal;
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}});
    journal = ReadBytes(flash.journalPath());
  }
  // The file took the journal in and was written anew; the old journal
  // reappears (a stop between the two steps of folding it in).
  {
    FlashStore flash;
    ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
    ASSERT_EQ(flash.WriteMany({{3, Filled(5, 33.0f)}}), link::kOk);
  }
  WriteBytes(path_ + ".journal", journal);
  EXPECT_EQ(FirstFloatAfterOpen(3), 33.0f);
  EXPECT_EQ(FirstFloatAfterOpen(1), 10.0f);
}

TEST_F(FlashJournalTest, AtACleanStopTheFileAloneHoldsEveryBlock) {
  MakeSmallFlash();
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}});
    ASSERT_TRUE(fs::exists(flash.journalPath()));
    ASSERT_EQ(flash.FoldJournal(), link::kOk);
    EXPECT_FALSE(fs::exists(flash.journalPath()));
    // Writes after the fold go to a new journal.
    const auto floats = Filled(10, 30.0f);
    ASSERT_EQ(flash.Write(3, 10, floats.data()), link::kOk);
    ASSERT_EQ(flash.FoldJournal(), link::kOk);
  }
  EXPECT_FALSE(fs::exists(path_ + ".journal"));
  EXPECT_EQ(FirstFloatAfterOpen(1), 10.0f);
  EXPECT_EQ(FirstFloatAfterOpen(2), 20.0f);
  EXPECT_EQ(FirstFloatAfterOpen(3), 30.0f);
}

TEST_F(FlashJournalTest, AJournalWhoseFileIsGoneIsKeptAside) {
  MakeSmallFlash();
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}});
  }
  const auto journal = ReadBytes(path_ + ".journal");
  fs::remove(path_);
  FlashStore flash;
  ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
  EXPECT_FALSE(flash.existedOnOpen());
  EXPECT_FALSE(fs::exists(path_ + ".journal"));
  EXPECT_EQ(ReadBytes(path_ + ".journal.orphaned"), journal);
}

TEST_F(FlashJournalTest, ALargeJournalIsFoldedIntoTheFile) {
  MakeSmallFlash();
  FlashStore flash;
  ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
  flash.SetJournalLimit(200);
  const auto floats = Filled(10, 7.0f);
  ASSERT_EQ(flash.Write(1, 10, floats.data()), link::kOk);
  ASSERT_EQ(flash.Write(2, 10, floats.data()), link::kOk);
  ASSERT_EQ(flash.Write(3, 10, floats.data()), link::kOk);
  ASSERT_EQ(flash.Write(4, 10, floats.data()), link::kOk);
  EXPECT_LE(fs::exists(flash.journalPath()) ? fs::file_size(flash.journalPath()) : 0u, 200u);
  fs::remove(flash.journalPath());
  // What the file alone holds: at least the writes before the last fold.
  EXPECT_EQ(FirstFloatAfterOpen(1), 7.0f);
  EXPECT_EQ(FirstFloatAfterOpen(3), 7.0f);
}

}  // namespace
}  // namespace tolmek::sim
