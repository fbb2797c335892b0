// End to end: tolmek-sim as a process runs the winding demo at slow speeds,
// cycle after cycle; the preview of the same program, at the same
// parameters and from where the axes stand, states the repeating cycle
// within 5 % of what registers 33 and 34 show after the second cycle, where
// the first cycle's estimate from the start position does not come close.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "preview/dry_run.h"
#include "program/program_block.h"
#include "tests/preview/slow_parameters.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace tolmek::preview {
namespace {

namespace c = contract;
using Clock = std::chrono::steady_clock;
using tolmek::testing::SimProcess;

constexpr int kAxes = 6;

class RepeatingCycleEndToEnd : public ::testing::Test {
 protected:
  bool Start(SimProcess& sim, const std::vector<std::string>& more) {
    std::vector<std::string> args{"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin", "--axes", "6"};
    args.insert(args.end(), more.begin(), more.end());
    if (!sim.Start(args)) {
      ADD_FAILURE() << sim.problem();
      return false;
    }
    return link.OpenEthernet(sim.address().c_str()) == link::kOk;
  }
  // Registers 20 to 40 in one read: the current file, the state, the
  // cycle's time and the production count as one moment saw them.
  bool Snapshot(std::uint16_t* words) { return link.GetRegisters(c::kRegCurrentFile, 21, words) == link::kOk; }
  static std::uint16_t At(const std::uint16_t* words, int reg) { return words[reg - c::kRegCurrentFile]; }
  static std::uint32_t Production(const std::uint16_t* words) {
    return At(words, c::kRegProduction) | (static_cast<std::uint32_t>(At(words, c::kRegProduction + 1)) << 16);
  }

  testing::TempDir dir;
  link::WireClientLibrary library;
  link::ControllerLink link{library};
  params::ParameterBlock parameters = testing::SlowDemoParameters(kAxes);
};

TEST_F(RepeatingCycleEndToEnd, PreviewStatesTheDemosSecondCycleWithinFivePercent) {
  // A first start makes the demo flash; the slow parameters go into it, and
  // the controller takes them at its next start.
  {
    SimProcess first;
    ASSERT_TRUE(Start(first, {}));
    ASSERT_EQ(link.FlashWriteFloats(c::kBlockParameters, params::kBlockFloats, parameters.data()), link::kOk);
    link.Close();
    ASSERT_EQ(first.Stop(SIGTERM), 0);
  }
  SimProcess sim;
  ASSERT_TRUE(Start(sim, {"--speed", "100"}));

  std::uint16_t words[21] = {};
  ASSERT_TRUE(Snapshot(words));
  const int fileId = At(words, c::kRegCurrentFile);
  ASSERT_EQ(fileId, 1);  // the winding demo
  auto block = std::make_unique<program::ProgramBlock>();
  std::uint32_t count = 0;
  ASSERT_EQ(link.FlashReadFloats(1, c::kProgramBlockFloats, block->floats.data(), &count), link::kOk);

  ASSERT_EQ(link.PostCommand(c::kCmdReset), link::kOk);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while ((At(words, c::kRegSystemState) & 0xFF) != c::kStateIdle && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Snapshot(words));
  }
  ASSERT_EQ(At(words, c::kRegSystemState) & 0xFF, c::kStateIdle);

  DryRunOptions options;
  options.settings = SettingsFor(parameters, kAxes);
  for (int a = 0; a < kAxes; ++a) {
    ASSERT_EQ(link.ReadAxisPosition(a, options.start[static_cast<std::size_t>(a)]), link::kOk);
  }
  const DryRunResult estimate = DryRun(StepsOf(*block), options);
  ASSERT_EQ(estimate.end, DryRunEnd::kCycleEnd);
  ASSERT_TRUE(estimate.repeat.has_value());
  ASSERT_EQ(estimate.repeat->end, DryRunEnd::kCycleEnd);

  // Run until the second cycle has ended; the cycle time is read in the
  // same snapshot that first shows two pieces, long before a third ends.
  ASSERT_EQ(link.PostCommand(c::kCmdStart), link::kOk);
  while (Production(words) < 2 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(Snapshot(words));
  }
  ASSERT_EQ(Production(words), 2u) << "no second cycle ended in time";
  const double reported = At(words, c::kRegCycleMinutes) * 60.0 + At(words, c::kRegCycleSeconds);
  ASSERT_GE(reported, 20.0);

  const double repeating = static_cast<double>(estimate.repeat->ms) / 1000.0;
  EXPECT_LE(std::fabs(repeating - reported), 0.05 * reported)
      << "repeating cycle " << repeating << " s, the controller reports " << reported << " s";
  const double firstCycle = static_cast<double>(estimate.cycleMs) / 1000.0;
  EXPECT_GT(std::fabs(firstCycle - reported), 0.05 * reported)
      << "the first cycle " << firstCycle << " s, from the start position, is not the one that repeats";
  link.Close();
}

}  // namespace
}  // namespace tolmek::preview
