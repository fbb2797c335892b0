// The file directory and the file manager's operations against the
// in-process virtual controller (its machine program off: a register and
// flash store that records every call).
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "session/controller_session.h"
#include "files/file_directory.h"
#include "files/file_manager_duty.h"
#include "link/contract.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/controller_calls.h"
#include "text/gbk.h"

namespace tolmek::files {
namespace {

using program::ProgramBlock;

// Gives each test its own controller and a directory that reaches it through the library and the
// link. Tests prepare flash and registers directly on the controller, run one directory operation
// with scripted answers, then compare the rows, the stored floats, the recorded calls and the
// questions in asked.
class Directory : public ::testing::Test {
 protected:
  Directory() {
    link::ControllerHandle handle = nullptr;
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(library.MC_OpenEth("127.0.0.1", &handle), link::kOk);
    link.Adopt(handle);
  }

  // A valid file of `steps` steps (Delay steps of 1..steps seconds).
  void PutFile(int id, const std::string& gbkName, int steps) {
    auto block = std::make_unique<ProgramBlock>();
    block->InitHeader(6, gbkName);
    block->setTotalLines(steps);
    for (int r = 0; r < steps; ++r) {
      auto record = program::InstructionRecord::Of(program::InstructionType::Delay);
      record.para(program::DelayFields::seconds) = static_cast<float>(r + 1);
      block->SetStep(r, record);
    }
    // Stores the length that belongs to the step count, 12 floats for no steps, instead of the
    // whole array. Writes through flashForSetup are not recorded as calls, so tests can count
    // FlashWrite without clearing the setup first.
    ASSERT_EQ(controller.flashForSetup().Write(static_cast<std::uint32_t>(id), program::StoredFloats(steps),
                                               block->floats.data()),
              link::kOk);
  }
  // Null means the block was never written. A deleted file is not null: its block remains, with
  // twelve zeros.
  const std::vector<float>* Stored(int id) { return controller.flashForSetup().Block(static_cast<std::uint32_t>(id)); }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const FileRow& row : directory.rows()) ids.push_back(row.id);
    return ids;
  }
  int CountCalls(sim::CallKind kind) const { return testing::CallCount(controller, kind); }
  // With once off the fault stays for every later flash write, so one test can fail several
  // operations in a row. No start is set, so it is not tied to one file.
  void FailFlashWrites() {
    sim::Fault fault;
    fault.kind = sim::CallKind::FlashWrite;
    fault.status = link::ERR_TIMEOUT;
    fault.once = false;
    controller.AddFault(fault);
  }

  // Scripts the user's side of an operation. A name of nullopt means the name dialog was
  // cancelled, and ok is the reply to a confirmation. Each callback also notes its question in
  // asked, so a test can prove what was asked, or that nothing was. The name is captured by value
  // because the callbacks run after this function has returned.
  FileQuestions Answers(std::optional<std::string> name, bool ok = true) {
    FileQuestions ask;
    ask.askNewName = [this, name] {
      asked.push_back("new");
      return name;
    };
    ask.askCopyName = [this, name](const FileRow& source) {
      asked.push_back("copy " + RowIdText(source) + " " + RowNameText(source) + " " + RowStepsText(source));
      return name;
    };
    ask.confirm = [this, ok](const char* question) {
      asked.push_back(question);
      return ok;
    };
    return ask;
  }

  // Each of these four is built on a reference to the one before it, so the declaration order must
  // stay.
  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library{controller};
  link::ControllerLink link{library};
  FileDirectory directory{link};
  std::vector<std::string> asked;
};

TEST_F(Directory, RefreshListsTheFilesInIdOrderWithTheStatusLine) {
  PutFile(1, "DEMO", 6);
  PutFile(7, text::Utf8ToGbk("線圈"), 0);
  PutFile(200, "LAST", 1000);
  // The first two words become the 07/03 of the status line and the rest is the name: 0x80BE gives
  // the bytes BE 80, 0xA6C8 gives C8 A6, and the zeros end it.
  const std::uint16_t status[6] = {7, 3, 0x80BE, 0xA6C8, 0, 0};  // "線圈", low byte first
  for (int k = 0; k < 6; ++k) controller.SetRegister(contract::kRegFileManagerStatus + k, status[k]);
  directory.Refresh();
  ASSERT_TRUE(directory.complete());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 7, 200}));
  EXPECT_EQ(RowIdText(directory.rows()[1]), "07");
  EXPECT_EQ(RowNameText(directory.rows()[1]), "線圈");
  EXPECT_EQ(RowStepsText(directory.rows()[1]), "000");
  // Step counts are padded to three digits but not cut, so 1000 shows all four. Ids are padded to
  // two.
  EXPECT_EQ(RowStepsText(directory.rows()[2]), "1000");
  EXPECT_EQ(directory.statusLine(), "當前文件ID:07/03  文件名:線圈");
  EXPECT_EQ(directory.currentFileId(), 7);
  EXPECT_EQ(directory.RowOfId(7), 1);
  // One read for each possible id from 1 to 200, whether or not a file is there.
  EXPECT_EQ(CountCalls(sim::CallKind::FlashRead), 200);
}

TEST_F(Directory, FailedStatusReadKeepsTheLineAndPreselectsNothing) {
  PutFile(2, "A", 1);
  sim::Fault fault;
  fault.kind = sim::CallKind::GetRegisters;
  // Limits the fault to the status registers, so the headers are still read and the list is filled
  // even though the status line keeps its initial text.
  fault.start = contract::kRegFileManagerStatus;
  fault.status = link::ERR_TIMEOUT;
  controller.AddFault(fault);
  directory.Refresh();
  EXPECT_EQ(directory.statusLine(), kStatusLineInitial);
  EXPECT_FALSE(directory.currentFileId().has_value());
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
}

TEST_F(Directory, RefreshInSlicesReadsEveryHeaderOnceAndEndsWithTheSameRows) {
  PutFile(3, "C", 2);
  PutFile(150, "D", 0);
  directory.BeginRefresh();
  // Counts only the calls that returned false. The 200 headers need 200 / kHeadersPerBatch
  // batches, rounded up, and the call that reads the last batch returns true, hence the minus one
  // below. A batch of 8, for example, would mean 25 batches and 24 counted slices.
  int slices = 0;
  while (!directory.ContinueRefresh(std::chrono::milliseconds(0))) ++slices;
  // A zero budget still reads one batch a slice.
  EXPECT_EQ(slices, (200 + kHeadersPerBatch - 1) / kHeadersPerBatch - 1);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 150}));
  EXPECT_EQ(directory.idsRead(), 200);
  EXPECT_EQ(CountCalls(sim::CallKind::FlashRead), 200);
  // Once the refresh has ended, a further call reports completion at once and reads nothing.
  EXPECT_TRUE(directory.ContinueRefresh(std::chrono::milliseconds(10)));
  EXPECT_EQ(CountCalls(sim::CallKind::FlashRead), 200);
}

TEST_F(Directory, ErasedBlocksAndOtherDataAreNoFiles) {
  PutFile(1, "A", 1);
  // Blocks 2 and 3 both hold data, one all zeros and one with a different first float. Listing
  // therefore depends on what a header contains and not on whether the block exists.
  const float zeros[12] = {};
  ASSERT_EQ(controller.flashForSetup().Write(2, 12, zeros), link::kOk);
  const float other[5] = {300273.0f, 1, 2, 3, 4};
  ASSERT_EQ(controller.flashForSetup().Write(3, 5, other), link::kOk);
  directory.Refresh();
  EXPECT_EQ(Ids(), (std::vector<int>{1}));
}

// The ids already in use, and where a new file must go. The row is zero-based in id order: with
// files 1, 2 and 4 the new file gets id 3 and lands in row 2, ahead of file 4.
struct FreeIdCase {
  const char* name;
  std::vector<int> files;
  int expectedId;
  int expectedRow;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const FreeIdCase& c, std::ostream* os) { *os << c.name; }

class FreeIds : public Directory, public ::testing::WithParamInterface<FreeIdCase> {};

TEST_P(FreeIds, NewFileTakesTheLowestFreeIdAndItsRowPlace) {
  for (int id : GetParam().files) PutFile(id, "F" + std::to_string(id), 1);
  directory.Refresh();
  const FileOutcome outcome = directory.NewFile(5, Answers("NEW"));
  ASSERT_EQ(outcome.kind, FileOutcome::kDone);
  const int id = GetParam().expectedId;
  EXPECT_EQ(outcome.selectRow, GetParam().expectedRow);
  EXPECT_EQ(directory.rows()[static_cast<std::size_t>(outcome.selectRow)].id, id);
  EXPECT_EQ(RowStepsText(directory.rows()[static_cast<std::size_t>(outcome.selectRow)]), "000");
  const std::vector<float>* stored = Stored(id);
  ASSERT_NE(stored, nullptr);
  // A new file is a bare header of twelve floats: magic, version, the number passed to NewFile, a
  // step count of zero, and the name from float 4 on.
  ASSERT_EQ(stored->size(), 12u);
  EXPECT_EQ((*stored)[0], contract::kProgramFileMagic);
  EXPECT_EQ((*stored)[1], contract::kProgramFileVersion);
  EXPECT_EQ((*stored)[2], 5.0f);
  EXPECT_EQ((*stored)[3], 0.0f);
  EXPECT_EQ(program::DecodeName(stored->data() + 4), "NEW");
  // The list stays what a new refresh reads.
  const std::vector<int> shown = Ids();
  // NewFile changes the rows in memory without reading flash again, so a real refresh has to give
  // the same ids.
  directory.Refresh();
  EXPECT_EQ(Ids(), shown);
}

INSTANTIATE_TEST_SUITE_P(Directory, FreeIds,
                         ::testing::Values(FreeIdCase{"Empty", {}, 1, 0}, FreeIdCase{"OneTwoFour", {1, 2, 4}, 3, 2},
                                           FreeIdCase{"OneToThree", {1, 2, 3}, 4, 3},
                                           FreeIdCase{"TwoAndThree", {2, 3}, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// File 1 is stored under the existing name, then typed is given as the answer to a copy or a new
// file. Both texts are UTF-8 here and are turned into GBK before use.
struct NameCase {
  const char* name;
  const char* existing;
  const char* typed;
  bool copy;
  bool refused;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameChecks : public Directory, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameChecks, ClashesAreFoundWithoutRegardToCase) {
  const NameCase& c = GetParam();
  PutFile(1, text::Utf8ToGbk(c.existing), 2);
  directory.Refresh();
  auto current = std::make_unique<program::CurrentProgram>();
  const FileOutcome outcome = c.copy ? directory.CopyFile(0, *current, Answers(text::Utf8ToGbk(c.typed)))
                                     : directory.NewFile(6, Answers(text::Utf8ToGbk(c.typed)));
  if (c.refused) {
    EXPECT_EQ(outcome.kind, FileOutcome::kRefused);
    EXPECT_EQ(outcome.message, kMsgNameExists);
    // Id 2 is the lowest free one, so a write that got past the name check would show up there.
    EXPECT_EQ(Stored(2), nullptr);
    EXPECT_EQ(directory.rows().size(), 1u);
  } else {
    EXPECT_EQ(outcome.kind, FileOutcome::kDone);
    ASSERT_NE(Stored(2), nullptr);
    EXPECT_EQ(directory.rows().size(), 2u);
  }
}

// New and copy treat blanks differently. For a new file " ABC " is a name of its own beside "ABC",
// while a copy strips blanks from both the typed and the stored name, so " ABC" clashes with
// "abc". An empty name is accepted by both, including two blanks that a copy strips to nothing.
INSTANTIATE_TEST_SUITE_P(
    Directory, NameChecks,
    ::testing::Values(NameCase{"NewLowerAgainstUpper", "ABC", "abc", false, true},
                      NameCase{"NewMixedCase", "CoilA", "cOILa", false, true},
                      NameCase{"NewWithBlanksIsAnotherName", "ABC", " ABC ", false, false},
                      NameCase{"NewOtherName", "ABC", "ABD", false, false},
                      NameCase{"NewEmptyNameIsAccepted", "ABC", "", false, false},
                      NameCase{"NewChineseSame", "線圈", "線圈", false, true},
                      NameCase{"CopyWithBlanksIsStripped", "ABC", " ABC ", true, true},
                      NameCase{"CopyLowerCase", "ABC", "abc", true, true},
                      NameCase{"CopyAgainstAStoredBlank", " ABC", "abc", true, true},
                      NameCase{"CopyEmptyNameIsAccepted", "ABC", "  ", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Directory, CopyGoesThroughTheCurrentProgramAndKeepsTheSteps) {
  PutFile(1, "DEMO", 6);
  PutFile(2, "LOOPS", 3);
  directory.Refresh();
  auto current = std::make_unique<program::CurrentProgram>();
  // Set to a file that is neither the source nor the target, so a copy that changed the current
  // file id would be noticed.
  current->fileId = 2;
  const FileOutcome outcome = directory.CopyFile(0, *current, Answers("  COPY1 "));
  ASSERT_EQ(outcome.kind, FileOutcome::kDone);
  EXPECT_EQ(asked, (std::vector<std::string>{"copy 01 DEMO 006"}));
  EXPECT_EQ(outcome.selectRow, 2);
  EXPECT_EQ(directory.rows()[2].id, 3);
  EXPECT_EQ(RowNameText(directory.rows()[2]), "COPY1");
  EXPECT_EQ(RowStepsText(directory.rows()[2]), "006");
  const std::vector<float>* stored = Stored(3);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->size(), program::kBlockFloats);
  const std::vector<float>* source = Stored(1);
  // The steps begin at float 12 and must match exactly. The header is left out because the copy
  // has its own name there.
  EXPECT_TRUE(std::equal(source->begin() + 12, source->end(), stored->begin() + 12));
  EXPECT_EQ(program::DecodeName(stored->data() + 4), "COPY1");
  // The shared program holds the copy; the current file id is unchanged.
  EXPECT_EQ(current->fileId, 2);
  EXPECT_EQ(current->stepCount, 6);
  EXPECT_EQ(current->name, "COPY1");
}

TEST_F(Directory, CopyOfAnEmptyProgramWritesTwelveFloats) {
  PutFile(1, "EMPTY", 0);
  directory.Refresh();
  // The copy of a program without steps is again just a header; no step area is written for it.
  auto current = std::make_unique<program::CurrentProgram>();
  const FileOutcome outcome = directory.CopyFile(0, *current, Answers("E2"));
  ASSERT_EQ(outcome.kind, FileOutcome::kDone);
  ASSERT_NE(Stored(2), nullptr);
  EXPECT_EQ(Stored(2)->size(), 12u);
  EXPECT_EQ(RowStepsText(directory.rows()[1]), "000");
}

TEST_F(Directory, CopyOfAnUnreadableSourceEmptiesTheCurrentProgram) {
  PutFile(1, "DEMO", 6);
  directory.Refresh();
  // The file went bad behind the list's back: only its header is left.
  ASSERT_EQ(controller.flashForSetup().Write(1, 12, Stored(1)->data()), link::kOk);
  auto current = std::make_unique<program::CurrentProgram>();
  // Starting values that differ from an empty program, so the clearing after the failed read can
  // be seen.
  current->stepCount = 4;
  current->name = "OLD";
  const FileOutcome outcome = directory.CopyFile(0, *current, Answers("X"));
  EXPECT_EQ(outcome.kind, FileOutcome::kRefused);
  EXPECT_EQ(outcome.message, kMsgSourceReadError);
  EXPECT_EQ(current->stepCount, 0);
  EXPECT_EQ(current->name, "");
  EXPECT_EQ(Stored(2), nullptr);
}

TEST_F(Directory, CopyRefusals) {
  directory.Refresh();
  auto current = std::make_unique<program::CurrentProgram>();
  EXPECT_EQ(directory.CopyFile(std::nullopt, *current, Answers("X")).message, kMsgSelectCopy);
  EXPECT_TRUE(asked.empty());  // refused before the dialog opens
  PutFile(1, "A", 1);
  directory.Refresh();
  // A selected row gets as far as the name dialog; cancelling it is reported as kCancelled, not as
  // a refusal, and nothing is stored.
  EXPECT_EQ(directory.CopyFile(0, *current, Answers(std::nullopt)).kind, FileOutcome::kCancelled);
  EXPECT_EQ(Stored(2), nullptr);
}

TEST_F(Directory, TwoHundredFilesAreFull) {
  // Takes every id, so none is free. Both operations must find this out before they ask for a
  // name, which is why asked stays empty.
  for (int id = 1; id <= 200; ++id) PutFile(id, "F", 0);
  directory.Refresh();
  auto current = std::make_unique<program::CurrentProgram>();
  EXPECT_EQ(directory.NewFile(6, Answers("N")).message, kMsgFull);
  EXPECT_EQ(directory.CopyFile(0, *current, Answers("N")).message, kMsgFull);
  EXPECT_TRUE(asked.empty());
}

TEST_F(Directory, FailedFlashWritesChangeNothing) {
  PutFile(1, "A", 3);
  PutFile(2, "B", 0);
  directory.Refresh();
  // Comes after the refresh, so the rows are loaded and only the operations below meet the fault.
  FailFlashWrites();
  auto current = std::make_unique<program::CurrentProgram>();
  const auto rowsBefore = Ids();
  EXPECT_EQ(directory.NewFile(6, Answers("N")).kind, FileOutcome::kFailed);
  EXPECT_EQ(directory.CopyFile(0, *current, Answers("N")).kind, FileOutcome::kFailed);
  EXPECT_EQ(directory.DeleteFile(1, Answers("N")).kind, FileOutcome::kFailed);
  // Rows may change only after the flash write has succeeded; otherwise the list would show a new
  // file that was not stored or lose one that is still there.
  EXPECT_EQ(Ids(), rowsBefore);
  EXPECT_EQ(Stored(3), nullptr);
  ASSERT_NE(Stored(2), nullptr);
  EXPECT_EQ((*Stored(2))[0], contract::kProgramFileMagic);
  EXPECT_TRUE(directory.rows()[1].name == "B");
}

TEST_F(Directory, DeleteErasesTheHeaderAndSelectsTheNextRow) {
  PutFile(1, "A", 3);
  PutFile(2, "B", 3);
  PutFile(3, "C", 3);
  directory.Refresh();
  // The selection stays at the same row index, moves up one if the last row was deleted, and
  // becomes -1 when the list is empty. Here that gives 1, then 0, then -1. The nullopt name plays
  // no part, since delete asks only for confirmation.
  FileOutcome outcome = directory.DeleteFile(1, Answers(std::nullopt));
  EXPECT_EQ(asked, (std::vector<std::string>{kAskDelete}));
  ASSERT_EQ(outcome.kind, FileOutcome::kDone);
  EXPECT_EQ(outcome.selectRow, 1);  // C moved into the deleted row's place
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  ASSERT_EQ(Stored(2)->size(), 12u);
  for (float f : *Stored(2)) EXPECT_EQ(f, 0.0f);

  outcome = directory.DeleteFile(1, Answers(std::nullopt));  // the last row
  EXPECT_EQ(outcome.selectRow, 0);
  outcome = directory.DeleteFile(0, Answers(std::nullopt));  // the only row
  EXPECT_EQ(outcome.kind, FileOutcome::kDone);
  EXPECT_EQ(outcome.selectRow, -1);
  EXPECT_TRUE(directory.rows().empty());
  directory.Refresh();
  EXPECT_TRUE(directory.rows().empty());
}

// New, copy and delete say which file they write, also when the write
// fails (it may still have landed); refusals and cancels say nothing.
TEST_F(Directory, WritesAreTakenDownAsRewrites) {
  PutFile(1, "A", 3);
  PutFile(2, "B", 0);
  program::FileRewrites rewrites;
  // A second directory on the same link, this one with a rewrite counter. The fixture's own
  // directory has none.
  FileDirectory told(link, &rewrites);
  told.Refresh();
  auto current = std::make_unique<program::CurrentProgram>();
  ASSERT_EQ(told.NewFile(6, Answers("N")).kind, FileOutcome::kDone);      // id 3
  ASSERT_EQ(told.CopyFile(0, *current, Answers("C")).kind, FileOutcome::kDone);  // id 4
  ASSERT_EQ(told.DeleteFile(1, Answers(std::nullopt)).kind, FileOutcome::kDone);  // id 2
  // "A" is still the name of file 1, so this is refused. Id 2 is free again after the delete, so a
  // wrongly counted refusal or cancel would raise its count to 2.
  EXPECT_EQ(told.NewFile(6, Answers("A")).kind, FileOutcome::kRefused);
  EXPECT_EQ(told.NewFile(6, Answers(std::nullopt)).kind, FileOutcome::kCancelled);
  FailFlashWrites();
  EXPECT_EQ(told.DeleteFile(0, Answers(std::nullopt)).kind, FileOutcome::kFailed);  // id 1
  // Indexed by file id. File 1 counts once although its delete failed, files 2 to 4 once for their
  // successful writes, and 0 and 5 were not touched.
  const std::uint32_t expected[] = {0, 1, 1, 1, 1, 0};
  for (int id = 0; id <= 5; ++id) EXPECT_EQ(rewrites.Count(id), expected[id]) << "file " << id;
}

TEST_F(Directory, DeleteAsksBeforeLookingAtTheSelection) {
  PutFile(1, "A", 3);
  directory.Refresh();
  // The confirmation is asked although no row is selected; only after a yes does the missing
  // selection lead to a message.
  FileOutcome outcome = directory.DeleteFile(std::nullopt, Answers(std::nullopt));
  EXPECT_EQ(asked, (std::vector<std::string>{kAskDelete}));
  EXPECT_EQ(outcome.message, kMsgSelectDelete);
  asked.clear();
  // A no to the confirmation cancels the delete, so the header stays and no flash write is made.
  outcome = directory.DeleteFile(0, Answers(std::nullopt, false));
  EXPECT_EQ(outcome.kind, FileOutcome::kCancelled);
  EXPECT_EQ((*Stored(1))[0], contract::kProgramFileMagic);
  EXPECT_EQ(CountCalls(sim::CallKind::FlashWrite), 0);
}

TEST_F(Directory, SelectAndEditWriteTheirRegisterThenPostTheirCommand) {
  PutFile(4, "A", 3);
  directory.Refresh();
  // Drops the calls of the refresh, so the order collected below comes from the select and the
  // edit alone.
  controller.ClearCalls();
  ASSERT_EQ(directory.SelectFile(0).kind, FileOutcome::kDone);
  EXPECT_EQ(controller.Register(contract::kRegCurrentFile), 4);
  EXPECT_EQ(controller.Register(contract::kRegCommand), contract::kCmdBack);
  ASSERT_EQ(directory.EditFile(0).kind, FileOutcome::kDone);
  EXPECT_EQ(controller.Register(contract::kRegEditFile), 4);
  EXPECT_EQ(controller.Register(contract::kRegCommand), contract::kCmdEditChosenFile);
  // Each register goes first, its command after it.
  std::vector<std::string> order;
  // Keeps just register writes and commands sent without acknowledgement, in the order they were
  // made. Other kinds of call are left out, so extra reads would not upset the comparison.
  for (const auto& call : controller.Calls()) {
    if (call.kind == sim::CallKind::SetRegisters) order.push_back("reg " + std::to_string(call.start));
    if (call.kind == sim::CallKind::ExecuteNoAck) order.push_back(call.command);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"reg 20", "modbus_reg(164) = 15", "reg 800", "modbus_reg(164) = 219"}));

  EXPECT_EQ(directory.SelectFile(std::nullopt).message, kMsgSelectFile);
  EXPECT_EQ(directory.EditFile(std::nullopt).message, kMsgSelectFile);
}

TEST_F(Directory, AFailedRegisterWritePostsNoCommand) {
  PutFile(4, "A", 3);
  directory.Refresh();
  sim::Fault fault;
  fault.kind = sim::CallKind::SetRegisters;
  // Only the write of the current file register fails. A command posted after it would act on
  // whatever file number was there before.
  fault.start = contract::kRegCurrentFile;
  fault.status = link::ERR_TIMEOUT;
  controller.AddFault(fault);
  // Zeroed so that a posted command would leave a visible value. The call list is searched as
  // well, which also catches a command that was sent but had no effect.
  controller.SetRegister(contract::kRegCommand, 0);
  controller.ClearCalls();
  EXPECT_EQ(directory.SelectFile(0).kind, FileOutcome::kFailed);
  EXPECT_EQ(controller.Register(contract::kRegCommand), 0);
  for (const auto& call : controller.Calls()) EXPECT_EQ(call.command.find("modbus_reg(164)"), std::string::npos);
}

TEST_F(Directory, ImportedRowsAreInsertedOrUpdated) {
  PutFile(1, "A", 3);
  PutFile(3, "C", 3);
  directory.Refresh();
  // Returns the row to select. File 2 is new and goes between 1 and 3, in row 1; that moves file 3
  // to row 2, where the second call, with true, updates the step count in place.
  EXPECT_EQ(directory.ShowImported(FileRow{2, "B", 5}, false), 1);
  EXPECT_EQ(directory.ShowImported(FileRow{3, "C", 9}, true), 2);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(directory.rows()[2].stepCount, 9);
}

TEST_F(Directory, RenameCheckSkipsTheCurrentFile) {
  PutFile(1, "DEMO", 3);
  PutFile(5, "Coil", 3);
  std::vector<int> progress;
  // The id passed is the file being renamed, which is skipped. The last id reported is 5, so the
  // scan ends at the match instead of running on to 200.
  EXPECT_TRUE(NameUsedByOtherFile(link, "COIL", 1, [&](int id) { progress.push_back(id); }));
  EXPECT_EQ(progress.back(), 5);
  // File 5 is now the one skipped, so its own name in another case is no clash. The progress
  // callback may be left out.
  EXPECT_FALSE(NameUsedByOtherFile(link, "coil", 5));
  EXPECT_FALSE(NameUsedByOtherFile(link, "OTHER", 5));
}

TEST(FileManagerDutyTest, EnteringScreen27StartsTheRefresh) {
  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library{controller};
  session::ControllerSession session{library};
  FileManagerDuty duty{session};
  session.RegisterDuty(app::ScreenPage::FileManager, duty);
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, "A");
  ASSERT_EQ(controller.flashForSetup().Write(8, 12, block->floats.data()), link::kOk);
  controller.SetRegister(contract::kRegFileManagerStatus, 8);
  // Starts on another screen, so the first tick shows that being connected with the duty
  // registered is not enough to read headers; it takes the change of screen.
  controller.SetRegister(contract::kRegScreenCode, contract::kScreenRun);
  ASSERT_EQ(session.link().OpenEthernet("127.0.0.1"), link::kOk);
  session.Tick();
  for (const auto& call : controller.Calls()) EXPECT_NE(call.kind, sim::CallKind::FlashRead);  // not on the run screen

  controller.SetRegister(contract::kRegScreenCode, contract::kScreenFileManager);
  session.Tick();
  EXPECT_TRUE(duty.directory().complete());  // an in-process link reads all in the first slice
  ASSERT_EQ(duty.directory().rows().size(), 1u);
  EXPECT_EQ(duty.directory().rows()[0].id, 8);
  EXPECT_EQ(duty.directory().currentFileId(), 8);

  // Staying on the screen reads no header again.
  controller.ClearCalls();
  session.Tick();
  for (const auto& call : controller.Calls()) EXPECT_NE(call.kind, sim::CallKind::FlashRead);
}

// Names are cut to eight bytes, not characters, and a two-byte GBK character is never split. In
// the mixed case "A" and three characters make seven bytes, and the fourth would need bytes eight
// and nine, so it is dropped whole. Stripping removes outer blanks and keeps inner ones.
TEST(FileNames, CutAndStrip) {
  EXPECT_EQ(CutName("ABCDEFGHIJ"), "ABCDEFGH");
  const std::string coil = text::Utf8ToGbk("線圈線圈線");  // 10 bytes
  EXPECT_EQ(CutName(coil), text::Utf8ToGbk("線圈線圈"));
  const std::string mixed = "A" + text::Utf8ToGbk("線圈線圈");  // 9 bytes: the last character does not fit
  EXPECT_EQ(CutName(mixed), "A" + text::Utf8ToGbk("線圈線"));
  EXPECT_EQ(StripBlanks("  A B  "), "A B");
  EXPECT_EQ(StripBlanks("   "), "");
}

}  // namespace
}  // namespace tolmek::files
