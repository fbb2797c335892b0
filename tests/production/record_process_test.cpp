// The operator program in processes of its own, as a shop runs it: two
// windows on one record and one controller leave one row per cycle, and a
// window under a file size limit goes on running the machine and says that
// the disk is full.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/production/operator_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace tolmek::production {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::CommittedCycle;
using testing::OperatorProcess;

class RecordProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.valid());
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(sim_.Start(tolmek::testing::FastDemoArgs(dir_.path())))
        << sim_.problem();
  }
  // The committed cycles once there are at least n, within a minute.
  std::vector<CommittedCycle> WaitForCycles(std::size_t n, std::vector<OperatorProcess*> children) {
    std::vector<CommittedCycle> committed;
    const auto deadline = Clock::now() + 60s;
    while (committed.size() < n && Clock::now() < deadline) {
      for (OperatorProcess* child : children) child->ReadFor(50ms);  // their output must not fill its pipe
      committed = testing::CommittedCycles(record_);
    }
    return committed;
  }

  tolmek::testing::TempDir dir_;
  tolmek::testing::SimProcess sim_;
  std::string record_ = dir_ / "data/tolmek/production.sqlite";
};

TEST_F(RecordProcessTest, TwoWindowsOnOneRecordLeaveOneRowPerCycle) {
  OperatorProcess first, second;
  ASSERT_TRUE(first.Start(sim_.address()));
  ASSERT_TRUE(second.Start(sim_.address()));
  ASSERT_TRUE(testing::ResetAndStart(sim_.address()));
  const std::vector<CommittedCycle> cycles = WaitForCycles(8, {&first, &second});
  ASSERT_GE(cycles.size(), 8u) << "the run made too few cycles";
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(second.Running());

  // Every count once, each the one before it and the cycle's pieces.
  for (std::size_t i = 1; i < cycles.size(); ++i) {
    EXPECT_EQ(cycles[i].count, cycles[i - 1].count + cycles[i].pieces) << "row " << i;
    EXPECT_GT(cycles[i].pieces, 0) << "row " << i;
  }
  // One of the two says in its status line that it does not record.
  const std::string taken = "status 另一個程序正在記錄到此生產記錄文件";
  const bool firstSays = first.said().find(taken) != std::string::npos;
  const bool secondSays = second.said().find(taken) != std::string::npos;
  EXPECT_NE(firstSays, secondSays) << "first:\n" << first.said() << "second:\n" << second.said();
}

// ulimit -f 64: the record's writes past 64 KiB fail (the window ignores
// SIGXFSZ, which would end it), the status line says the disk is full, and
// the window goes on following the machine.
TEST_F(RecordProcessTest, WindowUnderAFileSizeLimitRunsTheMachineAndStaysUp) {
  OperatorProcess window;
  {
    // The window alone runs under the limit: it inherits it from the start.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool started = window.Start(sim_.address());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_TRUE(started);
  }
  ASSERT_TRUE(testing::ResetAndStart(sim_.address()));
  ASSERT_TRUE(window.WaitForLine("status 磁盤已滿", 60s)) << window.said();
  const long countWhenFull = window.LastCount();
  const auto deadline = Clock::now() + 30s;
  while (window.LastCount() < countWhenFull + 3 && Clock::now() < deadline) window.ReadFor(100ms);
  EXPECT_GE(window.LastCount(), countWhenFull + 3) << window.said();
  EXPECT_TRUE(window.Running());
  struct stat info {};
  for (const char* suffix : {"", "-wal"}) {
    if (::stat((record_ + suffix).c_str(), &info) == 0) EXPECT_LE(info.st_size, 64 * 1024) << suffix;
  }
}

}  // namespace
}  // namespace tolmek::production
