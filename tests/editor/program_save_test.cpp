// The editor's checked write of the current program: a write that reports a
// failure but landed in flash counts as done; one that did not land, or
// whose file cannot be read back, stays a failure.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "editor/program_save.h"
#include "link/status.h"
#include "program/program_storage.h"
#include "tests/support/case_name.h"
#include "tests/support/passive_link.h"
#include "tests/support/records.h"

namespace tolmek::editor {
namespace {

using program::InstructionType;

struct SaveCase {
  const char* name;
  bool writeFails;    // the flash write answers a time-out
  bool writeLands;    // ... after it was done all the same
  bool readFails;     // the read-back answers a time-out
  int steps;          // the program's steps (0: the header alone)
  link::Status expected;
  bool flashHoldsIt;  // the file in flash is the program afterwards
};

class CheckedSave : public ::testing::TestWithParam<SaveCase> {};

std::unique_ptr<program::CurrentProgram> Program(int steps) {
  auto p = std::make_unique<program::CurrentProgram>();
  p->block.InitHeader(6, "COIL");
  for (int r = 0; r < steps; ++r) p->block.SetStep(r, testing::Step(InstructionType::Delay, {0.25f * (r + 1)}));
  p->stepCount = static_cast<std::uint16_t>(steps);
  p->fileId = 7;
  p->loaded = program::LoadedFile::kFile;
  return p;
}

TEST_P(CheckedSave, CountsAWriteThatLanded) {
  const SaveCase& c = GetParam();
  testing::LinkedController linked;
  // What flash held before: another program of the same file.
  auto before = Program(3);
  before->block.SetStep(0, testing::Step(InstructionType::Delay, {9.0f}));
  before->block.setTotalLines(3);
  linked.controller.flashForSetup().Write(7, program::kBlockFloats, before->block.floats.data());

  auto p = Program(c.steps);
  if (c.writeFails) {
    sim::Fault fault;
    fault.kind = sim::CallKind::FlashWrite;
    fault.status = link::ERR_TIMEOUT;
    fault.landed = c.writeLands;
    linked.controller.AddFault(fault);
  }
  if (c.readFails) linked.Fail(sim::CallKind::FlashRead);

  EXPECT_EQ(SaveProgramChecked(linked.link, *p), c.expected);
  EXPECT_EQ(p->unsaved, c.expected != link::kOk);
  const std::vector<float>* stored = linked.controller.flashForSetup().Block(7);
  ASSERT_NE(stored, nullptr);
  const std::uint32_t written = program::StoredFloats(c.steps);
  const bool holds = stored->size() >= written &&
                     std::memcmp(stored->data(), p->block.floats.data(), written * sizeof(float)) == 0;
  EXPECT_EQ(holds, c.flashHoldsIt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedSave,
    ::testing::Values(
        SaveCase{"written", false, false, false, 2, link::kOk, true},
        SaveCase{"lost_reply_after_the_write", true, true, false, 2, link::kOk, true},
        SaveCase{"lost_reply_after_writing_the_header_alone", true, true, false, 0, link::kOk, true},
        SaveCase{"not_written", true, false, false, 2, link::ERR_TIMEOUT, false},
        SaveCase{"landed_but_not_read_back", true, true, true, 2, link::ERR_TIMEOUT, true}),
    testing::CaseName{});

}  // namespace
}  // namespace tolmek::editor
