#include "tests/production/operator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "sqlite/database.h"

extern char** environ;

namespace tolmek::testing {

using Clock = std::chrono::steady_clock;

OperatorProcess::~OperatorProcess() {
  if (pid_ > 0) Kill();
  if (out_ >= 0) ::close(out_);
}

bool OperatorProcess::Start(const std::string& address) {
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
  return WaitForLine("linked", std::chrono::seconds(10));
}

bool OperatorProcess::ReadSome(int waitMs) {
  pollfd p{out_, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return true;
  char buffer[512];
  const ssize_t n = ::read(out_, buffer, sizeof buffer);
  if (n <= 0) return false;
  said_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool OperatorProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout, std::string* rest) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Whole lines only; the last one may still be coming.
    for (std::size_t end = said_.find('\n', scanned_); end != std::string::npos; end = said_.find('\n', scanned_)) {
      const std::string line = said_.substr(scanned_, end - scanned_);
      scanned_ = end + 1;
      if (line.rfind(prefix, 0) == 0) {
        if (rest != nullptr) *rest = line.substr(prefix.size());
        return true;
      }
    }
    if (Clock::now() >= deadline || out_ < 0 || !ReadSome(100)) return false;
  }
}

void OperatorProcess::ReadFor(std::chrono::milliseconds time) {
  const auto deadline = Clock::now() + time;
  while (Clock::now() < deadline && out_ >= 0 && ReadSome(50)) {
  }
}

long OperatorProcess::LastCount() const {
  const std::size_t at = said_.rfind("count ");
  if (at == std::string::npos || (at > 0 && said_[at - 1] != '\n')) return -1;
  return std::strtol(said_.c_str() + at + 6, nullptr, 10);
}

bool OperatorProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;  // ended and reaped
  return false;
}

int OperatorProcess::Kill() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGKILL);
  int status = 0;
  const pid_t ended = ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

bool ResetAndStart(const std::string& address) {
  link::WireClientLibrary library;
  link::ControllerLink commands(library);
  if (commands.OpenEthernet(address.c_str()) != link::kOk) return false;
  if (commands.PostCommand(contract::kCmdReset) != link::kOk) return false;
  std::uint16_t state = 0;
  for (int i = 0; i < 200 && (state & 0xFF) != contract::kStateIdle; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    commands.ReadRegister(contract::kRegSystemState, state);
  }
  return (state & 0xFF) == contract::kStateIdle && commands.PostCommand(contract::kCmdStart) == link::kOk;
}

std::vector<CommittedCycle> CommittedCycles(const std::string& path) {
  std::vector<CommittedCycle> rows;
  sqlite::Database db;
  if (!db.Open(path, sqlite::kOpenReadOnly).ok()) return rows;
  db.SetBusyTimeout(1000);
  sqlite::Statement select;
  if (!db.Prepare("SELECT id, ended_at, count, pieces, seen_singly FROM cycles ORDER BY id", select).ok()) return rows;
  while (select.Step().row()) {
    rows.push_back({select.ColumnInt64(0), std::string(select.ColumnText(1)), select.ColumnInt64(2),
                    select.ColumnInt64(3), select.ColumnInt64(4) != 0});
  }
  return rows;
}

}  // namespace tolmek::testing
