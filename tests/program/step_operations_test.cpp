// The editor's step operations, as a table of cases. Programs are written
// as short texts, one token a step: "D7" a Delay of 7 s (a step that only
// shows which step went where), "J5" a Jump to line 5, "L3" a Loop back to
// line 3, "S2-4" a SyncRun of lines 2 to 4, "E" an End; "995*D0" repeats a
// token 995 times.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "program/step_operations.h"

namespace tolmek::program {
namespace {

// Builds one step from its token: the first character picks the type and the rest is read as
// numbers. An unknown letter records a test failure but still returns a default record, so the
// test runs on. std::stof throws when the number is missing or malformed.
InstructionRecord Token(const std::string& t) {
  InstructionRecord r;
  const char kind = t.at(0);
  const std::string rest = t.substr(1);
  switch (kind) {
    case 'D':
      r = InstructionRecord::Of(InstructionType::Delay);
      r.para(DelayFields::seconds) = std::stof(rest);
      break;
    case 'J':
      r = InstructionRecord::Of(InstructionType::Jump);
      r.para(JumpFields::targetLine) = std::stof(rest);
      break;
    case 'L':
      r = InstructionRecord::Of(InstructionType::Loop);
      r.para(LoopFields::startLine) = std::stof(rest);
      r.para(LoopFields::count) = 2;
      break;
    case 'S': {
      r = InstructionRecord::Of(InstructionType::SyncRun);
      // For "S2-4" the rest is "2-4", so the parts are "2" and "4". Without a dash, find gives
      // npos and npos + 1 wraps to 0, so both ends would take the same whole number.
      const auto dash = rest.find('-');
      r.para(SyncRunFields::startLine) = std::stof(rest.substr(0, dash));
      r.para(SyncRunFields::endLine) = std::stof(rest.substr(dash + 1));
      break;
    }
    case 'E':
      r = InstructionRecord::Of(InstructionType::End);
      break;
    default:
      ADD_FAILURE() << "unknown token " << t;
  }
  return r;
}

// Turns a step back into its token, so programs can be compared as text. The count of a Loop is
// left out, so a change to it would not show in a listing.
std::string Text(const InstructionRecord& r) {
  auto n = [](float v) {
    std::ostringstream s;
    // A stream prints a whole float without decimals, so 5.0f gives "5" and matches the token;
    // std::to_string would give "5.000000".
    s << v;
    return s.str();
  };
  // The lookup result is dereferenced unchecked, so the record must carry a known type code. A row
  // whose type is 0 or 13 must not be passed in.
  switch (*InstructionTypeOf(r.type())) {
    case InstructionType::Delay: return "D" + n(r.para(DelayFields::seconds));
    case InstructionType::Jump: return "J" + n(r.para(JumpFields::targetLine));
    case InstructionType::Loop: return "L" + n(r.para(LoopFields::startLine));
    case InstructionType::SyncRun:
      return "S" + n(r.para(SyncRunFields::startLine)) + "-" + n(r.para(SyncRunFields::endLine));
    case InstructionType::End: return "E";
    default: return "?";
  }
}

// Splits at white space and expands repeats: "10*D1 985*D2" becomes 995 tokens. An empty text
// gives no tokens, which stands for an empty program.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string t;
  while (in >> t) {
    const auto star = t.find('*');
    if (star == std::string::npos) {
      out.push_back(t);
    } else {
      const int times = std::stoi(t.substr(0, star));
      for (int k = 0; k < times; ++k) out.push_back(t.substr(star + 1));
    }
  }
  return out;
}

// Writes the tokens from row 0 on and sets the step count to match. Rows behind the new end keep
// what they held, and the current line and header are not touched, so a second Fill on the same
// program is not a full reset.
void Fill(CurrentProgram& p, const std::string& text) {
  const auto tokens = Tokens(text);
  p.stepCount = static_cast<std::uint16_t>(tokens.size());
  for (std::size_t r = 0; r < tokens.size(); ++r) p.block.SetStep(static_cast<int>(r), Token(tokens[r]));
}

// Reads just the rows below stepCount, so leftovers behind the end of the program never appear in
// a comparison.
std::string Listing(const CurrentProgram& p) {
  std::string out;
  for (int r = 0; r < p.stepCount; ++r) {
    if (r) out += ' ';
    out += Text(p.block.Step(r));
  }
  return out;
}

enum class Op { Delete, Cut, Copy, Paste, Insert };

struct Action {
  Op op;
  std::vector<int> selection;
  StepAnswer answer = StepAnswer::Ok;  // the answer to the question it asks, if any
};

struct StepCase {
  const char* name;
  std::string program;
  std::vector<Action> actions;
  std::string expected;             // the program afterwards ("" when it is empty)
  std::string messages = "";        // refusals and questions shown, in order, "|" between
  // Rows counted from 0, compared only when the last action reports a change. Cases that end in a
  // refusal can therefore leave it empty, even if an earlier action selected something.
  std::vector<int> select = {};     // the lines the last action selects
  bool editorLock = false;
  int currentLine = 0;
  int expectedLine = -1;            // -1: the current line stays
  StepClipboard::State clipboard = StepClipboard::State::Empty;  // after the actions
  // Used for programs of about a thousand steps, where writing out the result is no help. When it
  // is set, the expected text is ignored, so "" there does not mean an empty program.
  const char* fullCheck = nullptr;  // a step count: only the count is compared
};

// GoogleTest finds this overload by the argument's type and prints the case name in its output;
// otherwise it would dump the bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepOperations : public ::testing::TestWithParam<StepCase> {};

// Runs the actions of a case in order on one program and one clipboard, so each action sees what
// the previous ones left. Text, messages, current line and clipboard state are compared once,
// after the last action.
TEST_P(StepOperations, Case) {
  const StepCase& c = GetParam();
  auto program = std::make_unique<CurrentProgram>();
  Fill(*program, c.program);
  program->currentLine = static_cast<std::uint16_t>(c.currentLine);
  StepClipboard clipboard;

  std::vector<std::string> shown;
  // Captured by reference below and set again before each action, so a question gets the answer of
  // the action that asks it. Both callbacks behave alike, so the cases can't tell which of the two
  // was called, just the text it was given.
  StepAnswer next = StepAnswer::Ok;
  StepQuestions ask{[&](const char* q) {
                      shown.push_back(q);
                      return next;
                    },
                    [&](const char* q) {
                      shown.push_back(q);
                      return next;
                    }};
  StepOutcome last;
  for (const Action& a : c.actions) {
    next = a.answer;
    switch (a.op) {
      // Deleting row 2 of "D1 D2 D3 D4 D5 D6 J5 J3" turns J5 into J4, because its target moved up.
      // J3 pointed at the removed line itself and keeps its number, which now names D4. The row
      // that moved into the gap is selected, or none if the end was deleted.
      case Op::Delete: last = DeleteSteps(*program, a.selection, c.editorLock, ask); break;
      case Op::Cut: last = CutSteps(*program, clipboard, a.selection, c.editorLock); break;
      // A copy leaves the program alone and stays in the clipboard after a paste, so pasting twice
      // works. The clipboard holds its own steps: they can still be pasted once the originals are
      // deleted.
      case Op::Copy: last = CopySteps(*program, clipboard, a.selection); break;
      // An empty clipboard, or a result over 1000 steps, is refused before any question. The size
      // test adds the pasted steps without subtracting the overwritten ones, so 10 over 10 in a
      // program of 995 fails. Without a selection the steps go to the end; with one, Yes
      // overwrites and No inserts before the first selected row. Overwriting needs adjoining rows,
      // which is tested after the answer. Later references move by the difference: two steps over
      // one turn J4 into J5.
      case Op::Paste: last = PasteSteps(*program, clipboard, a.selection, c.editorLock, ask); break;
      case Op::Insert:
        EXPECT_TRUE(InsertStep(*program, a.selection.at(0), Token("D99"), c.editorLock));
        // InsertStep gives back no outcome, so the one from an earlier action is cleared and can't
        // be mistaken for this one.
        last = {};
        break;
    }
    // Questions are recorded while the operation runs and the refusal after it returns. A paste
    // over a gap therefore lists the overwrite question first and the refusal second.
    if (last.kind == StepOutcome::kRefused) shown.push_back(last.message);
  }

  if (c.fullCheck != nullptr) {
    EXPECT_EQ(std::to_string(program->stepCount), std::string(c.fullCheck));
  } else {
    // The expected text takes the same way through Fill and Listing, so a short form such as
    // "9*D1" is expanded before the comparison.
    auto expected = std::make_unique<CurrentProgram>();
    Fill(*expected, c.expected);
    EXPECT_EQ(Listing(*program), Listing(*expected));
  }
  std::string messages;
  for (const auto& m : shown) messages += (messages.empty() ? "" : "|") + m;
  EXPECT_EQ(messages, c.messages);
  if (last.kind == StepOutcome::kChanged) {
    EXPECT_EQ(last.select, c.select);
  }
  EXPECT_EQ(program->currentLine, c.expectedLine < 0 ? c.currentLine : c.expectedLine);
  EXPECT_EQ(clipboard.state(), c.clipboard);
}

const std::string kGap = kMsgOverwriteGap;

// Every line reference kind in one program of eight steps.
const char* const kRefs = "D1 D2 D3 D4 D5 D6 J5 J3";

// The lambda names each test after its case. GoogleTest needs these names to be unique within the
// suite and made of letters and digits, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(
    Table, StepOperations,
    ::testing::Values(
        // Delete.
        StepCase{"DeleteLine3BeforeAJumpTarget", kRefs, {{Op::Delete, {2}}}, "D1 D2 D4 D5 D6 J4 J3",
                 kAskDelete, {2}},
        StepCase{"DeleteTheLastLineSelectsNothing", "D1 D2 D3", {{Op::Delete, {2}}}, "D1 D2", kAskDelete, {}},
        StepCase{"DeleteCancelledChangesNothing", kRefs, {{Op::Delete, {2}, StepAnswer::Cancel}}, kRefs,
                 kAskDelete},
        StepCase{"DeleteWithoutSelectionAsksNothing", kRefs, {{Op::Delete, {}}}, kRefs, kMsgSelectDelete},
        StepCase{"DeleteTwoLinesInAnyOrder", "D1 D2 D3 D4 L2", {{Op::Delete, {3, 0}}}, "D2 D3 L1", kAskDelete,
                 {0}},
        StepCase{"DeleteMovesSyncRunBothEnds", "D1 D2 D3 D4 S3-4", {{Op::Delete, {0}}}, "D2 D3 D4 S2-3",
                 kAskDelete, {0}},
        StepCase{"DeleteTheOnlyLine", "E", {{Op::Delete, {0}}}, "", kAskDelete, {}},
        StepCase{"DeleteLine4UnderTheLockMovesTheCurrentLine", "10*D1", {{Op::Delete, {3}}}, "9*D1", kAskDelete,
                 {3}, true, 10, 9},
        StepCase{"DeleteLine10UnderTheLockKeepsTheCurrentLine", "10*D1", {{Op::Delete, {9}}}, "9*D1",
                 kAskDelete, {}, true, 10, 10},
        StepCase{"DeleteWithoutTheLockKeepsTheCurrentLine", "10*D1", {{Op::Delete, {3}}}, "9*D1", kAskDelete,
                 {3}, false, 10, 10},
        // Insert from the instruction dialog.
        StepCase{"InsertBeforeALoopStart", "L2 D2 D3 D4 D5 L3", {{Op::Insert, {2}}}, "L2 D2 D99 D3 D4 D5 L4"},
        StepCase{"InsertBeforeLine1UnderTheLock", "D1 D2 D3 D4 D5", {{Op::Insert, {0}}}, "D99 D1 D2 D3 D4 D5", "",
                 {}, true, 5, 6},
        // Cut.
        StepCase{"CutLines2And4", "D1 D2 D3 D4 D5", {{Op::Cut, {1, 3}}, {Op::Paste, {}}}, "D1 D3 D5 D2 D4",
                 kAskPasteAtEnd, {3, 4}},
        StepCase{"CutPastesOnce", "D1 D2 D3", {{Op::Cut, {0}}, {Op::Paste, {}}, {Op::Paste, {}}}, "D2 D3 D1",
                 std::string(kAskPasteAtEnd) + "|" + kMsgNothingToPaste},
        StepCase{"CutWithoutSelection", "D1", {{Op::Cut, {}}}, "D1", kMsgSelectCut},
        StepCase{"CutUnderTheLock", "D1 D2 D3 D4 D5 D6", {{Op::Cut, {1, 3}}}, "D1 D3 D5 D6", "", {1}, true, 6, 4,
                 StepClipboard::State::Cut},
        StepCase{"CutAdjustsReferences", kRefs, {{Op::Cut, {0, 1}}}, "D3 D4 D5 D6 J3 J1", "", {0}, false, 0, -1,
                 StepClipboard::State::Cut},
        // Copy.
        StepCase{"CopyPastesAnyNumberOfTimes", "D1 D2", {{Op::Copy, {1}}, {Op::Paste, {}}, {Op::Paste, {}}},
                 "D1 D2 D2 D2", std::string(kAskPasteAtEnd) + "|" + kAskPasteAtEnd, {3}, false, 0, -1,
                 StepClipboard::State::Copied},
        StepCase{"CopyLeavesTheProgram", kRefs, {{Op::Copy, {0, 6}}}, kRefs, "", {}, false, 0, -1,
                 StepClipboard::State::Copied},
        StepCase{"CopyWithoutSelection", "D1", {{Op::Copy, {}}}, "D1", kMsgSelectCopy},
        // Paste.
        StepCase{"PasteEmptyClipboard", "D1", {{Op::Paste, {}}}, "D1", kMsgNothingToPaste},
        StepCase{"PasteAtTheEndCancelled", "D1", {{Op::Copy, {0}}, {Op::Paste, {}, StepAnswer::Cancel}}, "D1",
                 kAskPasteAtEnd, {}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteInsertBeforeTheFirstSelected", "D1 D2 D3 J3 L2",
                 {{Op::Copy, {0, 1}}, {Op::Paste, {2, 3}, StepAnswer::No}}, "D1 D2 D1 D2 D3 J5 L2",
                 kAskOverwriteSelection, {2, 3}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteInsertUnderTheLock", "D1 D2 D3 D4", {{Op::Copy, {0, 1}}, {Op::Paste, {1}, StepAnswer::No}},
                 "D1 D1 D2 D2 D3 D4", kAskOverwriteSelection, {1, 2}, true, 4, 6, StepClipboard::State::Copied},
        StepCase{"PasteCancelledAtTheQuestion", "D1 D2", {{Op::Copy, {0}}, {Op::Paste, {1}, StepAnswer::Cancel}},
                 "D1 D2", kAskOverwriteSelection, {}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteThreeOverTwoGrowsByOne", "D1 D2 D3 D4 D5 D6 D7 D8 D9",
                 {{Op::Copy, {0, 1, 2}}, {Op::Paste, {4, 5}, StepAnswer::Yes}}, "D1 D2 D3 D4 D1 D2 D3 D7 D8 D9",
                 kAskOverwriteSelection, {4, 5, 6}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteThreeOverFourShrinksByOne", "D1 D2 D3 D4 D5 D6 D7 D8 D9",
                 {{Op::Copy, {0, 1, 2}}, {Op::Paste, {4, 5, 6, 7}, StepAnswer::Yes}}, "D1 D2 D3 D4 D1 D2 D3 D9",
                 kAskOverwriteSelection, {4, 5, 6}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteOverAsManyLines", "D1 D2 D3 J3", {{Op::Copy, {0, 1}}, {Op::Paste, {2, 3}, StepAnswer::Yes}},
                 "D1 D2 D1 D2", kAskOverwriteSelection, {2, 3}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteOverFewerLinesMovesReferencesAndTheLockedLine", "D1 D2 D3 D4 J4",
                 {{Op::Copy, {0, 1}}, {Op::Paste, {1}, StepAnswer::Yes}}, "D1 D1 D2 D3 D4 J5",
                 kAskOverwriteSelection, {1, 2}, true, 5, 6, StepClipboard::State::Copied},
        StepCase{"PasteOverMoreLinesMovesReferencesAndTheLockedLine", "D1 D2 D3 D4 D5 J5",
                 {{Op::Copy, {0}}, {Op::Paste, {1, 2, 3}, StepAnswer::Yes}}, "D1 D1 D5 J3", kAskOverwriteSelection,
                 {1}, true, 6, 4, StepClipboard::State::Copied},
        StepCase{"PasteOverAGapIsRefused", "D1 D2 D3 D4 D5",
                 {{Op::Copy, {0}}, {Op::Paste, {1, 3}, StepAnswer::Yes}}, "D1 D2 D3 D4 D5",
                 std::string(kAskOverwriteSelection) + "|" + kGap, {}, false, 0, -1, StepClipboard::State::Copied},
        StepCase{"PasteOverAGapKeepsACutForLater", "D1 D2 D3 D4 D5",
                 {{Op::Cut, {0}}, {Op::Paste, {1, 3}, StepAnswer::Yes}, {Op::Paste, {}}}, "D2 D3 D4 D5 D1",
                 std::string(kAskOverwriteSelection) + "|" + kGap + "|" + kAskPasteAtEnd, {4}},
        StepCase{"PasteTenInto995IsRefusedEvenOverTen", "10*D1 985*D2",
                 {{Op::Copy, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {Op::Paste, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}, "",
                 kMsgPasteTooMany, {}, false, 0, -1, StepClipboard::State::Copied, "995"},
        StepCase{"PasteFiveInto995FillsTheProgram", "5*D1 990*D2", {{Op::Copy, {0, 1, 2, 3, 4}}, {Op::Paste, {}}},
                 "", kAskPasteAtEnd, {995, 996, 997, 998, 999}, false, 0, -1, StepClipboard::State::Copied, "1000"},
        StepCase{"ClipboardKeepsItsStepsAcrossPrograms", "D1 D2",
                 {{Op::Copy, {0, 1}}, {Op::Delete, {0, 1}}, {Op::Paste, {}}}, "D1 D2",
                 std::string(kAskDelete) + "|" + kAskPasteAtEnd, {0, 1}, false, 0, -1, StepClipboard::State::Copied}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(AdjustLineRefs, ReadsReferencesAsTruncatedSixteenBitNumbersAndKeepsFractions) {
  auto program = std::make_unique<CurrentProgram>();
  Fill(*program, "D1 D2 J5 J3 L2 S1-9");
  program->block.field(JumpFields::targetLine, 2) = 5.75f;   // reads as 5
  program->block.field(JumpFields::targetLine, 3) = 3.5f;    // reads as 3, the removed line
  program->block.field(LoopFields::startLine, 4) = -1.0f;    // 65535 as a 16-bit number
  AdjustLineRefs(*program, 2, 1, false);
  EXPECT_EQ(program->block.field(JumpFields::targetLine, 2), 4.75f);
  EXPECT_EQ(program->block.field(JumpFields::targetLine, 3), 3.5f);
  EXPECT_EQ(program->block.field(LoopFields::startLine, 4), -2.0f);
  EXPECT_EQ(program->block.field(SyncRunFields::startLine, 5), 1.0f);
  EXPECT_EQ(program->block.field(SyncRunFields::endLine, 5), 8.0f);

  // A value beyond every integer is no line and stays as it is.
  program->block.field(JumpFields::targetLine, 2) = 1e20f;
  program->block.field(JumpFields::targetLine, 3) = std::nanf("");
  AdjustLineRefs(*program, 0, 2, true);
  EXPECT_EQ(program->block.field(JumpFields::targetLine, 2), 1e20f);
  EXPECT_TRUE(std::isnan(program->block.field(JumpFields::targetLine, 3)));
}

TEST(AdjustLineRefs, OtherTypesAreNotTouched) {
  auto program = std::make_unique<CurrentProgram>();
  Fill(*program, "D5 D6");
  // Code 13 belongs to no InstructionType, so its parameters have no known meaning. Treated as a
  // line, the 6 would become 5 when row 0 is removed, and so would the Delay's 5 seconds become 4.
  program->block.field(0, 1) = 13.0f;  // the placeholder type
  program->block.field(1, 1) = 6.0f;
  AdjustLineRefs(*program, 0, 1, false);
  EXPECT_EQ(program->block.field(DelayFields::seconds, 0), 5.0f);
  EXPECT_EQ(program->block.field(1, 1), 6.0f);
}

TEST(StepPrimitives, RemoveAndOpenRows) {
  auto program = std::make_unique<CurrentProgram>();
  Fill(*program, "D1 D2 D3");
  RemoveStep(*program, 3);  // past the end: nothing
  EXPECT_EQ(Listing(*program), "D1 D2 D3");
  RemoveStep(*program, 0);
  EXPECT_EQ(Listing(*program), "D2 D3");
  // Two rows open at row 1, so D3 moves from row 1 to row 3 and the count goes from 2 to 4. Just
  // the moved step is checked, not what the opened rows hold.
  ASSERT_TRUE(OpenRows(*program, 1, 2));
  EXPECT_EQ(program->stepCount, 4);
  EXPECT_EQ(Text(program->block.Step(3)), "D3");

  Fill(*program, "999*D1");
  // 999 + 2 exceeds 1000, so the request is refused as a whole: no single row is opened and the
  // count stays. One append still fits and fills the program.
  EXPECT_FALSE(OpenRows(*program, 0, 2));
  EXPECT_EQ(program->stepCount, 999);
  EXPECT_TRUE(AppendStep(*program, Token("E")));
  EXPECT_FALSE(AppendStep(*program, Token("E")));
  EXPECT_FALSE(InsertStep(*program, 0, Token("E"), false));
  // Replacing needs no free row, so it works on a full program. The last valid row is 999; row
  // 1000 equals the step count and is refused.
  EXPECT_TRUE(ReplaceStep(*program, 999, Token("D7")));
  EXPECT_FALSE(ReplaceStep(*program, 1000, Token("D7")));
  EXPECT_EQ(Text(program->block.Step(999)), "D7");
}

}  // namespace
}  // namespace tolmek::program
