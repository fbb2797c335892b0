/*
 * Spawns one program at a time and gathers what it prints in output_, which only grows. The pipe
 * is read only inside the wait and read calls: ReadSome moves bytes over, while WaitForOutput and
 * WaitForLine each search from a mark of their own, so neither hides text from the other. A pid_
 * above 0 stands for a child not yet reaped; Running, End and Stop set it back to -1, and until
 * then Spawn refuses another program.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace tolmek::testing {

using Clock = std::chrono::steady_clock;

ChildProcess::~ChildProcess() {
  if (pid_ > 0) End(SIGKILL);
  if (out_ >= 0) ::close(out_);
}

bool ChildProcess::Spawn(const std::vector<std::string>& args, Output output) {
  if (pid_ > 0 || args.empty()) return false;
  int fds[2] = {-1, -1};
  if (output == Output::kPipe && ::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output == Output::kPipe) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // posix_spawn takes pointers to writable characters, so argv points into this copy, which has to
  // outlive the call.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // As long as the parent held the write end, read would never report the end of the output, even
  // with the child gone.
  if (fds[1] >= 0) ::close(fds[1]);
  if (out_ >= 0) ::close(out_);
  out_ = fds[0];
  if (spawned != 0) {
    pid_ = -1;
    return false;
  }
  return true;
}

bool ChildProcess::ReadSome(int waitMs) {
  pollfd p{out_, POLLIN, 0};
  // A timeout or an interrupted poll is not the end of the output; the callers go on until their
  // own deadline.
  if (::poll(&p, 1, waitMs) <= 0) return true;
  char buffer[512];
  const ssize_t n = ::read(out_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (output_.find(text, found_) == std::string::npos && Clock::now() < deadline) {
    if (out_ < 0 || !ReadSome(100)) return false;
  }
  const std::size_t at = output_.find(text, found_);
  if (at == std::string::npos) return false;
  // The next search starts behind this match, so waiting twice for one text needs it printed
  // twice.
  found_ = at + text.size();
  return true;
}

bool ChildProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout, std::string* rest) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Whole lines only; the last one may still be coming.
    for (std::size_t end = output_.find('\n', scanned_); end != std::string::npos;
         end = output_.find('\n', scanned_)) {
      const std::string line = output_.substr(scanned_, end - scanned_);
      // Lines that do not match are passed over for good; a later call does not see them.
      scanned_ = end + 1;
      if (line.rfind(prefix, 0) == 0) {
        if (rest != nullptr) *rest = line.substr(prefix.size());
        return true;
      }
    }
    if (Clock::now() >= deadline || out_ < 0 || !ReadSome(100)) return false;
  }
}

void ChildProcess::ReadFor(std::chrono::milliseconds time) {
  const auto deadline = Clock::now() + time;
  while (Clock::now() < deadline && out_ >= 0 && ReadSome(50)) {
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;  // ended and reaped
  return false;
}

int ChildProcess::End(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  const pid_t ended = ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds grace) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  const auto deadline = Clock::now() + grace;
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(pid_, &status, WNOHANG)) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ended = ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  // An exit by itself gives -1 whatever its code, as in End.
  return ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

}  // namespace tolmek::testing
