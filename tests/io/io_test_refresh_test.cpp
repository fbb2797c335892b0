// The IO test screen's pages, refresh order and runs, and the output switch
// of a lamp click, against the in-process controller.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "io/io_name_table.h"
#include "io/io_test.h"
#include "tests/support/passive_link.h"
#include "tests/support/case_name.h"

namespace tolmek::io {
namespace {

using testing::LinkedController;
using Read = std::pair<char, std::uint32_t>;  // 'i' input or 'o' output, first bit

// Turns the recorded bit reads into short pairs in call order, with the bit base taken off: 20046
// becomes output 46. Each read asks for 8 bits even when its run is shorter, which is checked here
// for every test that uses the list.
std::vector<Read> BitReads(const LinkedController& lc) {
  std::vector<Read> out;
  for (const auto& call : lc.CallsOf(sim::CallKind::GetBits)) {
    EXPECT_EQ(call.count, 8u);
    if (call.start >= 20000) out.emplace_back('o', call.start - 20000);
    else out.emplace_back('i', call.start - 10000);
  }
  return out;
}

// Multisets keep duplicates, so an input listed twice on a page or on two pages counts 2 and
// fails.
TEST(IoTestPages, EveryNamedInputIsOnExactlyOnePage) {
  std::multiset<int> inputs;
  for (const auto& page : IoTestPages()) {
    std::vector<int> grouped;
    for (const auto& group : page.groups) grouped.insert(grouped.end(), group.inputs.begin(), group.inputs.end());
    // The groups hold the same inputs as the refresh order.
    EXPECT_EQ(std::multiset<int>(grouped.begin(), grouped.end()),
              std::multiset<int>(page.inputOrder.begin(), page.inputOrder.end()))
        << page.tab;
    inputs.insert(page.inputOrder.begin(), page.inputOrder.end());
  }
  // Inputs 24 to 31 have no name slot and must be on no page; the others must appear once.
  for (int n = 0; n < 112; ++n) EXPECT_EQ(inputs.count(n), InputSlot(n) >= 0 ? 1u : 0u) << n;
}

// Sets drop duplicates, so this checks which outputs appear at all, not how often they do.
TEST(IoTestPages, OutputsOnNoPage) {
  std::set<int> outputs;
  for (const auto& page : IoTestPages()) {
    std::vector<int> grouped;
    for (const auto& group : page.groups) grouped.insert(grouped.end(), group.outputs.begin(), group.outputs.end());
    EXPECT_EQ(std::set<int>(grouped.begin(), grouped.end()),
              std::set<int>(page.outputOrder.begin(), page.outputOrder.end()))
        << page.tab;
    outputs.insert(page.outputOrder.begin(), page.outputOrder.end());
  }
  for (int n = 0; n < 112; ++n) {
    // Outputs 8 to 31 have no name slot. Outputs 72 to 79 and 88 to 95 do have one, but no page
    // shows them.
    const bool onNoPage = (n >= 8 && n < 32) || (n >= 72 && n <= 79) || (n >= 88 && n <= 95);
    EXPECT_EQ(outputs.count(n), onNoPage ? 0u : 1u) << n;
  }
}

// An order of bit numbers and the runs expected from it, each as first number and count.
struct RunCase {
  const char* name;
  std::vector<int> order;
  std::vector<std::pair<int, int>> runs;
};

class RunsTest : public ::testing::TestWithParam<RunCase> {};

// A run goes on while the next number is one higher, and is cut at 8 because one read fetches 8
// bits.
TEST_P(RunsTest, ConsecutiveNumbersUpToEight) {
  std::vector<std::pair<int, int>> got;
  for (const BitRun& r : Runs(GetParam().order)) got.emplace_back(r.first, r.count);
  EXPECT_EQ(got, GetParam().runs);
}

// In page three's inputs, 0 to 23 has no gap but splits into three runs of 8, and 62 to 79 gives
// 8, 8 and 2. Descending numbers do not join, so 5, 4 makes two runs, and an empty order makes
// none.
INSTANTIATE_TEST_SUITE_P(
    Orders, RunsTest,
    ::testing::Values(RunCase{"PageOneOutputs", IoTestPages()[0].outputOrder, {{32, 8}, {40, 6}, {52, 7}, {66, 4}}},
                      RunCase{"PageOneInputs", IoTestPages()[0].inputOrder, {{32, 8}, {40, 7}, {51, 3}, {60, 2}}},
                      RunCase{"PageThreeInputs",
                              IoTestPages()[2].inputOrder,
                              {{0, 8}, {8, 8}, {16, 8}, {58, 2}, {62, 8}, {70, 8}, {78, 2}}},
                      RunCase{"Gaps", {1, 3, 4, 5, 9}, {{1, 1}, {3, 3}, {9, 1}}},
                      RunCase{"Descending", {5, 4}, {{5, 1}, {4, 1}}}, RunCase{"Empty", {}, {}}),
    testing::CaseName{});

// One tick reads all four pages, whichever is on view, and returns the number of reads: 8 + 8 + 9
// + 4 = 29.
TEST(IoTestRefresh, PagesInTurnInputsThenOutputsInRuns) {
  LinkedController lc;
  IoTestRefresh refresh;
  const int reads = refresh.Tick(lc.link);
  const std::vector<Read> expected = {
      // page 1
      {'i', 32}, {'i', 40}, {'i', 51}, {'i', 60}, {'o', 32}, {'o', 40}, {'o', 52}, {'o', 66},
      // page 2
      {'i', 47}, {'i', 54}, {'i', 80}, {'i', 88}, {'o', 46}, {'o', 59}, {'o', 70}, {'o', 80},
      // page 3
      {'i', 0}, {'i', 8}, {'i', 16}, {'i', 58}, {'i', 62}, {'i', 70}, {'i', 78}, {'o', 0}, {'o', 61},
      // page 4
      {'i', 96}, {'i', 104}, {'o', 96}, {'o', 104}};
  EXPECT_EQ(BitReads(lc), expected);
  EXPECT_EQ(reads, static_cast<int>(expected.size()));
}

TEST(IoTestRefresh, LampsShowTheBits) {
  LinkedController lc;
  IoTestRefresh refresh;
  // Before the first tick a lamp is Unread, which is kept apart from Off.
  EXPECT_EQ(refresh.input(33), Lamp::Unread);
  lc.controller.SetBit(10000 + 33, true);
  lc.controller.SetBit(10000 + 111, true);
  lc.controller.SetBit(20000 + 45, true);
  lc.controller.SetBit(20000 + 46, true);  // page 2's, read in its own run
  lc.controller.SetBit(20000 + 7, true);
  refresh.Tick(lc.link);
  for (int n = 0; n < 112; ++n) {
    // Inputs without a slot are in no run, so their lamps stay Unread after the tick.
    if (InputSlot(n) < 0) {
      EXPECT_EQ(refresh.input(n), Lamp::Unread) << n;
      continue;
    }
    EXPECT_EQ(refresh.input(n), n == 33 || n == 111 ? Lamp::On : Lamp::Off) << n;
  }
  EXPECT_EQ(refresh.output(45), Lamp::On);
  EXPECT_EQ(refresh.output(46), Lamp::On);
  EXPECT_EQ(refresh.output(44), Lamp::Off);
  EXPECT_EQ(refresh.output(7), Lamp::On);
  // The read that starts at output 70 fetches bits 70 to 77, yet 72 stays Unread: bits beyond the
  // run's own numbers are dropped.
  EXPECT_EQ(refresh.output(72), Lamp::Unread);  // on no page
  lc.controller.SetBit(10000 + 33, false);
  refresh.Tick(lc.link);
  EXPECT_EQ(refresh.input(33), Lamp::Off);
}

TEST(IoTestRefresh, FailedReadLeavesTheRestOfItsPageOnly) {
  LinkedController lc;
  IoTestRefresh refresh;
  // The first tick turns the lamps Off, so a lamp that keeps its look can be told from one never
  // read.
  refresh.Tick(lc.link);
  for (int n : {41, 45, 51, 32, 48, 0, 96}) lc.controller.SetBit(10000 + n, true);
  for (int n : {32, 46, 0, 96}) lc.controller.SetBit(20000 + n, true);
  // Drops the first tick's calls, so that the list checked below starts with the failing tick.
  lc.controller.ClearCalls();
  lc.Fail(sim::CallKind::GetBits, 10040);  // page 1's run from input 40
  refresh.Tick(lc.link);
  EXPECT_EQ(refresh.input(32), Lamp::On);   // read before the failure
  EXPECT_EQ(refresh.input(41), Lamp::Off);  // the rest of page 1 keeps its look
  EXPECT_EQ(refresh.input(51), Lamp::Off);
  EXPECT_EQ(refresh.output(32), Lamp::Off);
  EXPECT_EQ(refresh.input(48), Lamp::On);   // pages 2 to 4 refresh
  EXPECT_EQ(refresh.input(0), Lamp::On);
  EXPECT_EQ(refresh.input(96), Lamp::On);
  EXPECT_EQ(refresh.output(46), Lamp::On);
  EXPECT_EQ(refresh.output(96), Lamp::On);
  // Page 1 made two reads: input runs 32 and 40, no more.
  const auto reads = BitReads(lc);
  // The failed read is recorded too. It is followed at once by input 47, the first of page 2, so
  // the rest of page 1 was skipped, its outputs included.
  ASSERT_GE(reads.size(), 3u);
  EXPECT_EQ(reads[0], Read('i', 32));
  EXPECT_EQ(reads[1], Read('i', 40));
  EXPECT_EQ(reads[2], Read('i', 47));
  // The next tick reads page 1 whole again.
  refresh.Tick(lc.link);
  EXPECT_EQ(refresh.input(41), Lamp::On);
  EXPECT_EQ(refresh.output(32), Lamp::On);
}

// The run from 32 has already been taken when the run from 40 fails, so 33 is new while 53 and 66,
// in later runs, keep the old look.
TEST(IoTestRefresh, FailedOutputReadKeepsTheRestOfThePagesOutputs) {
  LinkedController lc;
  IoTestRefresh refresh;
  refresh.Tick(lc.link);
  for (int n : {33, 53, 66}) lc.controller.SetBit(20000 + n, true);
  lc.Fail(sim::CallKind::GetBits, 20040);
  refresh.Tick(lc.link);
  EXPECT_EQ(refresh.output(33), Lamp::On);
  EXPECT_EQ(refresh.output(53), Lamp::Off);
  EXPECT_EQ(refresh.output(66), Lamp::Off);
}

// A click reads the output and writes the opposite, so two clicks return it to where it was. These
// calls take the plain output number, 33, while the bit is kept at 20033.
TEST(ToggleOutput, ClickSwitchesTheOutput) {
  LinkedController lc;
  ToggleOutput(lc.link, 33);
  EXPECT_TRUE(lc.controller.Bit(20000 + 33));
  ToggleOutput(lc.link, 33);
  EXPECT_FALSE(lc.controller.Bit(20000 + 33));
  const auto gets = lc.CallsOf(sim::CallKind::GetOutput);
  const auto sets = lc.CallsOf(sim::CallKind::SetOutput);
  ASSERT_EQ(gets.size(), 2u);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].start, 33u);
}

// The refusal comes before any traffic, so not even a read is recorded. Outputs 96 to 111 are on
// page 4 but cannot be switched; 72 and 90 are on no page, 8 has no name slot, and 200 and -1 are
// out of range.
TEST(ToggleOutput, ProtectedAndUnknownOutputsDoNotSwitch) {
  LinkedController lc;
  for (int n : {96, 103, 111, 72, 90, 8, 200, -1}) ToggleOutput(lc.link, n);
  EXPECT_TRUE(lc.controller.Calls().empty());
  EXPECT_FALSE(IsSwitchableOutput(96));
  EXPECT_TRUE(IsSwitchableOutput(0));
  EXPECT_TRUE(IsSwitchableOutput(87));
}

// Without the present state there is no opposite to write, so a failed read must end the click.
TEST(ToggleOutput, FailedReadWritesNothing) {
  LinkedController lc;
  lc.Fail(sim::CallKind::GetOutput);
  ToggleOutput(lc.link, 40);
  EXPECT_TRUE(lc.CallsOf(sim::CallKind::SetOutput).empty());
  EXPECT_FALSE(lc.controller.Bit(20000 + 40));
}

}  // namespace
}  // namespace tolmek::io
