#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "io/io_name_table.h"
#include "io/io_names_storage.h"
#include "link/contract.h"
#include "tests/program/fake_controller.h"
#include "tests/support/temp_dir.h"
#include "text/gbk.h"
#include "text/translation.h"

namespace tolmek::io {
namespace {

using testing::FakeLink;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Four characters of two bytes each are the longest name a slot can hold: 8 bytes, with the ninth
// left as the closing 0. Tests use it to show that a full slot is neither cut nor run into its
// neighbour.
const std::string kFourChars = text::Utf8ToGbk("線圈夾緊");  // 8 GBK bytes

// Makes a question callback with a fixed answer. When a list is given, each question is copied
// into it as a string, because the view may not outlive the call; the list itself is held by
// pointer and must outlive the callback.
ConfirmQuestion Answer(bool ok, std::vector<std::string>* asked = nullptr) {
  return [ok, asked](std::string_view q) {
    if (asked) asked->emplace_back(q);
    return ok;
  };
}

// Numbers with no slot give -1, and the gaps close up in memory. Inputs 0 to 23 keep their number
// and 32 to 111 move down by 8, so 111 is slot 103. Outputs 0 to 7 keep theirs and 32 to 111 move
// down by 24, so 111 is slot 87.
TEST(IoNameTable, SlotsAndDefaults) {
  IoNameTable table;
  struct Case {
    int n;
    int inputSlot;
    int outputSlot;
  } cases[] = {{0, 0, 0},   {7, 7, 7},     {8, 8, -1},   {23, 23, -1}, {24, -1, -1},
               {31, -1, -1}, {32, 24, 8},  {111, 103, 87}, {112, -1, -1}, {-1, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(InputSlot(c.n), c.inputSlot) << c.n;
    EXPECT_EQ(OutputSlot(c.n), c.outputSlot) << c.n;
  }
  EXPECT_EQ(text::GbkToUtf8(table.InputName(32)), "輸入32");
  EXPECT_EQ(table.InputNameUtf8(111), "輸入111");
  // Two characters of 2 bytes plus three digits make 7 bytes, so bytes 7 and 8 of the last input
  // slot must be 0.
  EXPECT_EQ(table.InputName(111).size(), 7u);
  EXPECT_EQ(table.OutputNameUtf8(7), "輸出7");
  // Numbers without a slot read as an empty name, not as a default one.
  EXPECT_EQ(table.InputName(24), "");
  EXPECT_EQ(table.OutputNameUtf8(8), "");
  // Bytes after the text are 0.
  const auto& area = table.inputArea();
  EXPECT_EQ(area[103 * kSlotBytes + 7], 0);
  EXPECT_EQ(area[103 * kSlotBytes + 8], 0);

  // Eleven bytes are cut to 8, so that the ninth byte of the slot still ends the text.
  table.SetInputName(5, "ABCDEFGHIJK");
  EXPECT_EQ(table.InputName(5), "ABCDEFGH");
  EXPECT_EQ(table.inputArea()[5 * kSlotBytes + 8], 0);
}

TEST(NamesBlock, DefaultsAndSignedBytes) {
  std::vector<float> block = DefaultNamesBlock(5);
  // 5 header floats and 9 floats for each of 104 inputs and 88 outputs: 5 + 936 + 792 = 1733.
  ASSERT_EQ(block.size(), 1733u);
  EXPECT_EQ(block[0], 300273.0f);
  EXPECT_EQ(block[1], 100.0f);
  EXPECT_EQ(block[2], 5.0f);
  EXPECT_EQ(block[3], 104.0f);
  EXPECT_EQ(block[4], 88.0f);
  // "輸入0": 0xDD 0xE4 0xC8 0xEB '0'
  std::string gbk = text::Utf8ToGbk("輸入0");
  // The block carries each byte as a signed value, so bytes from 0x80 up turn negative: 0xDD is
  // 221 - 256 = -35.
  for (std::size_t i = 0; i < gbk.size(); ++i)
    EXPECT_EQ(block[5 + i], static_cast<float>(static_cast<std::int8_t>(gbk[i])));
  EXPECT_EQ(block[5 + gbk.size()], 0.0f);

  IoNameTable table;
  table.SetOutputName(0, std::string("\xB1\xA1", 2));
  std::vector<float> out = EncodeNamesBlock(MakeNamesHeader(6), table.inputArea(), table.outputArea());
  // Outputs start after the header and all input slots, at 5 + 104 x 9 = 941. The byte 0xB1 is 177
  // - 256 = -79.
  EXPECT_EQ(out[941], -79.0f);  // 0xB1
  NamesHeader header;
  InputArea inputs;
  OutputArea outputs;
  ASSERT_TRUE(DecodeNamesBlock(out.data(), static_cast<std::uint32_t>(out.size()), header, inputs, outputs));
  // Decoding has to bring the negative float back to the same unsigned byte, or GBK text would not
  // survive the trip.
  EXPECT_EQ(outputs[0], 0xB1);
  EXPECT_EQ(outputs[1], 0xA1);
}

// Each refused block breaks a different rule: the length must match the header's counts, the magic
// must match, and the counts must fit the table's own areas.
TEST(NamesBlock, Acceptance) {
  std::vector<float> good = DefaultNamesBlock(6);
  NamesHeader header;
  InputArea inputs;
  OutputArea outputs;
  EXPECT_TRUE(DecodeNamesBlock(good.data(), 1733, header, inputs, outputs));
  EXPECT_FALSE(DecodeNamesBlock(good.data(), 1700, header, inputs, outputs));  // header says 104 and 88
  std::vector<float> badMagic = good;
  badMagic[0] = 300274.0f;
  EXPECT_FALSE(DecodeNamesBlock(badMagic.data(), 1733, header, inputs, outputs));
  std::vector<float> otherCounts = good;
  otherCounts[3] = 100;  // (100 + 88) x 9 + 5 != 1733
  EXPECT_FALSE(DecodeNamesBlock(otherCounts.data(), 1733, header, inputs, outputs));
  std::vector<float> smaller(905, 0.0f);
  smaller[0] = 300273.0f;
  smaller[3] = 50;
  smaller[4] = 50;  // consistent with 905 floats, but too short for the table
  EXPECT_FALSE(DecodeNamesBlock(smaller.data(), 905, header, inputs, outputs));
  // Three floats are fewer than the header's five, so the counts cannot be read from them.
  EXPECT_FALSE(DecodeNamesBlock(good.data(), 3, header, inputs, outputs));
}

// Gives each test its own temporary folder. The members depend on their order: path is built from
// dir, so dir must be declared first.
class NamesFile : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("tolmek/smccustomfile2018.dat");
  // The exact bytes expected on disk for a table. The axis count goes into the header, so
  // comparing whole files checks it too.
  std::string ValidFile(const IoNameTable& table, int axes = 6) {
    return EncodeNamesFile(MakeNamesHeader(axes), table.inputArea(), table.outputArea());
  }
};

TEST_F(NamesFile, PathFollowsTheConfigurationFolder) {
  // The values are copied at once because a later setenv may invalidate what getenv returned.
  // Afterwards the old pointers serve only to tell a variable that was set from one that was not,
  // so that it can be restored or removed again.
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  std::string saved = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(NamesFilePath(), dir.path() + "/tolmek/smccustomfile2018.dat");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", "/home/op", 1);
  // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config under HOME.
  EXPECT_EQ(NamesFilePath(), "/home/op/.config/tolmek/smccustomfile2018.dat");
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}

TEST_F(NamesFile, MissingFileGivesDefaultsAndIsWritten) {
  IoNameTable table;
  // A name that is not the default shows that a failed load overwrites the table instead of
  // leaving it alone.
  table.SetInputName(0, "OLD");
  EXPECT_FALSE(LoadIoNames(table, 4, path));
  EXPECT_EQ(table.InputNameUtf8(0), "輸入0");
  std::string bytes = ReadBytes(path);
  // The file has the same 192 slots at one byte per character, 1728 bytes, after a header of five
  // 4-byte values: 1728 + 20 = 1748.
  ASSERT_EQ(bytes.size(), 1748u);
  IoNameTable defaults;
  EXPECT_EQ(bytes, ValidFile(defaults, 4));
}

TEST_F(NamesFile, MissingConfigurationFoldersAreCreated) {
  // A fresh account: neither the configuration folder nor its parents exist.
  const std::string deep = dir.File("home/op/.config/tolmek/smccustomfile2018.dat");
  IoNameTable table;
  EXPECT_FALSE(LoadIoNames(table, 6, deep));
  EXPECT_EQ(ReadBytes(deep).size(), 1748u);
  // A later save goes to the same place.
  IoNameTable edited;
  edited.SetOutputName(33, "PUMP");
  NamesResult saved = SaveIoNames(table, edited.inputArea(), edited.outputArea(), 6, deep);
  EXPECT_EQ(saved.outcome, NamesResult::kDone);
  EXPECT_EQ(ReadBytes(deep), ValidFile(edited));
}

// A plain file where a folder is needed stops the folder from being created whatever rights the
// user has, which a read-only folder would not do for root.
TEST_F(NamesFile, AFileInTheWayOfTheFolderFailsTheSave) {
  WriteBytes(dir.File("blocked"), "x");
  IoNameTable table;
  NamesResult saved =
      SaveIoNames(table, table.inputArea(), table.outputArea(), 6, dir.File("blocked/tolmek/smccustomfile2018.dat"));
  EXPECT_EQ(saved.outcome, NamesResult::kFailed);
  EXPECT_EQ(saved.message, kMsgNamesSaveFailed);
}

TEST_F(NamesFile, WrongFilesAreReplacedByTheDefaults) {
  IoNameTable custom;
  custom.SetInputName(40, "CUSTOM");
  std::string good = ValidFile(custom);
  std::string badMagic = good;
  // The magic opens the file, so one flipped bit in the first byte spoils it while the length
  // stays right.
  badMagic[0] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"1747 bytes", good.substr(0, 1747)},
               {"1749 bytes", good + "x"},
               {"20 bytes", good.substr(0, 20)},
               {"empty", ""},
               {"wrong magic", badMagic}};
  for (const Case& c : cases) {
    std::filesystem::create_directories(dir.File("tolmek"));
    WriteBytes(path, c.bytes);
    IoNameTable table;
    // The stale name must give way to the default in each case; a fresh table would hold the
    // default anyway and prove nothing.
    table.SetInputName(40, "STALE");
    EXPECT_FALSE(LoadIoNames(table, 6, path)) << c.what;
    EXPECT_EQ(table.InputNameUtf8(40), "輸入40") << c.what;
    EXPECT_EQ(ReadBytes(path).size(), 1748u) << c.what;
  }
}

// The axis count in the header does not decide acceptance: a file written for 4 axes loads with
// its names when 6 are asked for.
TEST_F(NamesFile, ValidFileWithAnotherAxisCountIsTaken) {
  IoNameTable custom;
  custom.SetOutputName(33, kFourChars);
  std::filesystem::create_directories(dir.File("tolmek"));
  WriteBytes(path, ValidFile(custom, 4));
  IoNameTable table;
  EXPECT_TRUE(LoadIoNames(table, 6, path));
  EXPECT_EQ(table.OutputName(33), kFourChars);
  EXPECT_EQ(table.OutputNameUtf8(33), "線圈夾緊");
}

TEST_F(NamesFile, SaveWritesAtomicallyAndOnlyThenTakesTheNames) {
  IoNameTable table;
  IoNameTable edited;
  edited.SetInputName(3, kFourChars);
  NamesResult r = SaveIoNames(table, edited.inputArea(), edited.outputArea(), 6, path);
  EXPECT_EQ(r.outcome, NamesResult::kDone);
  EXPECT_EQ(r.message, "文件保存成功!");
  EXPECT_EQ(r.caption, "Tolmek");
  EXPECT_EQ(table.InputName(3), kFourChars);
  EXPECT_EQ(ReadBytes(path), ValidFile(edited));
  // Nothing but the file is left in the folder.
  int entries = 0;
  // A temporary file left behind by the save would show up as a second entry.
  for (auto& e : std::filesystem::directory_iterator(dir.File("tolmek"))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  // The failed save must leave the table with the name from the last good one, so memory never
  // shows names that are not on disk.
  IoNameTable other;
  other.SetInputName(3, "NEW");
  WriteBytes(dir.File("blocked"), "x");  // a file where the folder would have to be
  r = SaveIoNames(table, other.inputArea(), other.outputArea(), 6, dir.File("blocked/folder/file.dat"));
  EXPECT_EQ(r.outcome, NamesResult::kFailed);
  EXPECT_EQ(r.message, "IO名稱保存不成功!");
  EXPECT_EQ(r.caption, "提示");
  EXPECT_EQ(table.InputName(3), kFourChars);
}

TEST_F(NamesFile, FourCharactersSurviveSaveDownloadAndUpload) {
  FakeLink fake;
  IoNameTable table;
  IoNameTable edited;
  edited.SetInputName(111, kFourChars);
  edited.SetOutputName(0, kFourChars);
  // The save also fills table, which is what the download below sends.
  ASSERT_EQ(SaveIoNames(table, edited.inputArea(), edited.outputArea(), 6, path).outcome, NamesResult::kDone);

  std::vector<std::string> asked;
  NamesResult r = DownloadIoNames(fake.link, table, 6, Answer(true, &asked));
  EXPECT_EQ(r.message, "下載成功!");
  EXPECT_EQ(r.caption, "Tolmek");
  ASSERT_EQ(asked, std::vector<std::string>{"確定下載IO名稱到控制器嗎?"});
  const auto& block = fake.controller.flash[contract::kBlockIoNames];
  ASSERT_EQ(block.size(), 1733u);
  EXPECT_EQ(block[941], static_cast<float>(static_cast<std::int8_t>(kFourChars[0])));

  IoNameTable fresh;
  // Without the old file, the bytes compared at the end can only come from the upload.
  std::filesystem::remove(path);
  asked.clear();
  r = UploadIoNames(fake.link, fresh, Answer(true, &asked), path);
  EXPECT_EQ(r.outcome, NamesResult::kDone);
  EXPECT_EQ(r.message, "文件保存成功!");
  ASSERT_EQ(asked, std::vector<std::string>{"確定要上傳控制器IO名稱嗎?"});
  EXPECT_EQ(fresh.InputName(111), kFourChars);
  EXPECT_EQ(fresh.OutputName(0), kFourChars);
  EXPECT_EQ(ReadBytes(path), ValidFile(edited));
}

// The cases share one table and one path, so a name taken or a file written by any failed upload
// shows up at once.
TEST_F(NamesFile, UploadFailuresChangeNothing) {
  IoNameTable table;
  table.SetInputName(1, "KEEP");
  struct Case {
    const char* what;
    std::vector<float> block;
    bool stored;
    link::Status failure;
  };
  // Only the length changes: the header still claims 104 and 88 slots, which need 1733 floats.
  std::vector<float> shortBlock = DefaultNamesBlock(6);
  shortBlock.resize(1700);
  std::vector<float> longBlock = DefaultNamesBlock(6);
  longBlock.resize(2500, 0.0f);
  // The last case stores a good block, so its failure comes from the read status alone.
  const Case cases[] = {{"1700 floats", shortBlock, true, link::kOk},
                        {"more than 2000 floats", longBlock, true, link::kOk},
                        {"never written", {}, false, link::kOk},
                        {"read fails", DefaultNamesBlock(6), true, link::ERR_TIMEOUT}};
  for (const Case& c : cases) {
    FakeLink fake;
    if (c.stored) fake.controller.flash[contract::kBlockIoNames] = c.block;
    fake.controller.flashReadFailure = c.failure;
    NamesResult r = UploadIoNames(fake.link, table, Answer(true), path);
    EXPECT_EQ(r.outcome, NamesResult::kFailed) << c.what;
    EXPECT_EQ(r.message, "IO名稱讀取錯誤!") << c.what;
    EXPECT_EQ(r.caption, "提示") << c.what;
    EXPECT_EQ(table.InputName(1), "KEEP") << c.what;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
  }

  // Here the block is good and only the file cannot be written. The message is the save's, not the
  // read's, and the table still keeps its name.
  FakeLink fake;
  fake.controller.flash[contract::kBlockIoNames] = DefaultNamesBlock(6);
  WriteBytes(dir.File("blocked"), "x");  // a file where the folder would have to be
  NamesResult r = UploadIoNames(fake.link, table, Answer(true), dir.File("blocked/folder/x.dat"));
  EXPECT_EQ(r.message, "IO名稱保存不成功!");
  EXPECT_EQ(r.caption, "提示");
  EXPECT_EQ(table.InputName(1), "KEEP");

  // The controller still holds a good block, so only the refused question stops this upload, and
  // no message follows.
  r = UploadIoNames(fake.link, table, Answer(false), path);
  EXPECT_EQ(r.outcome, NamesResult::kCancelled);
  EXPECT_EQ(r.message, "");
}

// A refused question must end the download before any flash write. A failed write reports kFailed
// with an empty message, unlike a failed upload, which brings its own text.
TEST(Download, CancelAndFailureShowNothing) {
  FakeLink fake;
  IoNameTable table;
  NamesResult r = DownloadIoNames(fake.link, table, 6, Answer(false));
  EXPECT_EQ(r.outcome, NamesResult::kCancelled);
  EXPECT_EQ(fake.controller.flashWrites, 0);
  fake.controller.flashWriteFailure = link::ERR_TIMEOUT;
  r = DownloadIoNames(fake.link, table, 6, Answer(true));
  EXPECT_EQ(r.outcome, NamesResult::kFailed);
  EXPECT_EQ(r.message, "");
}

}  // namespace
// Default names are the program's data: shown in the window's language,
// stored as they are. A name that was set is shown as stored.
std::string EnglishIoTexts(const char* context, const char* source) {
  if (std::strcmp(context, "tolmek::io") != 0) return {};
  if (std::strcmp(source, "輸入%d") == 0) return "Input %d";
  if (std::strcmp(source, "輸出%d") == 0) return "Output %d";
  return {};
}
std::string SimplifiedIoTexts(const char* context, const char* source) {
  if (std::strcmp(context, "tolmek::io") != 0) return {};
  if (std::strcmp(source, "輸入%d") == 0) return "输入%d";
  if (std::strcmp(source, "輸出%d") == 0) return "输出%d";
  return {};
}

struct ShownNameCase {
  const char* name;
  text::TextLookup lookup;
  int n;
  const char* stored;  // UTF-8 of the slot's text; nullptr: the default
  bool output;
  const char* shown;
  bool isDefault;
};

// Leaves the texts as written after each test.
class IoNamesInALanguage : public ::testing::Test {
 protected:
  void TearDown() override { text::SetTextLookup(nullptr); }
};
class IoNameShown : public IoNamesInALanguage, public ::testing::WithParamInterface<ShownNameCase> {};

TEST_P(IoNameShown, DefaultInTheWindowsLanguageAnyOtherAsStored) {
  const ShownNameCase& c = GetParam();
  text::SetTextLookup(c.lookup);
  IoNameTable table;
  if (c.stored != nullptr) {
    if (c.output) table.SetOutputName(c.n, text::Utf8ToGbk(c.stored));
    else table.SetInputName(c.n, text::Utf8ToGbk(c.stored));
  }
  const std::string stored = c.stored != nullptr ? text::Utf8ToGbk(c.stored)
                                                 : (c.output ? DefaultOutputName(c.n) : DefaultInputName(c.n));
  EXPECT_EQ(c.output ? table.OutputNameUtf8(c.n) : table.InputNameUtf8(c.n), c.shown);
  EXPECT_EQ(c.output ? table.OutputNameIsDefault(c.n) : table.InputNameIsDefault(c.n), c.isDefault);
  // The slot keeps its bytes, whatever is shown.
  EXPECT_EQ(c.output ? table.OutputName(c.n) : table.InputName(c.n), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, IoNameShown,
    ::testing::Values(ShownNameCase{"english_default_input", &EnglishIoTexts, 32, nullptr, false, "Input 32", true},
                      ShownNameCase{"english_default_output", &EnglishIoTexts, 7, nullptr, true, "Output 7", true},
                      ShownNameCase{"english_set_name", &EnglishIoTexts, 32, "夾線氣缸", false, "夾線氣缸", false},
                      ShownNameCase{"english_name_typed_as_default_text", &EnglishIoTexts, 5, "Input 5", false,
                                    "Input 5", false},
                      // The default text of another number is a name someone gave.
                      ShownNameCase{"english_default_of_another_number", &EnglishIoTexts, 5, "輸入6", false, "輸入6",
                                    false},
                      ShownNameCase{"english_set_back_to_default", &EnglishIoTexts, 40, "輸入40", false, "Input 40",
                                    true},
                      ShownNameCase{"simplified_default_input", &SimplifiedIoTexts, 111, nullptr, false, "输入111", true},
                      ShownNameCase{"simplified_default_output", &SimplifiedIoTexts, 32, nullptr, true, "输出32", true},
                      ShownNameCase{"as_written_without_a_language", nullptr, 32, nullptr, false, "輸入32", true}),
    [](const ::testing::TestParamInfo<ShownNameCase>& info) { return std::string(info.param.name); });

TEST_F(IoNamesInALanguage, AreasTakenInAreShownTheSameWay) {
  text::SetTextLookup(&EnglishIoTexts);
  IoNameTable made;
  made.SetInputName(3, text::Utf8ToGbk("啟動"));
  IoNameTable table;
  table.SetAreas(made.inputArea(), made.outputArea());
  EXPECT_EQ(table.InputNameUtf8(3), "啟動");
  EXPECT_EQ(table.InputNameUtf8(4), "Input 4");
  EXPECT_EQ(table.OutputNameUtf8(40), "Output 40");
  EXPECT_EQ(table.inputArea(), made.inputArea());
}

}  // namespace tolmek::io
