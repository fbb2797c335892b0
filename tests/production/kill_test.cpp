// A killed operator program leaves a sound record: the main window runs in
// a process of its own, linked to tolmek-sim running the demo, and is ended
// with SIGKILL while it records; the file then passes the integrity check
// and holds every row that was committed before the kill.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sqlite/database.h"
#include "tests/production/operator_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace tolmek::production {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(RecordKillTest, KilledOperatorProgramLeavesASoundFileWithEveryCommittedRow) {
  tolmek::testing::TempDir dir;
  ASSERT_TRUE(dir.valid());
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string record = dir / "data/tolmek/production.sqlite";

  tolmek::testing::SimProcess sim;
  ASSERT_TRUE(sim.Start(tolmek::testing::FastDemoArgs(dir.path())))
      << sim.problem();
  tolmek::testing::OperatorProcess child;
  ASSERT_TRUE(child.Start(sim.address()));

  ASSERT_TRUE(tolmek::testing::ResetAndStart(sim.address()));

  // Kill it in the middle of the run, right after seeing what it committed.
  std::vector<tolmek::testing::CommittedCycle> committed;
  const auto deadline = Clock::now() + 60s;
  while (committed.size() < 6 && Clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    committed = tolmek::testing::CommittedCycles(record);
  }
  ASSERT_GE(committed.size(), 6u) << "the run made too few cycles";
  EXPECT_EQ(child.Kill(), SIGKILL);

  sqlite::Database db;
  ASSERT_TRUE(db.Open(record, sqlite::kOpenReadWrite).ok());
  const sqlite::Status integrity = db.CheckIntegrity();
  EXPECT_TRUE(integrity.ok()) << integrity.message;
  const std::vector<tolmek::testing::CommittedCycle> after = tolmek::testing::CommittedCycles(record);
  ASSERT_GE(after.size(), committed.size());
  EXPECT_EQ(std::vector<tolmek::testing::CommittedCycle>(after.begin(), after.begin() + static_cast<long>(committed.size())), committed);
}

}  // namespace
}  // namespace tolmek::production
