// The model against the in-process virtual controller: the same flash calls
// the operator program makes, through the client library interface.
#include <gtest/gtest.h>

#include <memory>

#include "io/io_names_storage.h"
#include "link/contract.h"
#include "program/listing.h"
#include "program/program_storage.h"
#include "sim/default_flash.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/temp_dir.h"
#include "text/gbk.h"

namespace tolmek {
namespace {

// The members build on each other in the order they are declared: the library is made from the
// controller and the link from the library. Changing the order would use an object before it is
// constructed.
struct Controller {
  sim::VirtualController controller;
  sim::InProcessLibrary library{controller};
  link::ControllerLink link{library};
  Controller() {
    link::ControllerHandle handle = nullptr;
    // GoogleTest's ASSERT macros return from the function and can't be used in a constructor, so
    // this is an EXPECT.
    EXPECT_EQ(library.MC_OpenEth("127.0.0.1", &handle), link::kOk);
    link.Adopt(handle);
  }
};

TEST(InProcess, CurrentProgramSavesAndLoadsBack) {
  Controller c;
  // A program block alone is over 44000 bytes, so these objects are kept on the heap and off the
  // test's stack.
  auto current = std::make_unique<program::CurrentProgram>();
  ASSERT_TRUE(program::LoadCurrentProgram(c.link, *current));
  const int fileId = current->fileId;
  ASSERT_GE(fileId, 1);

  current->block.InitHeader(6, text::Utf8ToGbk("線圈"));
  program::InstructionRecord end = program::InstructionRecord::Of(program::InstructionType::End);
  current->block.SetStep(0, end);
  // The step count is kept beside the block, so it has to be set by hand after SetStep.
  current->stepCount = 1;
  ASSERT_EQ(program::SaveCurrentProgram(c.link, *current), link::kOk);

  // A second object makes sure that the values checked come from the controller and not from what
  // was left in memory.
  auto again = std::make_unique<program::CurrentProgram>();
  ASSERT_TRUE(program::LoadCurrentProgram(c.link, *again));
  EXPECT_EQ(again->fileId, fileId);
  EXPECT_EQ(again->stepCount, 1);
  EXPECT_EQ(text::GbkToUtf8(again->name), "線圈");
  EXPECT_EQ(again->block.Step(0), end);

  // The empty program is 12 floats in the controller's flash too.
  again->stepCount = 0;
  ASSERT_EQ(program::SaveCurrentProgram(c.link, *again), link::kOk);
  auto block = std::make_unique<program::ProgramBlock>();
  program::FileRead read = program::ReadFile(c.link, fileId, *block);
  EXPECT_EQ(read.delivered, 12u);
  EXPECT_TRUE(program::IsValidFile(read, *block));
}

TEST(InProcess, IoNamesTravelThroughBlock202) {
  Controller c;
  testing::TempDir dir;
  std::string path = dir.File("tolmek/smccustomfile2018.dat");
  io::IoNameTable table;
  table.SetInputName(32, text::Utf8ToGbk("線圈夾緊"));
  table.SetOutputName(1, std::string("\xB1\xA1", 2));
  auto yes = [](std::string_view) { return true; };
  ASSERT_EQ(io::DownloadIoNames(c.link, table, 6, yes).outcome, io::NamesResult::kDone);

  // The buffer is larger than the 1733 floats stored, so the read ends with kOk and not with the
  // status for more data.
  std::vector<float> block(2000);
  std::uint32_t count = 0;
  ASSERT_EQ(c.link.FlashReadFloats(contract::kBlockIoNames, 2000, block.data(), &count), link::kOk);
  ASSERT_EQ(count, 1733u);
  // Name bytes are stored as floats of their signed value: 0xB1 is 177, and 177 - 256 = -79.
  EXPECT_EQ(block[941 + 9], -79.0f);  // output 1's first byte 0xB1

  // An empty table is used so that the names found afterwards can only have come through the
  // upload.
  io::IoNameTable fresh;
  ASSERT_EQ(io::UploadIoNames(c.link, fresh, yes, path).outcome, io::NamesResult::kDone);
  EXPECT_EQ(fresh.InputNameUtf8(32), "線圈夾緊");
  EXPECT_EQ(fresh.OutputName(1), std::string("\xB1\xA1", 2));
}

TEST(InProcess, FilesOfANewControllerAreValidAndList) {
  Controller c;
  // The files go into flash before Boot, so the controller starts with them in place.
  ASSERT_EQ(sim::WriteDefaultFlash(c.controller.flashForSetup(), 6, sim::Passwords{0, 0, 0}), link::kOk);
  c.controller.Boot();
  const io::IoNameTable names;
  const char* expectedNames[] = {"DEMO", "LOOPS", "EMPTY"};
  for (int id = 1; id <= 3; ++id) {
    program::ProgramHeader header;
    ASSERT_TRUE(program::ReadFileHeader(c.link, id, header)) << id;
    EXPECT_EQ(header.Name(), expectedNames[id - 1]);
    auto block = std::make_unique<program::ProgramBlock>();
    program::FileRead read = program::ReadFile(c.link, id, *block);
    ASSERT_TRUE(program::IsValidFile(read, *block)) << id;
    // A program without steps passes through here with no line to format. For the others, an empty
    // line would mean a step type that the listing doesn't know.
    for (int r = 0; r < program::StepCountOf(block->totalLines()); ++r)
      EXPECT_FALSE(program::FormatStep(*block, r, 6, names).empty()) << id << " step " << r;
  }
}

}  // namespace
}  // namespace tolmek
