// The editor's undo history without widgets: every step operation undone
// and redone gives back the whole block float for float, the write that
// fails leaves program and history as they were, the levels per file, and
// the history dropped for a file written over elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/edit_history.h"
#include "program/file_rewrites.h"
#include "program/program_storage.h"
#include "program/step_operations.h"
#include "tests/support/case_name.h"
#include "tests/support/records.h"

namespace tolmek::editor {
namespace {

using program::CurrentProgram;
using program::InstructionType;
using program::LoadedFile;
using program::StepAnswer;
using program::StepClipboard;
using testing::Step;

// Lines 1 .. 8 of file 5 "LOOPS": a loop back to 2, a jump to 6, a
// synchronous block of 2 .. 3; the current line is 6.
std::unique_ptr<CurrentProgram> Loops() {
  auto p = std::make_unique<CurrentProgram>();
  p->block.InitHeader(6, "LOOPS");
  const program::InstructionRecord steps[] = {
      Step(InstructionType::Delay, {1.25f}),
      Step(InstructionType::Move, {1.5f, -2.75f, 0, 90.5f, 20}),
      Step(InstructionType::Wind, {12.5f, 0.3f, 45}),
      Step(InstructionType::Loop, {2, 3}),
      Step(InstructionType::Jump, {0, 6}),
      Step(InstructionType::SyncRun, {2, 3}),
      Step(InstructionType::Delay, {0.5f}),
      Step(InstructionType::End),
  };
  for (int r = 0; r < 8; ++r) p->block.SetStep(r, steps[r]);
  p->stepCount = 8;
  // The block carries its own line count beside stepCount. Flash::Writer sets it from stepCount,
  // so it has to be 8 here already, or the block written by an undo would differ from the one
  // built here.
  p->block.setTotalLines(8);
  p->name = "LOOPS";
  p->fileId = 5;
  p->currentLine = 6;
  // The history keeps levels for a program in this state; the last test sets kNotRead instead and
  // gets none.
  p->loaded = LoadedFile::kFile;
  return p;
}

// Compares bytes, not values: 0.0 and -0.0 count as different and a NaN equals an identical NaN.
// Floats beyond the counted steps take part too, so an undo that restored the visible steps alone
// would not pass.
bool SameBlock(const program::ProgramBlock& a, const program::ProgramBlock& b) {
  return std::memcmp(a.floats.data(), b.floats.data(), sizeof(a.floats)) == 0;
}

// The first float that differs, for the failure message.
std::string FirstDifference(const program::ProgramBlock& a, const program::ProgramBlock& b) {
  for (std::size_t i = 0; i < a.floats.size(); ++i) {
    // Uses the same byte comparison as SameBlock, so the two cannot disagree about a float.
    // std::to_string prints six decimals, so two values that differ may look alike in the message;
    // the index still tells where.
    if (std::memcmp(&a.floats[i], &b.floats[i], sizeof(float)) != 0) {
      return "float " + std::to_string(i) + ": " + std::to_string(a.floats[i]) + " vs " + std::to_string(b.floats[i]);
    }
  }
  return "none";
}

// The save as the editor makes it: g_totallines from the step count, then
// the block as flash would hold it.
struct Flash {
  // One copy per attempt, in order, including the attempts that fail. Being copies, they keep what
  // was written when the program changes afterwards.
  std::vector<std::unique_ptr<program::ProgramBlock>> writes;
  bool fail = false;
  // The returned function holds references to this Flash and to p, so both must outlive it. It
  // reads fail and the block when it is called, not when it is made; p must therefore be the
  // program that is handed to Undo or Redo.
  std::function<bool()> Writer(CurrentProgram& p) {
    return [this, &p] {
      p.block.setTotalLines(p.stepCount);
      writes.push_back(std::make_unique<program::ProgramBlock>(p.block));
      // A failed save marks the program as unsaved. The history has to take that back as well when
      // it restores the program, which the failed write test checks.
      p.unsaved = fail;
      return !fail;
    };
  }
};

struct Operation {
  const char* name;
  std::function<void(CurrentProgram&, StepClipboard&)> apply;
};

// Both questions ignore their text and give the same fixed answer, so an operation that asks runs
// through without a prompt.
program::StepQuestions Answer(StepAnswer answer) {
  return {[answer](const char*) { return answer; }, [answer](const char*) { return answer; }};
}

// ASSERT_EQ leaves just this function, not the operation that called it. The test looks for fatal
// failures after apply() for that reason.
void Copy(CurrentProgram& p, StepClipboard& clip, std::vector<int> lines) {
  ASSERT_EQ(program::CopySteps(p, clip, lines).kind, program::StepOutcome::kCopied);
}

// The names count lines from 1, the calls take zero-based rows: delete_lines_1_and_4 passes {0,
// 3}. Each entry works on a fresh Loops() and an empty clipboard, so the pasting entries copy
// their steps first.
const Operation kOperations[] = {
    {"new_step_at_the_end",
     [](CurrentProgram& p, StepClipboard&) { ASSERT_TRUE(program::AppendStep(p, Step(InstructionType::Delay, {3}))); }},
    {"insert_before_line_2_under_the_lock",
     [](CurrentProgram& p, StepClipboard&) {
       ASSERT_TRUE(program::InsertStep(p, 1, Step(InstructionType::Pause, {1}), true));
     }},
    {"modify_line_3",
     [](CurrentProgram& p, StepClipboard&) {
       // Row 2 already holds a Wind step, so the type stays and its values change.
       ASSERT_TRUE(program::ReplaceStep(p, 2, Step(InstructionType::Wind, {99.5f, 0.25f, 10})));
     }},
    {"delete_lines_1_and_4",
     [](CurrentProgram& p, StepClipboard&) {
       ASSERT_EQ(program::DeleteSteps(p, {0, 3}, true, Answer(StepAnswer::Ok)).kind, program::StepOutcome::kChanged);
     }},
    {"cut_lines_2_to_3",
     [](CurrentProgram& p, StepClipboard& clip) {
       ASSERT_EQ(program::CutSteps(p, clip, {1, 2}, true).kind, program::StepOutcome::kChanged);
     }},
    {"paste_before_line_2",
     [](CurrentProgram& p, StepClipboard& clip) {
       Copy(p, clip, {6, 7});
       // One selected row with the answer No; the next entry selects three rows and answers Yes,
       // and the one after it selects none. Together they take the three ways a paste can go.
       ASSERT_EQ(program::PasteSteps(p, clip, {1}, true, Answer(StepAnswer::No)).kind,
                 program::StepOutcome::kChanged);
     }},
    {"paste_over_three_lines",
     [](CurrentProgram& p, StepClipboard& clip) {
       Copy(p, clip, {0});
       ASSERT_EQ(program::PasteSteps(p, clip, {1, 2, 3}, true, Answer(StepAnswer::Yes)).kind,
                 program::StepOutcome::kChanged);
     }},
    {"paste_at_the_end",
     [](CurrentProgram& p, StepClipboard& clip) {
       Copy(p, clip, {0, 1, 2});
       ASSERT_EQ(program::PasteSteps(p, clip, {}, true, Answer(StepAnswer::Ok)).kind,
                 program::StepOutcome::kChanged);
     }},
    {"rename",
     [](CurrentProgram& p, StepClipboard&) {
       // The name is held twice, in the program and in the block's header. Both are changed, since
       // the test compares p->name as well as the block's floats.
       p.name = "COIL2";
       p.block.SetName(p.name);
     }},
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would print the bytes
// of the struct.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

class EveryOperation : public ::testing::TestWithParam<Operation> {};

TEST_P(EveryOperation, IsUndoneAndRedoneFloatForFloat) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = Loops();
  // Record is given just the changed program, so the state an undo goes back to must be known
  // beforehand. Loaded supplies it and has to come before the first change.
  history.Loaded(*p);
  const auto before = std::make_unique<CurrentProgram>(*p);
  StepClipboard clipboard;
  GetParam().apply(*p, clipboard);
  // A failed ASSERT inside apply() returned from the lambda alone. Without this line the test
  // would go on with a program that was not changed as intended.
  if (::testing::Test::HasFatalFailure()) return;
  p->block.setTotalLines(p->stepCount);  // as the save after the operation
  history.Record(*p);
  const auto after = std::make_unique<CurrentProgram>(*p);
  // Makes sure the operation changed something. With equal blocks the comparisons after Undo would
  // pass even if Undo did nothing.
  ASSERT_FALSE(SameBlock(before->block, after->block));
  ASSERT_TRUE(history.CanUndo(*p));
  EXPECT_FALSE(history.CanRedo(*p));

  Flash flash;
  EXPECT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  EXPECT_TRUE(SameBlock(p->block, before->block)) << FirstDifference(p->block, before->block);
  // ASSERT rather than EXPECT, because the next line indexes writes[0].
  ASSERT_EQ(flash.writes.size(), 1u);
  // The written copy is checked apart from p->block: the earlier program must be in place before
  // the writer runs, not put there after the save.
  EXPECT_TRUE(SameBlock(*flash.writes[0], before->block));
  EXPECT_EQ(p->stepCount, before->stepCount);
  EXPECT_EQ(p->currentLine, before->currentLine);
  EXPECT_EQ(p->name, before->name);
  // There was a single Record, so this undo used up the one level and turned it into a redo.
  EXPECT_FALSE(history.CanUndo(*p));
  ASSERT_TRUE(history.CanRedo(*p));

  EXPECT_EQ(history.Redo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  EXPECT_TRUE(SameBlock(p->block, after->block)) << FirstDifference(p->block, after->block);
  ASSERT_EQ(flash.writes.size(), 2u);
  EXPECT_TRUE(SameBlock(*flash.writes[1], after->block));
  EXPECT_EQ(p->stepCount, after->stepCount);
  EXPECT_EQ(p->currentLine, after->currentLine);
  EXPECT_EQ(p->name, after->name);
  EXPECT_TRUE(history.CanUndo(*p));
  EXPECT_FALSE(history.CanRedo(*p));
}

// Runs the test once for each of the nine entries in kOperations.
INSTANTIATE_TEST_SUITE_P(StepOperations, EveryOperation, ::testing::ValuesIn(kOperations), testing::CaseName{});

TEST(EditHistory, TheCurrentLineGoesBackWithTheStepsItFollowed) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = Loops();
  history.Loaded(*p);
  // Inserting at row 0 pushes each step down by one. The current line follows its step from 6 to
  // 7, and the loop moves from row 3 to row 4 with its start line raised from 2 to 3.
  ASSERT_TRUE(program::InsertStep(*p, 0, Step(InstructionType::Pause, {1}), true));
  history.Record(*p);
  ASSERT_EQ(p->currentLine, 7);
  // Loop 2 -> 3, jump 6 -> 7, sync 2..3 -> 3..4: the references moved with the steps.
  EXPECT_EQ(p->block.field(program::LoopFields::startLine, 4), 3.0f);
  Flash flash;
  ASSERT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  EXPECT_EQ(p->currentLine, 6);
  // The steps are back in their old rows: loop 3, jump 4, synchronous block 5. Their references
  // must read as in Loops() again, not as the shifted values.
  EXPECT_EQ(p->block.field(program::LoopFields::startLine, 3), 2.0f);
  EXPECT_EQ(p->block.field(program::JumpFields::targetLine, 4), 6.0f);
  EXPECT_EQ(p->block.field(program::SyncRunFields::endLine, 5), 3.0f);
}

TEST(EditHistory, AFailedWriteLeavesProgramAndHistoryAsTheyWere) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = Loops();
  history.Loaded(*p);
  StepClipboard clipboard;
  ASSERT_EQ(program::CutSteps(*p, clipboard, {0, 1, 2}, true).kind, program::StepOutcome::kChanged);
  p->block.setTotalLines(p->stepCount);
  history.Record(*p);
  const auto cut = std::make_unique<CurrentProgram>(*p);

  Flash flash;
  flash.fail = true;
  // The writer sees the earlier program and returns false. Undo then has to put the cut program
  // back, with its step count, current line and unsaved flag.
  EXPECT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kWriteFailed);
  EXPECT_EQ(flash.writes.size(), 1u);  // the earlier program was tried
  EXPECT_TRUE(SameBlock(p->block, cut->block)) << FirstDifference(p->block, cut->block);
  EXPECT_EQ(p->stepCount, cut->stepCount);
  EXPECT_EQ(p->currentLine, cut->currentLine);
  EXPECT_FALSE(p->unsaved);
  // The level is not used up by the failure and no redo appears, so the same undo can be tried
  // again.
  EXPECT_EQ(history.UndoLevels(*p), 1);
  EXPECT_EQ(history.RedoLevels(*p), 0);

  // Once the write goes through, the undo is the same as without the failure.
  flash.fail = false;
  EXPECT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  // Loops() builds the expected program anew, independent of the copies the history handled.
  EXPECT_TRUE(SameBlock(p->block, Loops()->block)) << FirstDifference(p->block, Loops()->block);
}

TEST(EditHistory, KeepsAHundredLevelsAndAChangeDropsTheRedos) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = Loops();
  const auto first = std::make_unique<CurrentProgram>(*p);
  history.Loaded(*p);
  for (int k = 1; k <= kUndoLevels; ++k) {
    // The row cycles through all eight: k = 1 changes row 1, k = 8 row 0, k = 9 row 1 again. The
    // value k differs each time, so no change repeats the step it replaces.
    ASSERT_TRUE(program::ReplaceStep(*p, k % 8, Step(InstructionType::Delay, {static_cast<float>(k)})));
    history.Record(*p);
  }
  Flash flash;
  for (int k = 0; k < kUndoLevels; ++k) {
    ASSERT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone) << k;
  }
  EXPECT_TRUE(SameBlock(p->block, first->block)) << FirstDifference(p->block, first->block);
  // With no level left the writer must not be called; the count of writes on the next line stays
  // at kUndoLevels.
  EXPECT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kNothing);
  EXPECT_EQ(flash.writes.size(), static_cast<std::size_t>(kUndoLevels));

  // One more change than the levels: the oldest goes.
  for (int k = 0; k <= kUndoLevels; ++k) {
    // This loop makes kUndoLevels + 1 changes. The added half gives 0.5, 1.5, 2.5 and so on, so
    // each again differs from the one before.
    ASSERT_TRUE(program::ReplaceStep(*p, 0, Step(InstructionType::Delay, {static_cast<float>(k) + 0.5f})));
    history.Record(*p);
  }
  EXPECT_EQ(history.UndoLevels(*p), kUndoLevels);
  ASSERT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  EXPECT_EQ(history.RedoLevels(*p), 1);
  // A new change after an undo: the undone state can no longer follow from it, so the one redo is
  // dropped.
  ASSERT_TRUE(program::ReplaceStep(*p, 1, Step(InstructionType::End)));
  history.Record(*p);
  EXPECT_EQ(history.RedoLevels(*p), 0);
}

TEST(EditHistory, ADelayAddedToAnEmptyFileIsUndoneAndRedone) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = std::make_unique<CurrentProgram>();
  // The buffer beyond the header still holds a step of another program.
  p->block.SetStep(0, Step(InstructionType::Wind, {7}));
  p->block.InitHeader(4, "EMPTY");
  p->fileId = 3;
  p->loaded = LoadedFile::kFile;
  history.Loaded(*p);
  const auto empty = std::make_unique<CurrentProgram>(*p);
  ASSERT_TRUE(program::AppendStep(*p, Step(InstructionType::Delay, {0.5f})));
  p->block.setTotalLines(p->stepCount);
  history.Record(*p);
  const auto oneDelay = std::make_unique<CurrentProgram>(*p);

  Flash flash;
  ASSERT_EQ(history.Undo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  EXPECT_EQ(p->stepCount, 0);
  // The new delay overwrote the leftover Wind step in row 0. The whole block is compared, so undo
  // has to bring back that leftover too, although no step is counted.
  EXPECT_TRUE(SameBlock(p->block, empty->block)) << FirstDifference(p->block, empty->block);
  EXPECT_EQ(flash.writes.back()->totalLines(), 0.0f);
  ASSERT_EQ(history.Redo(*p, flash.Writer(*p)).kind, EditHistory::Step::kDone);
  EXPECT_EQ(p->stepCount, 1);
  EXPECT_TRUE(SameBlock(p->block, oneDelay->block)) << FirstDifference(p->block, oneDelay->block);
}

TEST(EditHistory, IsKeptPerFileAndFoundAgainOnLoading) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto five = Loops();
  history.Loaded(*five);
  ASSERT_TRUE(program::ReplaceStep(*five, 0, Step(InstructionType::Delay, {4})));
  history.Record(*five);
  const auto edited = std::make_unique<CurrentProgram>(*five);

  // Another file in between, edited as well.
  auto six = Loops();
  // The two files have the same steps and the same name, so the file id is what keeps their
  // histories apart.
  six->fileId = 6;
  history.Loaded(*six);
  EXPECT_FALSE(history.CanUndo(*six));
  ASSERT_TRUE(program::ReplaceStep(*six, 1, Step(InstructionType::End)));
  history.Record(*six);

  // File 5 loaded again as flash holds it: its level is there.
  auto again = std::make_unique<CurrentProgram>(*edited);
  history.Loaded(*again);
  EXPECT_EQ(history.UndoLevels(*again), 1);
  Flash flash;
  ASSERT_EQ(history.Undo(*again, flash.Writer(*again)).kind, EditHistory::Step::kDone);
  EXPECT_TRUE(SameBlock(again->block, Loops()->block));
  // Undoing in file 5 leaves the level of file 6 alone.
  EXPECT_EQ(history.UndoLevels(*six), 1);
}

struct Rewrite {
  const char* name;
  std::function<void(CurrentProgram& loaded, program::FileRewrites& rewrites)> between;
};

// Three ways the history can learn of it: a notice through FileRewrites, a block that differs from
// the last one known, and a load that finds no file.
const Rewrite kRewrites[] = {
    {"written_over_by_another_screen",
     [](CurrentProgram&, program::FileRewrites& rewrites) { rewrites.Rewritten(5); }},
    {"changed_in_flash_by_another_client",
     [](CurrentProgram& loaded, program::FileRewrites&) { loaded.block.field(1, 0) = 2.5f; }},
    {"erased", [](CurrentProgram& loaded, program::FileRewrites&) { loaded.loaded = LoadedFile::kNotAFile; }},
};

void PrintTo(const Rewrite& rewrite, std::ostream* os) { *os << rewrite.name; }

class FileWrittenElsewhere : public ::testing::TestWithParam<Rewrite> {};

TEST_P(FileWrittenElsewhere, DropsItsHistory) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = Loops();
  history.Loaded(*p);
  ASSERT_TRUE(program::ReplaceStep(*p, 0, Step(InstructionType::Delay, {4})));
  history.Record(*p);
  // Leaves one redo and no undo. The redo is what has to vanish below, as CanUndo is false
  // already.
  history.Undo(*p, [] { return true; });
  ASSERT_TRUE(history.CanRedo(*p));

  auto loaded = std::make_unique<CurrentProgram>(*p);
  GetParam().between(*loaded, rewrites);
  history.Loaded(*loaded);
  // The first Loaded sees the state that between() left. The second one sees a proper file again
  // and must not bring the old levels back, which matters for the erased case.
  loaded->loaded = LoadedFile::kFile;
  history.Loaded(*loaded);
  EXPECT_FALSE(history.CanUndo(*loaded));
  EXPECT_FALSE(history.CanRedo(*loaded));
  Flash flash;
  EXPECT_EQ(history.Redo(*loaded, flash.Writer(*loaded)).kind, EditHistory::Step::kNothing);
  EXPECT_TRUE(flash.writes.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, FileWrittenElsewhere, ::testing::ValuesIn(kRewrites), testing::CaseName{});

TEST(EditHistory, AProgramThatIsNoLoadedFileHasNone) {
  program::FileRewrites rewrites;
  EditHistory history(rewrites);
  auto p = Loops();
  p->loaded = LoadedFile::kNotRead;
  history.Loaded(*p);
  ASSERT_TRUE(program::ReplaceStep(*p, 0, Step(InstructionType::Delay, {4})));
  // Record is ignored for a program that is no loaded file, but the step itself stays changed: the
  // delay of 4 is still in field 1 of row 0 at the end.
  history.Record(*p);
  EXPECT_FALSE(history.CanUndo(*p));
  EXPECT_EQ(history.Undo(*p, [] { return true; }).kind, EditHistory::Step::kNothing);
  EXPECT_EQ(p->block.field(1, 0), 4.0f);
}

}  // namespace
}  // namespace tolmek::editor
