/*
 * Checks how a program travels between a controller and an exchange file on disk. The first tests
 * cover the parts: encoding and decoding the bytes, taking a program name from a path, finding a
 * free file id and replacing a file whole. The Export and Import tests then run the full path
 * against a fake controller, whose flash maps a file id to the floats stored under it. The file
 * dialog and the overwrite question are passed in as callbacks, so a test can answer them and see
 * whether they were asked. A program without steps is 12 header floats; one with steps takes the
 * whole block of 11012.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program/exchange_file.h"
#include "program/program_storage.h"
#include "tests/program/fake_controller.h"
#include "tests/support/temp_dir.h"
#include "text/gbk.h"

namespace tolmek::program {
namespace {

using testing::FakeLink;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Gives each step a delay of its own, 0, 0.25, 0.5 and so on, so that rows which are lost, shifted
// or swapped show up in a comparison. Multiples of 0.25 this small are exact in a float. The name
// must be GBK, and steps may not exceed the 1000 rows of a block.
std::unique_ptr<ProgramBlock> MakeBlock(int steps, const std::string& gbkName) {
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, gbkName);
  block->setTotalLines(steps);
  for (int r = 0; r < steps; ++r) {
    InstructionRecord rec = InstructionRecord::Of(InstructionType::Delay);
    rec.para(DelayFields::seconds) = 0.25f * static_cast<float>(r);
    block->SetStep(r, rec);
  }
  return block;
}

// Gives the floats a controller would hold for a program of that many steps; for 0 steps that is
// the 12 of the header. steps is separate from the count inside the block, so a test can pass a
// different one to make a damaged file.
std::vector<float> Image(const ProgramBlock& block, int steps) {
  return std::vector<float>(block.floats.begin(), block.floats.begin() + StoredFloats(steps));
}

// Stands in for the file dialog. The path is captured by value because the parameter is gone by
// the time the callback runs. An empty path means that the user cancelled.
AskPath PathIs(std::string path) {
  return [path] { return path; };
}

TEST(ExchangeBytes, LittleEndianMagic) {
  auto block = MakeBlock(0, "E");
  // 12 floats of 4 bytes are the 48 bytes of a bare header.
  std::string bytes = EncodeExchange(*block, 12);
  ASSERT_EQ(bytes.size(), 48u);
  // The first float has the bits 0x48AA9B60 and must be written lowest byte first.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x60\x9B\xAA\x48", 4));
}

TEST(ExchangeBytes, EveryWrongLengthOrHeaderIsRefused) {
  auto full = MakeBlock(5, "F");
  auto empty = MakeBlock(0, "E");
  std::string fullBytes = EncodeExchange(*full, kBlockFloats);
  std::string emptyBytes = EncodeExchange(*empty, kHeaderFloats);
  std::string fiveSteps48 = emptyBytes;
  std::string zeroSteps44048 = fullBytes;
  {
    auto b = MakeBlock(0, "E");
    // The header says 5 steps, but the encoding stops after the header, so count and length
    // disagree.
    b->setTotalLines(5);
    fiveSteps48 = EncodeExchange(*b, kHeaderFloats);
    auto z = MakeBlock(5, "F");
    // The opposite mismatch: the whole block is written under a count of 0.
    z->setTotalLines(0);
    zeroSteps44048 = EncodeExchange(*z, kBlockFloats);
  }
  std::string badMagic = fullBytes;
  // Changes the first byte of the mark from 0x60 to 0x61 and leaves the length and the step count
  // good.
  badMagic[0] = 0x61;
  auto tooMany = MakeBlock(5, "F");
  // The count is raised after the rows are filled. Asking MakeBlock for 1001 steps would write to
  // row 1000, past the last row, 999.
  tooMany->setTotalLines(1001);
  // The detail says what is wrong, for a command line to show beside the
  // message.
  struct Case {
    // detail needs to hold just the beginning of the expected text. The 44052-byte case is a whole
    // number of floats, so checking that the length divides by 4 would not catch it.
    const char* what;
    std::string bytes;
    const char* detail;
  } cases[] = {
      {"empty", "", "it is 0 bytes long; an exchange file has 44048 bytes, or 48 for a program without steps"},
      {"47 bytes", emptyBytes.substr(0, 47), "it is 47 bytes long"},
      {"49 bytes", emptyBytes + "x", "it is 49 bytes long"},
      {"44047 bytes", fullBytes.substr(0, 44047), "it is 44047 bytes long"},
      {"44049 bytes", fullBytes + "x", "it is longer than 44048 bytes"},
      {"44052 bytes", fullBytes + "abcd", "it is longer than 44048 bytes"},
      {"48 bytes with 5 steps", fiveSteps48, "its header gives 5 steps, but it holds the header alone"},
      {"44048 bytes with 0 steps", zeroSteps44048, "its header gives 0 steps, but it holds a whole program block"},
      {"wrong magic", badMagic, "it does not begin with the mark of a program file"},
      {"1001 steps", EncodeExchange(*tooMany, kBlockFloats), "its step count is not within 0 to 1000"},
  };
  for (const Case& c : cases) {
    auto block = std::make_unique<ProgramBlock>();
    ExchangeRead read = DecodeExchange(c.bytes, *block);
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_EQ(read.message, kMsgBadFormat) << c.what;
    // rfind with position 0 looks at the start of the string alone, so this is a test for a
    // prefix.
    EXPECT_EQ(read.detail.rfind(c.detail, 0), 0u) << c.what << ": " << read.detail;
  }
  auto block = std::make_unique<ProgramBlock>();
  EXPECT_TRUE(DecodeExchange(fullBytes, *block).ok);
  EXPECT_EQ(block->floats, full->floats);
  // The same block is decoded into twice, so one that still holds a full program must accept an
  // empty one.
  EXPECT_TRUE(DecodeExchange(emptyBytes, *block).ok);
}

TEST(ExchangeName, Rule) {
  struct Case {
    // The name is what follows the last slash or backslash, without its last extension. A dot in a
    // folder name does not count: /a.b/noext gives noext. coil.v2.dat loses .dat alone, and .dat
    // leaves an empty name.
    const char* path;
    const char* name;
  } cases[] = {
      {"/x/COILTEST1.dat", "COILTEST"}, {"D:\\x\\COILTEST1.dat", "COILTEST"}, {"/x/.dat", ""},
      {"coil.v2.dat", "coil.v2"},        {"/a.b/noext", "noext"},              {"ABC.dat", "ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExchangeNameOf(c.path), c.name) << c.path;
  // The path is UTF-8 and the name GBK, where each of these characters takes two bytes.
  EXPECT_EQ(ExchangeNameOf("/tmp/線圈.dat"), text::Utf8ToGbk("線圈"));
  // Only the first 8 bytes, counted in GBK: five characters keep four.
  EXPECT_EQ(ExchangeNameOf("/tmp/一二三四五.dat"), text::Utf8ToGbk("一二三四"));
  // A character the eighth byte would cut in half is left out whole.
  EXPECT_EQ(ExchangeNameOf("/tmp/A一二三四.dat"), text::Utf8ToGbk("A一二三"));
  // 2 + 3 * 2 = 8 bytes fit exactly, so no character is split here. With a single A in front, the
  // eighth byte would be the first half of the fourth character, and the name ends at 7 bytes.
  EXPECT_EQ(ExchangeNameOf("/tmp/AB一二三四.dat"), text::Utf8ToGbk("AB一二三"));
}

TEST(FreeId, LowestGap) {
  // Ids start at 1, and the lowest unused one is taken: with 1, 2 and 4 in use that is 3, and
  // without a gap it is the one after the last.
  EXPECT_EQ(FreeFileId({}), 1);
  EXPECT_EQ(FreeFileId({{1, "A", 0}, {2, "B", 0}, {4, "D", 0}}), 3);
  EXPECT_EQ(FreeFileId({{1, "A", 0}, {2, "B", 0}, {3, "C", 0}}), 4);
  EXPECT_EQ(FreeFileId({{2, "B", 0}}), 1);
  // Names match without regard to case, but over their whole length.
  EXPECT_TRUE(SameFileName("coil", "COIL"));
  EXPECT_FALSE(SameFileName("coil", "COIL2"));
}

// The write of an exchange file: whole or not at all, in place of the file
// that was there.
TEST(ExchangeWrite, ReplacesTheFileWholeThroughALinkKeepingItsPermissions) {
  TempDir dir;
  const std::string real = dir.File("real.dat");
  ASSERT_TRUE(WriteBytes(real, "old contents"));
  // A mode set by hand, so that permissions carried over can be told from those a new file would
  // usually get.
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const std::string link = dir.File("link.dat");
  std::filesystem::create_symlink(real, link);

  const std::string bytes = EncodeExchange(*MakeBlock(3, "NEW"), kBlockFloats);
  std::string reason;
  ASSERT_TRUE(WriteExchangeBytes(link, bytes, &reason)) << reason;
  // Replacing the link itself would leave an ordinary file here and the old contents in real.dat.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), bytes);
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing is left beside it.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.exists() ? 1 : 0;
  // The two entries are real.dat and link.dat; a temporary file left behind would make a third.
  EXPECT_EQ(entries, 2);

  EXPECT_FALSE(WriteExchangeBytes(dir.path(), bytes, &reason));
  EXPECT_EQ(reason, "Is a directory");
  EXPECT_FALSE(WriteExchangeBytes(dir.File("none/x.dat"), bytes, &reason));
  EXPECT_EQ(reason, "No such file or directory");
}

// A write that the disk cannot take (here a file size limit, in a child
// process so that the limit stays there) leaves the old file as it was and
// no part-written file beside it.
TEST(ExchangeWrite, AFailedWriteLeavesTheFileThatWasThere) {
  TempDir dir;
  const std::string path = dir.File("COIL.dat");
  const std::string old = EncodeExchange(*MakeBlock(0, "OLD"), kHeaderFloats);
  ASSERT_TRUE(WriteBytes(path, old));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes is far less than the 44048 to be written, so the write fails partway. SIGXFSZ has
    // to be ignored before that, since by default it kills the process; ignored, the write returns
    // an error that can be checked.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string reason;
    // The child reports through its exit status, as a failed expectation in it would not reach the
    // parent. It leaves with _exit, which runs no destructors, so the parent's folder is not
    // cleaned up from here.
    const bool written = WriteExchangeBytes(path, EncodeExchange(*MakeBlock(5, "NEW"), kBlockFloats), &reason);
    ::_exit(!written && reason == "File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to read, so this comes first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as a full disk makes it fail";
  EXPECT_EQ(ReadBytes(path), old);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.exists() ? 1 : 0;
  // Just COIL.dat may remain, without a part-written file next to it.
  EXPECT_EQ(entries, 1);
}

class Export : public ::testing::Test {
 protected:
  FakeLink fake;
  TempDir dir;
};

TEST_F(Export, RefusalsBeforeAnythingIsWritten) {
  // A good program, used further down where the path and not the source is at fault.
  fake.controller.flash[3] = Image(*MakeBlock(2, "ABC"), 2);
  std::string target = dir.File("OUT.dat");
  bool asked = false;
  AskPath ask = [&] {
    asked = true;
    return target;
  };
  // A block whose step count wants the whole block but holds the header.
  auto cut = MakeBlock(2, "CUT");
  // Stores 12 floats although the header inside says 2 steps, which makes file 6 damaged.
  fake.controller.flash[6] = Image(*cut, 0);
  struct Case {
    const char* what;
    // An empty optional means that no row was selected.
    std::optional<int> id;
    const char* caption;
    const char* message;
    const char* detail;
  } cases[] = {{"no row", std::nullopt, "提示", kMsgSelectExport, ""},
               {"id 0", 0, "Tolmek", kMsgExportIdError, "program files are 1 to 200, not 0"},
               {"id 201", 201, "Tolmek", kMsgExportIdError, "program files are 1 to 200, not 201"},
               {"no file", 5, "提示", kMsgSourceReadError, "file 5 holds no program: it was erased or never written"},
               {"cut short", 6, "提示", kMsgSourceReadError,
                "file 6 is damaged: its step count does not fit the 12 floats its block holds"}};
  for (const Case& c : cases) {
    ExchangeOutcome o = ExportFile(fake.link, c.id, ask);
    EXPECT_EQ(o.kind, ExchangeOutcome::kFailed) << c.what;
    EXPECT_EQ(o.caption, c.caption) << c.what;
    EXPECT_EQ(o.message, c.message) << c.what;
    EXPECT_EQ(o.detail, c.detail) << c.what;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
  }
  EXPECT_TRUE(asked);  // only the last case gets as far as the dialog

  // A name that comes out empty is refused on export, before a file is made. Import accepts one.
  ExchangeOutcome o = ExportFile(fake.link, 3, PathIs(dir.File(".dat")));
  EXPECT_EQ(o.message, kMsgNameEmpty);
  EXPECT_FALSE(std::filesystem::exists(dir.File(".dat")));

  // Cancelling is not a failure: it has its own kind and no message to show.
  o = ExportFile(fake.link, 3, PathIs(""));
  EXPECT_EQ(o.kind, ExchangeOutcome::kCancelled);
  EXPECT_EQ(o.message, "");

  // The source is good and the name too, but the folder does not exist, so the write itself fails
  // and detail gives the system's reason.
  o = ExportFile(fake.link, 3, PathIs(dir.File("missing/OUT.dat")));
  EXPECT_EQ(o.message, kMsgExportFailed);
  EXPECT_EQ(o.detail, "cannot write " + dir.File("missing/OUT.dat") + ": No such file or directory");
}

TEST_F(Export, ReportsWhatWasSaved) {
  fake.controller.flash[3] = Image(*MakeBlock(4, "ABC"), 4);
  ExchangeOutcome o = ExportFile(fake.link, 3, PathIs(dir.File("COIL.dat")));
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_EQ(o.fileId, 3);
  // The outcome reports the name as saved, taken from the path, not the ABC held on the
  // controller.
  EXPECT_EQ(o.name, "COIL");
  EXPECT_EQ(o.stepCount, 4);
  EXPECT_EQ(o.detail, "");
}

TEST_F(Export, TakesTheNameOfTheChosenFile) {
  auto source = MakeBlock(4, "ABC");
  fake.controller.flash[3] = Image(*source, 4);
  ExchangeOutcome o = ExportFile(fake.link, 3, PathIs(dir.File("COILTEST1.dat")));
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_EQ(o.message, kMsgFileSaved);
  std::string bytes = ReadBytes(dir.File("COILTEST1.dat"));
  ASSERT_EQ(bytes.size(), 44048u);
  auto back = std::make_unique<ProgramBlock>();
  ASSERT_TRUE(DecodeExchange(bytes, *back).ok);
  EXPECT_EQ(back->Name(), "COILTEST");
  // Giving the source the new name lets the whole blocks be compared, so nothing but the name may
  // differ.
  source->SetName("COILTEST");
  EXPECT_EQ(back->floats, source->floats);
  // Names are stored one byte per float, so the first float still equals 'A'.
  EXPECT_EQ(fake.controller.flash[3][ProgramHeader::kName], 'A');  // the controller's file is untouched
}

TEST_F(Export, EmptyProgramIs48BytesAndImportsBackWithNoSteps) {
  fake.controller.flash[1] = Image(*MakeBlock(0, "E"), 0);
  ASSERT_EQ(ExportFile(fake.link, 1, PathIs(dir.File("EMPTY.dat"))).kind, ExchangeOutcome::kDone);
  EXPECT_EQ(ReadBytes(dir.File("EMPTY.dat")).size(), 48u);

  // EMPTY does not match the listed E, so the overwrite question is not needed and its callback
  // can be null. Id 1 is taken, which makes 2 the free one.
  ExchangeOutcome o = ImportFile(fake.link, {{1, "E", 0}}, PathIs(dir.File("EMPTY.dat")), nullptr);
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_EQ(o.fileId, 2);
  EXPECT_EQ(o.stepCount, 0);
  // An empty program is stored as its header alone, not padded to a whole block.
  EXPECT_EQ(fake.controller.flash[2].size(), 12u);
  auto block = std::make_unique<ProgramBlock>();
  // Reads the file back over the link, to show that what was stored is valid to the controller
  // side as well.
  FileRead read = ReadFile(fake.link, 2, *block);
  EXPECT_TRUE(IsValidFile(read, *block));
  EXPECT_EQ(block->Name(), "EMPTY");
}

class Import : public ::testing::Test {
 protected:
  FakeLink fake;
  TempDir dir;
  // The listing handed to ImportFile. It is not in the fake's flash, so whatever a test finds
  // there was written by the import. Id 3 is the lowest gap.
  std::vector<FileRow> rows{{1, "A", 1}, {2, "COIL", 3}, {4, "D", 0}};
  std::string Put(const std::string& name, const std::string& bytes) {
    std::string path = dir.File(name);
    WriteBytes(path, bytes);
    return path;
  }
};

TEST_F(Import, NewFileGoesToTheFreeIdUnderTheFileName) {
  auto block = MakeBlock(3, "INSIDE");
  std::string path = Put("NEWONE.dat", EncodeExchange(*block, kBlockFloats));
  // No row is called NEWONE, so the question is never asked and its callback can be null.
  ExchangeOutcome o = ImportFile(fake.link, rows, PathIs(path), nullptr);
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_EQ(o.message, kMsgImported);
  EXPECT_EQ(o.fileId, 3);
  EXPECT_FALSE(o.replaced);
  EXPECT_EQ(o.name, "NEWONE");
  EXPECT_EQ(o.stepCount, 3);
  // 3 steps still take the whole block: 12 + 1000 * 11 = 11012 floats.
  ASSERT_EQ(fake.controller.flash[3].size(), 11012u);
  // The name INSIDE gives way to the file's name; apart from that the stored floats must equal the
  // source.
  block->SetName("NEWONE");
  EXPECT_EQ(fake.controller.flash[3], std::vector<float>(block->floats.begin(), block->floats.end()));
}

TEST_F(Import, ExistingNameAsksAndYesWritesOverInPlace) {
  // coil matches the listed COIL, because case is ignored.
  std::string path = Put("coil.dat", EncodeExchange(*MakeBlock(2, "X"), kBlockFloats));
  std::vector<std::string> asked;
  ExchangeOutcome o = ImportFile(fake.link, rows, PathIs(path), [&](std::string_view q) {
    asked.emplace_back(q);
    return OverwriteAnswer::Yes;
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "文件名已存在,要覆盖吗?");
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_TRUE(o.replaced);
  EXPECT_EQ(o.fileId, 2);
  // Writing over a file must use its own id, 2, and leave the free id 3 unused.
  EXPECT_EQ(fake.controller.flash.count(3), 0u);
  // The stored name takes the spelling of the chosen file.
  EXPECT_EQ(DecodeName(&fake.controller.flash[2][ProgramHeader::kName]), "coil");

  for (OverwriteAnswer answer : {OverwriteAnswer::No, OverwriteAnswer::Cancel}) {
    // A new link per answer, as the import above has already written to fake and its count would
    // not be 0.
    FakeLink other;
    o = ImportFile(other.link, rows, PathIs(path), [&](std::string_view) { return answer; });
    EXPECT_EQ(o.kind, ExchangeOutcome::kCancelled);
    EXPECT_EQ(other.controller.flashWrites, 0);
  }
}

// Only the first 8 bytes of the file name are stored, so they are what the
// rows are compared with: "coiltest1" is the listed "COILTEST", and a No
// leaves it alone instead of making a second file of that name.
TEST_F(Import, RowsAreComparedWithTheNameAsStored) {
  std::vector<FileRow> listed{{1, "COILTEST", 2}};
  std::string path = Put("coiltest1.dat", EncodeExchange(*MakeBlock(2, "X"), kBlockFloats));
  // The counter runs on through both imports: 1 after the No, 2 after the Yes.
  int asked = 0;
  ExchangeOutcome o = ImportFile(fake.link, listed, PathIs(path), [&](std::string_view) {
    ++asked;
    return OverwriteAnswer::No;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(o.kind, ExchangeOutcome::kCancelled);
  EXPECT_EQ(fake.controller.flashWrites, 0);

  o = ImportFile(fake.link, listed, PathIs(path), [&](std::string_view) {
    ++asked;
    return OverwriteAnswer::Yes;
  });
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_TRUE(o.replaced);
  EXPECT_EQ(o.fileId, 1);
  EXPECT_EQ(o.name, "coiltest");
  // 2 would be the free id, so a file there would mean a second copy instead of an overwrite.
  EXPECT_EQ(fake.controller.flash.count(2), 0u);
  EXPECT_EQ(DecodeName(&fake.controller.flash[1][ProgramHeader::kName]), "coiltest");
}

TEST_F(Import, RefusalsWriteNothing) {
  auto full = MakeBlock(5, "F");
  auto five48 = MakeBlock(0, "E");
  five48->setTotalLines(5);
  struct Case {
    const char* what;
    std::string path;
    const char* message;
  } cases[] = {
      {"missing", dir.File("NOFILE.dat"), kMsgCannotOpen},
      {"short", Put("S1.dat", EncodeExchange(*full, 11)), kMsgBadFormat},
      {"long", Put("S2.dat", EncodeExchange(*full, kBlockFloats) + "zz"), kMsgBadFormat},
      {"48 with steps", Put("S3.dat", EncodeExchange(*five48, kHeaderFloats)), kMsgBadFormat},
      {"folder", dir.path(), kMsgCannotOpen},
  };
  // None of these gets as far as a question, so the callback is null. S1.dat is 11 floats, 44
  // bytes, one float short of a header; S3.dat has the length of a header but a count of 5.
  for (const Case& c : cases) {
    ExchangeOutcome o = ImportFile(fake.link, rows, PathIs(c.path), nullptr);
    EXPECT_EQ(o.kind, ExchangeOutcome::kFailed) << c.what;
    EXPECT_EQ(o.message, c.message) << c.what;
    EXPECT_EQ(o.caption, "Tolmek") << c.what;
  }
  EXPECT_EQ(fake.controller.flashWrites, 0);

  std::vector<FileRow> full200;
  // Fills ids 1 to 200, so no free one is left.
  for (int i = 1; i <= 200; ++i) full200.push_back({i, "N" + std::to_string(i), 0});
  bool asked = false;
  // A full controller is reported before the dialog opens, so the user does not pick a file in
  // vain. Had the dialog been asked, its empty path would have given a cancelled outcome instead
  // of the message.
  ExchangeOutcome o = ImportFile(fake.link, full200, [&] {
    asked = true;
    return std::string();
  }, nullptr);
  EXPECT_EQ(o.message, kMsgControllerFull);
  EXPECT_EQ(o.caption, "提示");
  EXPECT_FALSE(asked);
}

TEST_F(Import, DotDatImportsWithAnEmptyNameAndFailedWriteSaysNothing) {
  std::string path = Put(".dat", EncodeExchange(*MakeBlock(1, "Q"), kBlockFloats));
  ExchangeOutcome o = ImportFile(fake.link, {}, PathIs(path), nullptr);
  ASSERT_EQ(o.kind, ExchangeOutcome::kDone);
  EXPECT_EQ(o.fileId, 1);
  EXPECT_EQ(o.name, "");
  // An empty name puts 0 in the first name float.
  EXPECT_EQ(fake.controller.flash[1][ProgramHeader::kName], 0.0f);

  // From here on the fake refuses flash writes. The same import then fails with an empty message,
  // so a caller has to go by kind.
  fake.controller.flashWriteFailure = link::ERR_TIMEOUT;
  o = ImportFile(fake.link, {}, PathIs(path), nullptr);
  EXPECT_EQ(o.kind, ExchangeOutcome::kFailed);
  EXPECT_EQ(o.message, "");
}

}  // namespace
}  // namespace tolmek::program
