// `tolmekctl dat preview` on exchange files written here: what it prints,
// the drawing it writes and its exit codes.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program/exchange_file.h"
#include "program/program_block.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tools/dat_preview.h"

namespace tolmek::tools {
namespace {

using program::InstructionRecord;
using T = program::InstructionType;

// The exit codes expected in these tests are 0 for a finished dry run, 1 for a file that cannot be
// read or written, 2 for wrong arguments and 3 for a fault or a program that does not come to its
// end.
struct Ran {
  int code;
  std::string out, err;
};

// Runs the command inside the test process with string streams in place of the console. The
// arguments are taken by value because the two command words are put in front and argv needs
// writable characters.
Ran Preview(std::vector<std::string> args) {
  args.insert(args.begin(), {"dat", "preview"});
  // Filled after the insert, since the pointers lead into the strings of args and the insert may
  // move them.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const int code = RunDatPreview(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

using testing::Step;

class DatPreview : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<InstructionRecord>& steps) {
    auto block = std::make_unique<program::ProgramBlock>();
    block->InitHeader(6, "P");
    for (std::size_t r = 0; r < steps.size(); ++r) block->SetStep(static_cast<int>(r), steps[r]);
    block->setTotalLines(static_cast<int>(steps.size()));
    const std::string path = dir / name;
    // EXPECT, because a GoogleTest ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(program::WriteExchangeBytes(path, program::EncodeExchange(*block, program::kBlockFloats)));
    return path;
  }
  testing::TempDir dir;
};

TEST_F(DatPreview, PrintsTimeTurnsAndSegmentsAndWritesTheDrawing) {
  // X 50 mm at 50 % of the factory 100 mm/s (1 s), half a second's delay,
  // then 10 turns.
  const std::string dat = Write("coil.dat", {Step(T::Move, {50, 0, 0, 0, 50, 0, 0x8000}), Step(T::Delay, {0.5f}),
                                             Step(T::Wind, {10, 0.5f, 0, 100, 0, 0, 5}), Step(T::End)});
  // The same program without the winding, so its time can be worked out by hand: 50 mm at 50 mm/s
  // is 1 s, and the delay adds 0.5 s.
  const std::string timed = Write("timed.dat", {Step(T::Move, {50, 0, 0, 0, 50, 0, 0x8000}), Step(T::Delay, {0.5f}),
                                                Step(T::End)});
  EXPECT_NE(Preview({timed}).out.find("estimated cycle time: 1.50 s (0 min 01 s)\n"), std::string::npos);
  const std::string svg = dir / "coil.svg";
  const Ran r = Preview({dat, "--svg", svg});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("spindle turns: 10.00\n"), std::string::npos) << r.out;
  // Three steps run before End but two segments are counted: the delay moves nothing.
  EXPECT_NE(r.out.find("segments: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("end: the cycle ends at End\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("assumed: nothing\n"), std::string::npos) << r.out;
  // Opening is not checked. A missing drawing reads as empty text and fails the searches below.
  std::ifstream in(svg);
  std::stringstream drawing;
  drawing << in.rdbuf();
  EXPECT_NE(drawing.str().find("<svg"), std::string::npos);
  EXPECT_NE(drawing.str().find("coil: "), std::string::npos);  // the title names the file
}

TEST_F(DatPreview, StatesTheRepeatingCycleFromWhereTheFirstEnded) {
  // From X 0 to 50 and back to 20 at the factory 100 mm/s: 0.8 s; the cycle
  // after starts at X 20: 0.3 s and 0.3 s.
  const std::string dat = Write("two.dat", {Step(T::Move, {50, 0, 0, 0, 100, 0, 0x8000}),
                                            Step(T::Move, {20, 0, 0, 0, 100, 0, 0x8000}), Step(T::End)});
  const Ran r = Preview({dat});
  ASSERT_EQ(r.code, 0) << r.err;
  // The time in brackets drops the fraction instead of rounding, so 0.80 s reads as 0 min 00 s.
  EXPECT_NE(r.out.find("estimated cycle time: 0.80 s (0 min 00 s)\nrepeating cycle: 0.60 s (0 min 00 s), from where "
                       "the cycle before ended\n"),
            std::string::npos)
      << r.out;

  const std::string once = Write("once.dat", {Step(T::Delay, {0.5f})});  // no End: the machine stops after it
  EXPECT_NE(Preview({once}).out.find("repeating cycle: none: the machine does not go on from the first cycle\n"),
            std::string::npos);

  // var1 counts the cycles: from the second on, line 4 divides by zero.
  const std::string second = Write("second.dat", {Step(T::SetVariable, {1, 1, 0, 1}), Step(T::Jump, {1, 4, 1, 1, 2}),
                                                  Step(T::End), Step(T::SetVariable, {0, 0, 3, 0}), Step(T::End)});
  const Ran d = Preview({second});
  EXPECT_EQ(d.code, 3);
  EXPECT_NE(d.out.find("end: the cycle ends at End\n"), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("repeating cycle: fault at line 4: alarm "), std::string::npos) << d.out;
}

TEST_F(DatPreview, ListsTheAssumedSteps) {
  const std::string dat = Write("wait.dat", {Step(T::WaitInput, {5, -1, -1, -1, -1}), Step(T::Loop, {1, 2}),
                                             Step(T::End)});
  const Ran r = Preview({dat});
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("assumed:\n  line 1 WaitInput: its inputs are taken as present at once (2 times)\n"),
            std::string::npos)
      << r.out;
}

TEST_F(DatPreview, FaultIsShownInWordsWithExitThree) {
  const std::string dat = Write("bad.dat", {Step(T::Delay, {0.1f}), Step(T::Jump, {0, 40}), Step(T::End)});
  const Ran r = Preview({dat});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("end: fault at line 2: alarm 343 行號錯, warning 13; the machine stops here\n"),
            std::string::npos)
      << r.out;
}

TEST_F(DatPreview, EndlessProgramStopsWithExitThree) {
  const std::string dat = Write("loop.dat", {Step(T::Delay, {0.01f}), Step(T::Jump, {0, 1})});
  const Ran r = Preview({dat});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("loops without end"), std::string::npos) << r.out;
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps line ends as they are in the file, so the size compared below is the real
  // one. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A path point for every turn would make the drawing enormous. The limit of 32 KiB holds only if
// its size does not grow with the number of turns.
TEST_F(DatPreview, BillionTurnWrapEndsAtTheTimeBudgetWithASmallDrawing) {
  const std::string dat = Write("pin.dat", {Step(T::Move, {15, 5, 0, 0, 100, 0, 0xE000}),
                                            Step(T::WrapPin, {1e9f, 0.01f, 0, 50, 0, 1, 10, 5, 0}), Step(T::End)});
  const std::string svg = dir / "pin.svg";
  const Ran r = Preview({dat, "--svg", svg});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("end: no end within 24 h of machine time; the drawing shows the path up to there\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("segments: 2\n"), std::string::npos) << r.out;
  const std::string drawing = ReadAll(svg);
  EXPECT_LT(drawing.size(), 32u * 1024u);
  // An empty or missing drawing would pass the size check above, but not this one.
  EXPECT_NE(drawing.find(" turns</text>"), std::string::npos);
}

struct NonFiniteCase {
  const char* name;
  InstructionRecord step;
  // Expected twice in the output: as the reason for the end and in the list of faulty steps.
  const char* says;
};

class DatPreviewNonFinite : public DatPreview, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(DatPreviewNonFinite, NamesTheStepAndExitsThree) {
  const std::string dat = Write("nf.dat", {Step(T::Move, {20, 0, 0, 0, 100, 0, 0x8000}), GetParam().step, Step(T::End)});
  const std::string svg = dir / "nf.svg";
  const Ran r = Preview({dat, "--svg", svg});
  EXPECT_EQ(r.code, 3);
  const std::string says = GetParam().says;
  EXPECT_NE(r.out.find("end: fault at " + says + "; the dry run cannot go past it\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("faulty:\n  " + says + "\n"), std::string::npos) << r.out;
  // The line end in the search matters: the message itself contains "(inf)", while a figure
  // printed as inf would end its line.
  EXPECT_EQ(r.out.find("inf\n"), std::string::npos) << r.out;  // no turns or times of inf
  const std::string drawing = ReadAll(svg);
  EXPECT_NE(drawing.find("<polyline"), std::string::npos);  // the move before it is drawn
  // The file is called nf so that its name brings neither of the searched words into the drawing.
  EXPECT_EQ(drawing.find("nan"), std::string::npos);
  EXPECT_EQ(drawing.find("inf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DatPreviewNonFinite,
    ::testing::Values(NonFiniteCase{"MoveToNaN",
                                    Step(T::Move, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 100, 0, 0x8000}),
                                    "line 2 Move: parameter 1 is no finite number (nan)"},
                      NonFiniteCase{"WindOfInfiniteTurns",
                                    Step(T::Wind, {std::numeric_limits<float>::infinity(), 0.5f, 0, 100, 0, 0, 5}),
                                    "line 2 Wind: parameter 1 is no finite number (inf)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatPreview, FourAxesLeaveTheExtensionAxesOut) {
  // MoveAB does nothing on a four-axis machine: only the delay counts.
  const std::string dat = Write("ab.dat", {Step(T::MoveAB, {100, 100, 1, 0, 0xC00}), Step(T::Delay, {0.5f}),
                                           Step(T::End)});
  const Ran four = Preview({dat, "--axes", "4"});
  // Without --axes the extension axes take part, so MoveAB adds its own time and the total is no
  // longer 0.5 s.
  const Ran six = Preview({dat});
  ASSERT_EQ(four.code, 0);
  EXPECT_NE(four.out.find("estimated cycle time: 0.5"), std::string::npos) << four.out;
  EXPECT_EQ(six.out.find("estimated cycle time: 0.5"), std::string::npos) << six.out;
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

class DatPreviewUsage : public DatPreview, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(DatPreviewUsage, NamesTheProblem) {
  const Ran r = Preview(GetParam().args);
  // Wrong arguments are reported on the error stream alone, and nothing of a report may have been
  // printed by then.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// None of the files named here is written by the test. The argument error therefore has to be
// found before the file is opened, which would give exit code 1 instead of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatPreviewUsage,
    ::testing::Values(UsageCase{"NoFile", {}, "FILE is required"},
                      UsageCase{"BadAxes", {"a.dat", "--axes", "7"}, "--axes: must be 4, 5 or 6, not \"7\""},
                      UsageCase{"AxesWithoutValue", {"a.dat", "--axes"}, "--axes: 1 required"},
                      UsageCase{"SvgWithoutValue", {"a.dat", "--svg"}, "--svg: 1 required"},
                      UsageCase{"UnknownOption", {"a.dat", "--fast"}, "not expected: --fast"},
                      UsageCase{"TwoFiles", {"a.dat", "b.dat"}, "not expected: b.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatPreview, UnreadableFileAndUnwritableDrawingAreRefused) {
  const Ran missing = Preview({dir / "none.dat"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find(program::kMsgCannotOpen), std::string::npos);
  // A lone End is a complete program, so the second run can fail only at the drawing, whose folder
  // does not exist and is not created.
  const std::string dat = Write("ok.dat", {Step(T::End)});
  const Ran unwritable = Preview({dat, "--svg", dir / "no/such/folder/x.svg"});
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace tolmek::tools
