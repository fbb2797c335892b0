// tolmek-sim as a process: its console socket under a client that never
// reads, and its start-up checks of the flash file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kProcessWait = std::chrono::seconds(10);

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tolmek-sim-e2e-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// tolmek-sim started with the given arguments; standard output and error
// are collected.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    args.insert(args.begin(), TOLMEK_SIM_PATH);
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~SimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // The next line on standard output ("" when none came in time).
  std::string ReadLine() {
    std::string line;
    const auto deadline = Clock::now() + kProcessWait;
    while (Clock::now() < deadline) {
      pollfd pfd{out_, POLLIN, 0};
      if (::poll(&pfd, 1, 100) <= 0) continue;
      char c;
      if (::read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  // Waits for the process to end on its own; its exit status, or -1.
  int Wait(std::string* stderrText) {
    const auto deadline = Clock::now() + kProcessWait;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(err_, buf, sizeof buf)) > 0) stderrText->append(buf, static_cast<std::size_t>(n));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

int ConnectUnix(const std::string& path, int receiveBuffer = 0) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const auto deadline = Clock::now() + kProcessWait;
  while (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (Clock::now() > deadline) {
      ::close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fd;
}

// One console line and its answer, within wait; "" when none came.
std::string Ask(int fd, const std::string& line, std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) {
  const std::string text = line + "\n";
  if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return "";
  std::string answer;
  const auto deadline = Clock::now() + wait;
  while (Clock::now() < deadline) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 20) <= 0) continue;
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return answer;
    answer += c;
  }
  return "";
}

}  // namespace

TEST(SimConsole, AClientThatNeverReadsStopsNeitherTheConsoleNorTheClock) {
  TempDir dir;
  const std::string control = dir / "control";
  SimProcess sim({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin", "--control", control, "--speed", "10"});
  ASSERT_EQ(sim.ReadLine().rfind("listening ", 0), 0u);

  const int silent = ConnectUnix(control, 4096);
  ASSERT_GE(silent, 0);
  ::fcntl(silent, F_SETFL, O_NONBLOCK);
  std::string flood;
  for (int i = 0; i < 4000; ++i) flood += "help\n";  // about 1 MB of answers, never read
  std::size_t sent = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (sent < flood.size() && Clock::now() < deadline) {
    const ssize_t n = ::send(silent, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL);
    if (n > 0) sent += static_cast<std::size_t>(n); else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  const int fd = ConnectUnix(control);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Ask(fd, "reg 31"), "ok 0");
  // A reset takes a simulated second, a tenth of one here.
  ASSERT_EQ(Ask(fd, "reg 164 1"), "ok");
  std::string state;
  for (int i = 0; i < 100 && state != "ok 1"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = Ask(fd, "reg 31");
  }
  EXPECT_EQ(state, "ok 1");
  ::close(fd);
  ::close(silent);
}
