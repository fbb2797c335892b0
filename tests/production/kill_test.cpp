// A killed operator program leaves a sound record: the main window runs in
// a process of its own, linked to tolmek-sim running the demo, and is ended
// with SIGKILL while it records; the file then passes the integrity check
// and holds every row that was committed before the kill.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "sqlite/database.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace tolmek::production {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The operator program child: started with its output on a pipe, killed
// (and reaped) when the object goes if the test did not end it.
class OperatorChild {
 public:
  ~OperatorChild() {
    if (pid_ > 0) Kill();
    if (out_ >= 0) ::close(out_);
  }
  bool Start(const std::string& address) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string program = TOLMEK_OPERATOR_CHILD;
    std::string where = address;
    char* argv[] = {program.data(), where.data(), nullptr};
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    if (spawned != 0) {
      pid_ = -1;
      return false;
    }
    // Ready once it says it linked, within 10 s.
    std::string said;
    const auto deadline = Clock::now() + 10s;
    while (said.find("linked\n") == std::string::npos && Clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[64];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      said.append(buffer, static_cast<std::size_t>(n));
    }
    return said.find("linked\n") != std::string::npos;
  }
  // SIGKILL and the end; the signal that ended it, or -1.
  int Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

struct CommittedCycle {
  std::int64_t id;
  std::string endedAt;
  std::int64_t count;
  bool operator==(const CommittedCycle&) const = default;
};

// The cycle rows committed in the file now, read as another program would.
std::vector<CommittedCycle> CommittedCycles(const std::string& path) {
  std::vector<CommittedCycle> rows;
  sqlite::Database db;
  if (!db.Open(path, sqlite::kOpenReadOnly).ok()) return rows;
  db.SetBusyTimeout(1000);
  sqlite::Statement select;
  if (!db.Prepare("SELECT id, ended_at, count FROM cycles ORDER BY id", select).ok()) return rows;
  while (select.Step().row()) {
    rows.push_back({select.ColumnInt64(0), std::string(select.ColumnText(1)), select.ColumnInt64(2)});
  }
  return rows;
}

TEST(RecordKillTest, KilledOperatorProgramLeavesASoundFileWithEveryCommittedRow) {
  tolmek::testing::TempDir dir;
  ASSERT_TRUE(dir.valid());
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string record = dir / "data/tolmek/production.sqlite";

  tolmek::testing::SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin", "--control", dir / "control",
                         "--speed", "20", "--seed", "1"}))
      << sim.problem();
  OperatorChild child;
  ASSERT_TRUE(child.Start(sim.address()));

  // Reset and start the demo from a link of the test's own.
  link::WireClientLibrary library;
  link::ControllerLink commands(library);
  ASSERT_EQ(commands.OpenEthernet(sim.address().c_str()), link::kOk);
  ASSERT_EQ(commands.PostCommand(contract::kCmdReset), link::kOk);
  std::uint16_t state = 0;
  for (int i = 0; i < 200 && (state & 0xFF) != contract::kStateIdle; ++i) {
    std::this_thread::sleep_for(20ms);
    commands.ReadRegister(contract::kRegSystemState, state);
  }
  ASSERT_EQ(state & 0xFF, contract::kStateIdle);
  ASSERT_EQ(commands.PostCommand(contract::kCmdStart), link::kOk);

  // Kill it in the middle of the run, right after seeing what it committed.
  std::vector<CommittedCycle> committed;
  const auto deadline = Clock::now() + 60s;
  while (committed.size() < 6 && Clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    committed = CommittedCycles(record);
  }
  ASSERT_GE(committed.size(), 6u) << "the run made too few cycles";
  EXPECT_EQ(child.Kill(), SIGKILL);

  sqlite::Database db;
  ASSERT_TRUE(db.Open(record, sqlite::kOpenReadWrite).ok());
  const sqlite::Status integrity = db.CheckIntegrity();
  EXPECT_TRUE(integrity.ok()) << integrity.message;
  const std::vector<CommittedCycle> after = CommittedCycles(record);
  ASSERT_GE(after.size(), committed.size());
  EXPECT_EQ(std::vector<CommittedCycle>(after.begin(), after.begin() + static_cast<long>(committed.size())), committed);
}

}  // namespace
}  // namespace tolmek::production
