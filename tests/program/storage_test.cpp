/*
 * Checks how programs travel between memory and the controller's flash, using a fake controller
 * whose blocks, registers and failures the tests set directly. A load reads the current file id
 * and line from registers, then reads that block and accepts it if its header and length agree.
 * Saving goes the other way and refreshes the step count in the header first. Many tests cover
 * what must not happen: a bad block taken as a program, or a write to a block outside the program
 * files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "link/contract.h"
#include "program/program_storage.h"
#include "tests/program/fake_controller.h"
#include "text/gbk.h"

namespace tolmek::program {
namespace {

using testing::FakeLink;

// A valid file image of n steps (End steps) named name.
std::vector<float> FileImage(int steps, const std::string& gbkName) {
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, gbkName);
  block->setTotalLines(steps);
  for (int r = 0; r < steps; ++r) block->SetStep(r, InstructionRecord::Of(InstructionType::End));
  // The length follows from the step count: 12 floats for no steps, otherwise the whole block of
  // 11012, however few steps there are.
  return std::vector<float>(block->floats.begin(), block->floats.begin() + StoredFloats(steps));
}

// GoogleTest builds a new fixture for each test, so flash contents, registers and injected
// failures don't carry over.
class Storage : public ::testing::Test {
 protected:
  FakeLink fake;
  std::unique_ptr<CurrentProgram> current = std::make_unique<CurrentProgram>();
  void SetRegisters(std::uint16_t fileId, std::uint16_t line) {
    fake.controller.registers[contract::kRegCurrentFile] = fileId;
    fake.controller.registers[contract::kRegCurrentLine] = line;
  }
};

TEST_F(Storage, EmptyProgramIsTwelveFloatsAndLoadsBack) {
  current->block.InitHeader(6, "EMPTY");
  current->fileId = 3;
  // With no steps, just the 12 header floats are written. Reading back must deliver exactly that
  // many for the file to be valid.
  current->stepCount = 0;
  ASSERT_EQ(SaveCurrentProgram(fake.link, *current), link::kOk);
  ASSERT_EQ(fake.controller.flash[3].size(), 12u);

  auto block = std::make_unique<ProgramBlock>();
  FileRead read = ReadFile(fake.link, 3, *block);
  EXPECT_EQ(read.delivered, 12u);
  EXPECT_TRUE(IsValidFile(read, *block));
}

TEST_F(Storage, SaveWritesTheWholeBlockAndOnlyRefreshesTheStepCount) {
  current->block.InitHeader(5, "ABC");
  current->block.header(ProgramHeader::kFileVersion) = 101.0f;
  current->block.SetStep(0, InstructionRecord::Of(InstructionType::End));
  current->fileId = 9;
  current->stepCount = 1;
  current->name = "SHOWN";  // the display name is not what is written
  // Set beforehand so that the check after the save shows that success clears it.
  current->unsaved = true;
  ASSERT_EQ(SaveCurrentProgram(fake.link, *current), link::kOk);
  EXPECT_FALSE(current->unsaved);
  const auto& stored = fake.controller.flash[9];
  ASSERT_EQ(stored.size(), 11012u);
  // The count comes from stepCount at the time of saving; the header's own value was not set here.
  // The other header fields go out as they stand in the block.
  EXPECT_EQ(stored[ProgramHeader::kTotalLines], 1.0f);
  EXPECT_EQ(stored[ProgramHeader::kFileVersion], 101.0f);
  EXPECT_EQ(stored[ProgramHeader::kFileAxisNum], 5.0f);
  EXPECT_EQ(stored[ProgramHeader::kName], 'A');
  EXPECT_EQ(stored[ProgramHeader::kName + 3], 0.0f);
  // The first float behind the header is the type of row 0, and 18 is the code of End.
  EXPECT_EQ(stored[12], 18.0f);
}

TEST_F(Storage, FailedSaveSetsTheUnsavedFlagAndKeepsMemory) {
  current->block.InitHeader(6, "X");
  current->stepCount = 2;
  fake.controller.flashWriteFailure = link::ERR_TIMEOUT;
  EXPECT_NE(SaveCurrentProgram(fake.link, *current), link::kOk);
  EXPECT_TRUE(current->unsaved);
  // The header's count is updated before the write, so it reads 2 even though nothing reached
  // flash. The steps stay in memory and can be saved again.
  EXPECT_EQ(current->block.totalLines(), 2.0f);
  EXPECT_TRUE(fake.controller.flash.empty());
}

TEST_F(Storage, LoadTakesAValidFile) {
  fake.controller.flash[4] = FileImage(3, text::Utf8ToGbk("線圈"));
  SetRegisters(4, 2);
  ASSERT_TRUE(LoadCurrentProgram(fake.link, *current));
  EXPECT_EQ(current->fileId, 4);
  EXPECT_EQ(current->currentLine, 2);
  EXPECT_EQ(current->stepCount, 3);
  EXPECT_EQ(text::GbkToUtf8(current->name), "線圈");
  // Row 2 is the last of the three steps, so the read reached the end of the program.
  EXPECT_EQ(current->block.Step(2).type(), 18.0f);
  EXPECT_EQ(current->loaded, LoadedFile::kFile);
}

TEST_F(Storage, BlocksThatAreNoFileLoadAsAnEmptyProgram) {
  struct Case {
    const char* what;
    std::vector<float> image;
    bool written;
    link::Status readFailure = link::kOk;
  };
  std::vector<float> shortBlock = FileImage(0, "FIVE");
  shortBlock[ProgramHeader::kTotalLines] = 5;  // 12 floats but 5 steps
  std::vector<float> erased = FileImage(4, "GONE");
  // Clears just the header. The steps behind it are still there and the length is right, but the
  // block no longer counts as a file.
  std::fill(erased.begin(), erased.begin() + 12, 0.0f);
  std::vector<float> tooMany = FileImage(4, "BIG");
  tooMany[ProgramHeader::kTotalLines] = 1001;
  std::vector<float> wholeButEmpty = FileImage(4, "ZERO");
  wholeButEmpty[ProgramHeader::kTotalLines] = 0;  // 11012 floats but no steps
  const Case cases[] = {{"12 floats with 5 steps", shortBlock, true},
                        {"erased", erased, true},
                        {"never written", {}, false},
                        {"more than 1000 steps", tooMany, true},
                        {"11012 floats with 0 steps", wholeButEmpty, true},
                        {"read fails", FileImage(4, "LOST"), true, link::ERR_TIMEOUT}};
  for (const Case& c : cases) {
    // Each case gets its own fake, since a stored block or an injected failure would otherwise
    // reach the next case.
    FakeLink link;
    if (c.written) link.controller.flash[7] = c.image;
    link.controller.flashReadFailure = c.readFailure;
    link.controller.registers[contract::kRegCurrentFile] = 7;
    auto program = std::make_unique<CurrentProgram>();
    // Old values are put in first, so the checks show that the load resets them.
    program->stepCount = 9;
    program->name = "OLD";
    // True means that the load went through, not that a file was found: callers must look at
    // loaded to tell an empty program from a block that is no file.
    ASSERT_TRUE(LoadCurrentProgram(link.link, *program)) << c.what;
    EXPECT_EQ(program->fileId, 7) << c.what;
    EXPECT_EQ(program->stepCount, 0) << c.what;
    EXPECT_EQ(program->name, "") << c.what;
    EXPECT_EQ(program->loaded, LoadedFile::kNotAFile) << c.what;
  }
}

TEST_F(Storage, FailedRegisterReads) {
  fake.controller.flash[4] = FileImage(3, "A");
  SetRegisters(4, 2);
  current->stepCount = 9;
  current->fileId = 5;
  current->loaded = LoadedFile::kFile;
  // Without the current line the load gives up and leaves the program as it was, so both registers
  // must be dealt with before anything is stored in it.
  fake.controller.failingRegisters = {contract::kRegCurrentLine};
  EXPECT_FALSE(LoadCurrentProgram(fake.link, *current));
  EXPECT_EQ(current->stepCount, 9);
  EXPECT_EQ(current->fileId, 5);
  EXPECT_EQ(current->loaded, LoadedFile::kFile);  // nothing changed

  // A failed file id is handled differently: the load goes on with id 1 and an empty program, and
  // returns true. The valid file in block 4 is not used.
  fake.controller.failingRegisters = {contract::kRegCurrentFile};
  current->name = "OLD";
  EXPECT_TRUE(LoadCurrentProgram(fake.link, *current));
  EXPECT_EQ(current->currentLine, 2);
  EXPECT_EQ(current->fileId, 1);
  EXPECT_EQ(current->stepCount, 0);
  EXPECT_EQ(current->name, "");
  EXPECT_EQ(current->loaded, LoadedFile::kNotRead);  // file 1 is no file the editor may write
}

TEST_F(Storage, HeaderReadAcceptsMoreData) {
  fake.controller.flash[2] = FileImage(3, "HDR");
  ProgramHeader header;
  // The header is just the start of a longer block, so the answer that more data follows counts as
  // success here. IsValidFile rejects the same status for a whole file.
  EXPECT_TRUE(ReadFileHeader(fake.link, 2, header));  // answered ERR_FLASH_MORE
  EXPECT_EQ(header.Name(), "HDR");
  EXPECT_EQ(header.totalLines(), 3.0f);
  EXPECT_FALSE(ReadFileHeader(fake.link, 3, header));  // never written
  fake.controller.flashReadFailure = link::ERR_TIMEOUT;
  EXPECT_FALSE(ReadFileHeader(fake.link, 2, header));
}

TEST(IsValidFile, Table) {
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, "T");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A file is valid if the status is kOk, the flag matches, and the length fits the line count: 12
  // floats for 0 lines, 11012 for more, up to 1000. So 5 lines with 12 floats fail, as do 0 lines
  // with 11012. A count of 0.5 passes with the full length. NaN makes every ordered comparison
  // false, so a test written as "reject if below 0 or above 1000" would let it through.
  struct Case {
    link::Status status;
    float magic;
    float lines;
    std::uint32_t delivered;
    bool valid;
  } cases[] = {
      {link::kOk, 349403.0f, 0, 12, true},        {link::kOk, 349403.0f, 3, 11012, true},
      {link::kOk, 349403.0f, 1000, 11012, true},  {link::kOk, 349403.0f, 0.5f, 11012, true},
      {link::ERR_FLASH_MORE, 349403.0f, 3, 11012, false}, {link::kOk, 349404.0f, 3, 11012, false},
      {link::kOk, 0, 0, 12, false},               {link::kOk, 349403.0f, 5, 12, false},
      {link::kOk, 349403.0f, 0, 11012, false},    {link::kOk, 349403.0f, 0, 0, false},
      {link::kOk, 349403.0f, -1, 11012, false},   {link::kOk, 349403.0f, 1001, 11012, false},
      {link::kOk, 349403.0f, nan, 11012, false},
  };
  for (const Case& c : cases) {
    block->header(ProgramHeader::kFileFlag) = c.magic;
    block->header(ProgramHeader::kTotalLines) = c.lines;
    EXPECT_EQ(IsValidFile(c.status, c.delivered, *block), c.valid)
        << c.status << " " << c.magic << " " << c.lines << " " << c.delivered;
  }
}

TEST(WriteFile, RefusesOtherLengths) {
  FakeLink fake;
  auto block = std::make_unique<ProgramBlock>();
  // 100 is neither of the two file lengths, so the call is refused before the link is used, which
  // the write count of 0 confirms.
  EXPECT_EQ(WriteFile(fake.link, 1, *block, 100), link::ERR_BAD_ARGUMENT);
  EXPECT_EQ(fake.controller.flashWrites, 0);
  EXPECT_EQ(WriteFile(fake.link, 1, *block, 12), link::kOk);
  EXPECT_EQ(fake.controller.flash[1].size(), 12u);
}

// Block 0 is the parameter block and 202 the IO names: a current file id
// outside 1 to 200 (register 20 at 0, say) must never reach flash.
struct OutsideId {
  const char* name;
  std::uint16_t fileId;
};

void PrintTo(const OutsideId& c, std::ostream* os) { *os << c.name; }

class OutsideFileIds : public ::testing::TestWithParam<OutsideId> {};

TEST_P(OutsideFileIds, AreNeitherReadNorWritten) {
  FakeLink fake;
  const std::uint16_t id = GetParam().fileId;
  // The block holds a valid file of two steps, so a load that did read it would show a count of 2
  // and the name KEEP.
  fake.controller.flash[id] = FileImage(2, "KEEP");
  const std::vector<float> before = fake.controller.flash[id];
  fake.controller.registers[contract::kRegCurrentFile] = id;
  fake.controller.registers[contract::kRegCurrentLine] = 1;

  auto current = std::make_unique<CurrentProgram>();
  ASSERT_TRUE(LoadCurrentProgram(fake.link, *current));
  // The id is kept although it lies outside the range, so a later save still meets it and has to
  // check it again.
  EXPECT_EQ(current->fileId, id);
  EXPECT_EQ(current->stepCount, 0);  // as a failed read: an empty program
  EXPECT_EQ(current->name, "");
  EXPECT_EQ(current->loaded, LoadedFile::kNotAFile);

  // The program is now one that could be saved, which leaves the id as the sole reason for the
  // refusal. The refused save still marks it as unsaved.
  current->block.InitHeader(6, "NEW");
  current->block.SetStep(0, InstructionRecord::Of(InstructionType::End));
  current->stepCount = 1;
  EXPECT_EQ(SaveCurrentProgram(fake.link, *current), link::ERR_BAD_ARGUMENT);
  EXPECT_TRUE(current->unsaved);
  EXPECT_EQ(fake.controller.flashWrites, 0);
  EXPECT_EQ(fake.controller.flash[id], before);
  // WriteFile checks the id itself, so code that calls it without SaveCurrentProgram is held to
  // the same range.
  EXPECT_EQ(WriteFile(fake.link, id, current->block, 12), link::ERR_BAD_ARGUMENT);
  EXPECT_EQ(fake.controller.flashWrites, 0);
}

// 0 and 201 lie directly outside the range on either side, and 65535 is the largest value a 16-bit
// id can take.
INSTANTIATE_TEST_SUITE_P(Storage, OutsideFileIds,
                         ::testing::Values(OutsideId{"ParameterBlock0", 0}, OutsideId{"JustPast200", 201},
                                           OutsideId{"IoNames202", 202}, OutsideId{"Largest", 65535}),
                         [](const ::testing::TestParamInfo<OutsideId>& info) { return info.param.name; });

// Both ends of the range belong to it: ids 1 and 200 are written, so a check that is off by one
// fails here.
TEST(WriteFile, TakesTheFirstAndLastProgramId) {
  FakeLink fake;
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, "EDGE");
  EXPECT_EQ(WriteFile(fake.link, 1, *block, 12), link::kOk);
  EXPECT_EQ(WriteFile(fake.link, 200, *block, 12), link::kOk);
  EXPECT_EQ(fake.controller.flashWrites, 2);
}

}  // namespace
}  // namespace tolmek::program
