/*
 * Runs the simulator program and talks to it over two channels: its standard output, read line by
 * line for the addresses it announces, and a Unix socket for console commands. Start first ends an
 * earlier run, spawns the program, then reads lines until the announced addresses are known and,
 * with --control, repeats a command until one is answered. The reads and the pauses between tries
 * work against a deadline through MsLeft. When Start fails after the spawn it calls Stop, so no
 * child or open pipe is left behind.
 */
#include "tests/support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace tolmek::testing {

std::vector<std::string> FastDemoArgs(const std::string& folder) {
  // Port 0 lets the system pick a free port, so tests can run side by side; the port chosen is
  // learned from the "listening" line.
  return {"--listen", "127.0.0.1:0", "--flash", folder + "/flash.bin", "--control", folder + "/control",
          "--speed",  "20",          "--seed",  "1"};
}
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReadyWaitMs = 5000;
constexpr int kConsoleWaitMs = 2000;
constexpr auto kStopWait = std::chrono::seconds(5);

// Never negative, because poll takes a negative timeout as waiting without end.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Opens a new connection for each command. Every failure gives an empty text, including a socket
// that does not exist yet, which is what lets Start simply try again.
std::string ConsoleLine(const std::string& socketPath, const std::string& line) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too: the zeroed address must keep at least one zero byte
  // behind the path.
  if (socketPath.size() >= sizeof address.sun_path) {
    ::close(fd);
    return {};
  }
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string text = line + "\n";
    // MSG_NOSIGNAL turns a closed peer into a failed send; otherwise SIGPIPE would end the test
    // program.
    if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
      const auto deadline = Clock::now() + std::chrono::milliseconds(kConsoleWaitMs);
      while (reply.find('\n') == std::string::npos && MsLeft(deadline) > 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, MsLeft(deadline)) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
      }
      // A reply cut off before its newline counts as no reply.
      if (reply.find('\n') == std::string::npos) reply.clear();
    }
  }
  ::close(fd);
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  return reply;
}

// The value after option in args, empty when it is not there.
std::string OptionValue(const std::vector<std::string>& args, const char* option) {
  // The bound i + 1 keeps an option that stands last, without a value, from reading past the end.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == option) return args[i + 1];
  return {};
}

}  // namespace

std::string SimProcess::ProgramPath() { return TOLMEK_SIM_PATH; }

SimProcess::~SimProcess() { Stop(SIGTERM); }

std::string SimProcess::port() const {
  const auto colon = address_.rfind(':');
  return colon == std::string::npos ? std::string() : address_.substr(colon + 1);
}

bool SimProcess::Start(const std::vector<std::string>& args) {
  Stop(SIGKILL);
  problem_.clear();
  address_.clear();
  ptyPath_.clear();
  ptyDevice_.clear();
  pending_.clear();
  control_ = OptionValue(args, "--control");
  const bool withPty = !OptionValue(args, "--pty").empty();

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    problem_ = "no pipe";
    return false;
  }
  std::vector<std::string> argvText{ProgramPath()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    problem_ = "cannot start " + ProgramPath() + ": " + std::strerror(spawned);
    return false;
  }
  pid_ = pid;
  out_ = pipeFds[0];

  const auto deadline = Clock::now() + std::chrono::milliseconds(kReadyWaitMs);
  // The two lines may come in either order, and other lines between them are skipped.
  while ((address_.empty() || (withPty && ptyPath_.empty())) && MsLeft(deadline) > 0) {
    const std::string line = ReadLine(MsLeft(deadline));
    if (line.rfind("listening ", 0) == 0) {
      address_ = line.substr(10);
    } else if (line.rfind("pty ", 0) == 0) {
      const auto arrow = line.find(" -> ");
      if (arrow != std::string::npos) {
        // With "pty /tmp/p -> /dev/pts/3" the arrow is at 10: the path is the 6 characters from 4,
        // the device starts at 14.
        ptyPath_ = line.substr(4, arrow - 4);
        ptyDevice_ = line.substr(arrow + 4);
      }
    } else if (out_ < 0) {
      break;  // standard output closed: the simulator ended
    }
  }
  if (address_.empty() || (withPty && ptyPath_.empty())) {
    problem_ = "tolmek-sim did not say where it listens";
    Stop(SIGKILL);
    return false;
  }
  // The control socket opens after those lines: ready once it answers.
  if (!control_.empty()) {
    // At least one command is tried, even if the lines used up the whole time.
    while (Command("help").empty()) {
      if (MsLeft(deadline) == 0) {
        problem_ = "the console of tolmek-sim did not answer";
        Stop(SIGKILL);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return true;
}

// Gives the next whole line without its newline. An empty text may be a blank line, a timeout or
// the end of the output; only out_ below 0 marks the end.
std::string SimProcess::ReadLine(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      // One read may bring several lines; the rest stays for the next call.
      pending_.erase(0, newline + 1);
      return line;
    }
    if (out_ < 0 || MsLeft(deadline) == 0) return {};
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      // Back to the top, where the closed out_ ends the call.
      continue;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string SimProcess::Command(const std::string& line) const {
  if (control_.empty()) return {};
  return ConsoleLine(control_, line);
}

int SimProcess::Stop(int signal) {
  int result = -1;
  if (pid_ > 0) {
    ::kill(pid_, signal);
    const auto deadline = Clock::now() + kStopWait;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      ::kill(pid_, SIGKILL);
      done = ::waitpid(pid_, &status, 0);
    }
    // An exit with code 3 gives 3, an end by SIGKILL gives -9.
    if (done == pid_) result = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    pid_ = -1;
  }
  if (out_ >= 0) ::close(out_);
  out_ = -1;
  return result;
}

}  // namespace tolmek::testing
