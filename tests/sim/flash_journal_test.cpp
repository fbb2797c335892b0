// The flash journal: a block write appends about one block to the journal
// and leaves the flash file alone; opening replays and folds the journal in;
// a record cut short by a stop is dropped; damage anywhere else is refused,
// and so is whatever is not a journal-sized regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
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
  FlashStore flash;
  std::string error;
  ASSERT_EQ(flash.Open(path_, &error), link::kOk) << error;
  EXPECT_EQ(flash.Block(1)->front(), 10.0f);
  EXPECT_EQ(flash.Block(2)->front(), 2.0f);  // as it was before the cut write
  // Whatever the dropped write left behind, the start tells of it.
  ASSERT_EQ(flash.notices().size(), 1u);
  EXPECT_NE(flash.notices().front().find("the last write in flash journal " + path_ + ".journal"), std::string::npos)
      << flash.notices().front();
  EXPECT_NE(flash.notices().front().find("is dropped"), std::string::npos) << flash.notices().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TornTail,
    ::testing::Values(TailCase{"ChecksumCut", 2, 0}, TailCase{"HalfTheFloats", 20, 0},
                      TailCase{"OnlyTheRecordHeader", 44, 0}, TailCase{"PartOfTheRecordHeader", 50, 0},
                      TailCase{"FloatsNeverWritten", 44, 44}, TailCase{"WholeRecordNeverWritten", 56, 56},
                      TailCase{"WholeRecordAndMoreNeverWritten", 56, 200}),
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
  EXPECT_EQ(ReadBytes(path_ + ".journal.orphaned.1"), journal);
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

// Five records, for blocks 1 to 5 holding 10 to 50.
constexpr std::size_t kRecordSize = 16 + 10 * 4;
constexpr std::size_t RecordAt(int n) { return 16 + static_cast<std::size_t>(n - 1) * kRecordSize; }

void PutU32At(std::vector<char>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

struct DamageCase {
  const char* name;
  std::function<void(std::vector<char>&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedJournal : public FlashJournalTest, public ::testing::WithParamInterface<DamageCase> {};

// Acknowledged writes sit in the records after the damage: a start that
// took in what comes before and dropped the journal would lose them.
TEST_P(DamagedJournal, IsRefusedAndLeftAsItIs) {
  MakeSmallFlash();
  std::vector<char> journal;
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}, {3, 30.0f}, {4, 40.0f}, {5, 50.0f}});
    journal = ReadBytes(flash.journalPath());
  }
  ASSERT_EQ(journal.size(), RecordAt(6));
  const auto file = ReadBytes(path_);
  GetParam().damage(journal);
  WriteBytes(path_ + ".journal", journal);
  FlashStore flash;
  std::string error;
  EXPECT_NE(flash.Open(path_, &error), link::kOk);
  EXPECT_NE(error.find("fails its check"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(path_ + ".journal"), journal);
  EXPECT_EQ(ReadBytes(path_), file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedJournal,
    ::testing::Values(
        DamageCase{"CountOfTheSecondRecordReachesPastTheEnd", [](auto& j) { PutU32At(j, RecordAt(2) + 8, 16384); }},
        DamageCase{"CountOfTheSecondRecordReachesInsideTheLast",
                   [](auto& j) { PutU32At(j, RecordAt(2) + 8, static_cast<std::uint32_t>(10 + 3 * kRecordSize / 4)); }},
        DamageCase{"OneBitOfTheFileChecksumInTheHeader", [](auto& j) { j[12] ^= 0x01; }},
        DamageCase{"MagicOfTheThirdRecord", [](auto& j) { j[RecordAt(3)] ^= 0x10; }},
        DamageCase{"AFloatOfTheFourthRecord", [](auto& j) { j[RecordAt(4) + 20] ^= 0x01; }},
        DamageCase{"TheSecondRecordZeroed",
                   [](auto& j) { std::fill_n(j.begin() + static_cast<std::ptrdiff_t>(RecordAt(2)), kRecordSize, 0); }},
        DamageCase{"UnknownVersion", [](auto& j) { j[8] = 7; }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(FlashJournalTest, ACutLastRecordIsDroppedAndSaidSo) {
  MakeSmallFlash();
  std::vector<char> journal;
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}});
    journal = ReadBytes(flash.journalPath());
  }
  journal.resize(journal.size() - 20);
  WriteBytes(path_ + ".journal", journal);
  FlashStore flash;
  std::string error;
  ASSERT_EQ(flash.Open(path_, &error), link::kOk) << error;
  EXPECT_EQ(flash.Block(1)->front(), 10.0f);
  EXPECT_EQ(flash.Block(2)->front(), 2.0f);
  ASSERT_EQ(flash.notices().size(), 1u);
  EXPECT_NE(flash.notices().front().find("cut short"), std::string::npos) << flash.notices().front();
  // A journal without damage says nothing.
  const auto floats = Filled(10, 21.0f);
  ASSERT_EQ(flash.Write(2, 10, floats.data()), link::kOk);
  FlashStore again;
  ASSERT_EQ(again.Open(path_, &error), link::kOk) << error;
  EXPECT_TRUE(again.notices().empty());
  EXPECT_EQ(again.Block(2)->front(), 21.0f);
}

// A stop between writing the file that took a journal in and removing that
// journal leaves a journal whose writes the file holds, and it is dropped
// (above). One whose writes the file does not hold is refused.
TEST_F(FlashJournalTest, AJournalOfAnotherFlashFileWithWritesTheFileLacksIsRefused) {
  MakeSmallFlash();
  std::vector<char> journal;
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}, {2, 20.0f}});
    journal = ReadBytes(flash.journalPath());
    // The journal passes its limit: the next write makes a new file.
    flash.SetJournalLimit(journal.size() + 10);
    const auto floats = Filled(10, 22.0f);
    ASSERT_EQ(flash.Write(2, 10, floats.data()), link::kOk);
  }
  {
    // The file holds the journal's writes, and more.
    FlashStore flash;
    ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
    ASSERT_EQ(flash.FoldJournal(), link::kOk);
  }
  WriteBytes(path_ + ".journal", journal);
  FlashStore flash;
  std::string error;
  EXPECT_NE(flash.Open(path_, &error), link::kOk);
  EXPECT_NE(error.find("another flash file"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(path_ + ".journal"), journal);
}

TEST_F(FlashJournalTest, EveryJournalWhoseFileIsGoneIsKeptAsideUnderANameOfItsOwn) {
  std::vector<std::vector<char>> journals;
  for (int round = 1; round <= 3; ++round) {
    MakeSmallFlash();
    {
      FlashStore flash;
      JournalWrites(flash, {{1, static_cast<float>(round)}});
    }
    journals.push_back(ReadBytes(path_ + ".journal"));
    fs::remove(path_);
    FlashStore flash;
    std::string error;
    ASSERT_EQ(flash.Open(path_, &error), link::kOk) << error;
    const std::string aside = path_ + ".journal.orphaned." + std::to_string(round);
    ASSERT_EQ(flash.notices().size(), 1u) << "round " << round;
    EXPECT_NE(flash.notices().front().find(aside), std::string::npos) << flash.notices().front();
    EXPECT_NE(flash.notices().front().find(path_ + " "), std::string::npos) << flash.notices().front();
    fs::remove(path_);
  }
  for (std::size_t i = 0; i < journals.size(); ++i) {
    EXPECT_EQ(ReadBytes(path_ + ".journal.orphaned." + std::to_string(i + 1)), journals[i]) << "journal " << i + 1;
  }
}

// A journal with records that cannot be folded in (no room for the new
// file: here a folder stands where it is written) is refused with the
// cause, and nothing is lost.
TEST_F(FlashJournalTest, AJournalThatCannotBeFoldedInIsRefusedWithItsCause) {
  MakeSmallFlash();
  {
    FlashStore flash;
    JournalWrites(flash, {{1, 10.0f}});
  }
  const auto journal = ReadBytes(path_ + ".journal");
  const auto file = ReadBytes(path_);
  fs::create_directory(path_ + ".new");
  FlashStore flash;
  std::string error;
  EXPECT_NE(flash.Open(path_, &error), link::kOk);
  EXPECT_NE(error.find(path_ + ".new"), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(path_ + ".journal"), journal);
  EXPECT_EQ(ReadBytes(path_), file);
  fs::remove(path_ + ".new");
  EXPECT_EQ(FirstFloatAfterOpen(1), 10.0f);
}

struct OddFileCase {
  const char* name;
  bool journal;   // the odd file stands for the journal, else for the flash file
  std::function<void(const std::string& at)> make;
  const char* cause;  // what the refusal says
};

void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

class OddFile : public FlashJournalTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddFile, IsRefusedBeforeItIsRead) {
  MakeSmallFlash();
  const OddFileCase& c = GetParam();
  const std::string at = c.journal ? path_ + ".journal" : path_;
  if (!c.journal) fs::remove(path_);
  c.make(at);
  struct stat before{};
  ASSERT_EQ(::lstat(at.c_str(), &before), 0);
  // A start that reads a FIFO waits for a writer for ever: after a generous
  // wait the test opens the other end itself, so that it ends.
  auto opened = std::async(std::launch::async, [this] {
    FlashStore flash;
    std::string error;
    const Status status = flash.Open(path_, &error);
    return std::make_pair(status, error);
  });
  if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int writer = ::open(at.c_str(), O_WRONLY | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    opened.wait();
    ADD_FAILURE() << "the start waited on the FIFO";
  }
  const auto [status, error] = opened.get();
  EXPECT_NE(status, link::kOk);
  EXPECT_NE(error.find(at), std::string::npos) << error;
  EXPECT_NE(error.find(c.cause), std::string::npos) << error;
  struct stat after{};
  ASSERT_EQ(::lstat(at.c_str(), &after), 0) << "the odd file was taken away";
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

void MakeSparse(const std::string& at, off_t size) {
  const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddFile,
    ::testing::Values(
        OddFileCase{"JournalIsAFifo", true, [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
                    "not a regular file"},
        OddFileCase{"JournalIsADevice", true, [](const std::string& at) { fs::create_symlink("/dev/null", at); },
                    "not a regular file"},
        OddFileCase{"JournalIsAFolder", true, [](const std::string& at) { fs::create_directory(at); },
                    "not a regular file"},
        OddFileCase{"JournalIsAHugeSparseFile", true, [](const std::string& at) { MakeSparse(at, off_t{256} << 20); },
                    "larger than"},
        OddFileCase{"FlashFileIsAFifo", false, [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
                    "not a regular file"},
        OddFileCase{"FlashFileIsAHugeSparseFile", false,
                    [](const std::string& at) { MakeSparse(at, off_t{256} << 20); }, "larger than"}),
    [](const ::testing::TestParamInfo<OddFileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmek::sim
