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
#include <string>
#include <thread>
#include <vector>

#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

using tolmek::testing::SimProcess;
using tolmek::testing::TempDir;
using Clock = std::chrono::steady_clock;

namespace {

int ConnectUnix(const std::string& path, int receiveBuffer) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TEST(SimConsole, AClientThatNeverReadsStopsNeitherTheConsoleNorTheClock) {
  TempDir dir;
  const std::string control = dir / "control";
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin", "--control", control, "--speed",
                         "10"}))
      << sim.problem();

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

  ASSERT_EQ(sim.Command("reg 31"), "ok 0");
  // A reset takes a simulated second, a tenth of one here.
  ASSERT_EQ(sim.Command("reg 164 1"), "ok");
  std::string state;
  for (int i = 0; i < 100 && state != "ok 1"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = sim.Command("reg 31");
  }
  EXPECT_EQ(state, "ok 1");
  ::close(silent);
}
