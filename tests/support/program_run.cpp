/*
 * Starts a program with fork and execv, three pipes standing in for its standard streams, and
 * gathers what it prints. The parent writes the input and closes that pipe so the child sees its
 * end, then polls both output pipes until they close or the time is up. After that it reaps the
 * child and turns its status into the result.
 */
#include "tests/support/program_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace tolmek::testing {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kProcessWait = std::chrono::seconds(10);
}  // namespace

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                      const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> words = args;
  words.insert(words.begin(), path);
  std::vector<char*> argv;
  for (auto& a : words) argv.push_back(a.data());
  argv.push_back(nullptr);
  int in[2], out[2], err[2];
  ProgramRun run;
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The copies made by dup2 stay open. A leftover in[1] here would keep the child's own standard
    // input from reaching its end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (!input.empty()) {
    [[maybe_unused]] const ssize_t n = ::write(in[1], input.data(), input.size());
  }
  ::close(in[1]);
  const auto deadline = Clock::now() + kProcessWait;
  bool outOpen = true, errOpen = true;
  while ((outOpen || errOpen) && Clock::now() < deadline) {
    // poll skips an entry whose descriptor is -1 and clears its revents, so a stream that has
    // ended is not read again.
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0) continue;
    char buf[4096];
    if (fds[0].revents) {
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n > 0) run.out.append(buf, static_cast<std::size_t>(n)); else outOpen = false;
    }
    if (fds[1].revents) {
      const ssize_t n = ::read(err[0], buf, sizeof buf);
      if (n > 0) run.err.append(buf, static_cast<std::size_t>(n)); else errOpen = false;
    }
  }
  if (outOpen || errOpen) ::kill(pid, SIGKILL);  // over its time: fails below
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  ::close(err[0]);
  // A child ended by a signal gives -1; a failed execv shows up as 127.
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tolmek::testing
