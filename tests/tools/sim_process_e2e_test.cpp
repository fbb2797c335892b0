// tolmek-sim as a process: its console socket under a client that never
// reads, its start-up checks of the flash file, its flash under a file size
// limit, its clock after a freeze, and its links under peers that trickle.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/contract.h"
#include "link/transport_posix.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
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

struct Exit {
  int status = -1;  // exit status; -1 when it did not end by itself in time
  std::string err;
};

// Runs tolmek-sim until it ends by itself (at most a few seconds).
Exit RunToEnd(std::vector<std::string> args) {
  args.insert(args.begin(), SimProcess::ProgramPath());
  int err[2];
  Exit result;
  if (::pipe(err) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(err[1], STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::close(err[0]);
    ::close(err[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  char buf[1024];
  ssize_t n = 0;
  while ((n = ::read(err[0], buf, sizeof buf)) > 0) result.err.append(buf, static_cast<std::size_t>(n));
  ::close(err[0]);
  return result;
}

}  // namespace

TEST(SimStart, AFlashMadeForAnotherAxisCountIsRefusedUnlessForced) {
  TempDir dir;
  const std::string flash = dir / "flash.bin";
  {
    SimProcess six;
    ASSERT_TRUE(six.Start({"--listen", "127.0.0.1:0", "--flash", flash, "--axes", "6"})) << six.problem();
    EXPECT_EQ(six.Stop(), 0);
  }
  const Exit refused = RunToEnd({"--listen", "127.0.0.1:0", "--flash", flash, "--axes", "4"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("made for 6 axes"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("the 4 axes of --axes"), std::string::npos) << refused.err;

  SimProcess forced;
  ASSERT_TRUE(forced.Start({"--listen", "127.0.0.1:0", "--flash", flash, "--axes", "4", "--force"}))
      << forced.problem();
  EXPECT_EQ(forced.Stop(), 0);
  // The same count as the flash starts without a word.
  SimProcess same;
  EXPECT_TRUE(same.Start({"--listen", "127.0.0.1:0", "--flash", flash, "--axes", "6"})) << same.problem();
}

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

// A file size limit (ulimit -f) is a full disk for the flash: the write past
// it is answered with an error and the simulator goes on serving, instead
// of being ended by the signal the limit raises.
TEST(SimFlash, AWritePastTheFileSizeLimitIsAnsweredWithAnErrorAndServingGoesOn) {
  using namespace tolmek::link;
  TempDir dir;
  const std::string flash = dir / "flash.bin";
  SimProcess sim;
  {
    // The child takes the limit with it; this process gets its own back.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 1u << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool started = sim.Start({"--listen", "127.0.0.1:0", "--flash", flash});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    ASSERT_TRUE(started) << sim.problem();
  }
  WireClientLibrary library;
  ControllerHandle handle{};
  ASSERT_EQ(library.MC_OpenEth(sim.address().c_str(), &handle), kOk);
  std::vector<float> block(16384, 0.0f);
  Status refused = kOk;
  std::uint32_t written = 0;
  // Each write adds 64 kB to the journal: the limit is passed within 16.
  for (std::uint32_t i = 0; i < 40 && refused == kOk; ++i) {
    block[0] = static_cast<float>(i + 1);
    refused = library.MC_FlashWriteFloats(handle, 100 + i % 50, 16384, block.data());
    if (refused == kOk) ++written;
  }
  ASSERT_NE(refused, kOk) << "no write reached the file size limit";
  EXPECT_NE(refused, ERR_LINK_CLOSED);
  EXPECT_NE(refused, ERR_TIMEOUT);
  ASSERT_GT(written, 0u);
  std::uint16_t screen = 0;
  EXPECT_EQ(library.MC_GetRegisters(handle, 450, 1, &screen), kOk);
  EXPECT_EQ(screen, 11);
  library.MC_Close(handle);
  EXPECT_EQ(sim.Stop(), 0);

  // Every write that was acknowledged is there at the next start.
  SimProcess again;
  ASSERT_TRUE(again.Start({"--listen", "127.0.0.1:0", "--flash", flash})) << again.problem();
  ASSERT_EQ(library.MC_OpenEth(again.address().c_str(), &handle), kOk);
  std::vector<float> read(16384);
  for (std::uint32_t i = 0; i < written; ++i) {
    std::uint32_t count = 0;
    ASSERT_EQ(library.MC_FlashReadFloats(handle, 100 + i % 50, 16384, read.data(), &count), kOk);
    EXPECT_EQ(count, 16384u);
    EXPECT_EQ(read[0], static_cast<float>(i + 1)) << "write " << i;
  }
  library.MC_Close(handle);
}

// Whether every thread of the process is stopped by a signal within wait:
// a stop signal reaches each thread some time after kill() returns.
bool StoppedWithin(pid_t pid, std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  while (Clock::now() < deadline) {
    bool all = true;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream stat(task.path() / "stat");
      const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      // The state follows the parenthesised program name.
      const auto close = text.rfind(')');
      all = all && close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
    }
    if (!error && all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A simulator frozen while an axis jogs (SIGSTOP, a suspended PC) gets the
// operator's release only after it goes on again. The time it stood still
// is not made up in one step with the bit still set: the axis moves no more
// than a few scans' worth before the release is served.
TEST(SimClock, AFrozenSimulatorDoesNotMoveAHeldAxisForTheFrozenTime) {
  using namespace tolmek::link;
  TempDir dir;
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin"})) << sim.problem();
  WireClientLibrary library;
  ControllerHandle handle{};
  ASSERT_EQ(library.MC_OpenEth(sim.address().c_str(), &handle), kOk);
  auto position = [&] {
    char reply[64] = {};
    EXPECT_EQ(library.MC_Execute(handle, "?MPOS(0)", 1000, reply, sizeof reply), kOk);
    return std::strtod(reply, nullptr);
  };
  const std::uint8_t on = 1;
  const std::uint8_t off = 0;
  ASSERT_EQ(library.MC_SetBits(handle, tolmek::contract::kBitJogFirst, 1, &on), kOk);  // X+
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto firstAt = Clock::now();
  const double first = position();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const auto beforeAt = Clock::now();
  const double before = position();
  const double perSecond = (before - first) / std::chrono::duration<double>(beforeAt - firstAt).count();
  ASSERT_GT(perSecond, 0.0) << "the axis does not jog";

  ASSERT_EQ(::kill(sim.pid(), SIGSTOP), 0);
  ASSERT_TRUE(StoppedWithin(sim.pid(), std::chrono::seconds(2)));
  const auto stoppedAt = Clock::now();
  // The release goes out while the simulator stands still, as the
  // operator program's would; its answer comes too late.
  EXPECT_EQ(library.MC_SetBitsWithin(handle, tolmek::contract::kBitJogFirst, 1, &off, 200), ERR_TIMEOUT);
  std::this_thread::sleep_until(stoppedAt + std::chrono::seconds(2));
  ASSERT_EQ(::kill(sim.pid(), SIGCONT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double after = position();
  // Two seconds made up at once would be 2 * perSecond.
  EXPECT_LT(after - before, 0.25 * perSecond) << "moved " << after - before << " at " << perSecond << " a second";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(position(), after) << "the release was not served";
  library.MC_Close(handle);
  EXPECT_EQ(sim.Stop(), 0) << "the simulator did not outlive its freeze";
}

// A TCP link that has done its hello, opened without the client library so
// that it can then misbehave; -1 when it could not.
int LinkedSocket(const std::string& address) {
  namespace t = tolmek::link::transport;
  namespace w = tolmek::link::wire;
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  if (t::ParseEthAddress(address.c_str(), 1, &ip, &port) != tolmek::link::kOk) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(ip);
  addr.sin_port = htons(port);
  w::FrameEncoder hello;
  hello.BeginRequest(0, w::kCallHello);
  const std::uint8_t magic[] = {'T', 'K', w::kProtocolVersion};
  hello.PutBytes(magic, sizeof magic);
  hello.Finish();
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  w::FrameDecoder replies(w::Direction::kReply);
  w::Frame reply;
  std::uint8_t buffer[256];
  std::size_t got = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      t::WriteAll(fd, true, hello.data(), hello.size(), deadline) != tolmek::link::kOk) {
    ::close(fd);
    return -1;
  }
  while (replies.Next(&reply) != w::DecodeResult::kFrame) {
    if (t::ReadSome(fd, true, buffer, sizeof buffer, deadline, &got) != tolmek::link::kOk) {
      ::close(fd);
      return -1;
    }
    replies.Feed(buffer, got);
  }
  return reply.status == tolmek::link::kOk ? fd : (::close(fd), -1);
}

// Every link the simulator serves at once trickles one byte every 2 s into
// a frame that never ends: A5 FF FF 03 announces a body of 65535 bytes. Each
// byte comes well inside the 3 s stall time, so that a stall timer restarted
// by every byte never runs out; the frame's bound from its first byte does,
// and a fresh client links then, while the trickle goes on.
TEST(SimLinks, AFreshClientLinksWhileSixteenLinksTrickle) {
  using namespace tolmek::link;
  TempDir dir;
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin"})) << sim.problem();
  constexpr int kLinks = 16;  // all the simulator serves at once
  std::vector<int> trickling;
  for (int i = 0; i < kLinks; ++i) {
    trickling.push_back(LinkedSocket(sim.address()));
    ASSERT_GE(trickling.back(), 0) << "link " << i;
  }
  const std::vector<std::uint8_t> frame = {0xA5, 0xFF, 0xFF, 0x03};
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    for (std::size_t i = 0; !stop; ++i) {
      const std::uint8_t byte = i < frame.size() ? frame[i] : 0x00;
      for (const int fd : trickling) ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      const auto next = Clock::now() + std::chrono::seconds(2);
      while (!stop && Clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const auto trickleStart = Clock::now();
  WireClientLibrary library;
  ControllerHandle handle{};
  // Turned away at first: every place is taken.
  EXPECT_NE(library.MC_OpenEth(sim.address().c_str(), &handle), kOk);
  Status opened = ERR_LINK_CLOSED;
  while (opened != kOk && Clock::now() - trickleStart < std::chrono::seconds(8)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    opened = library.MC_OpenEth(sim.address().c_str(), &handle);
  }
  const auto waited = Clock::now() - trickleStart;
  stop = true;
  trickle.join();
  ASSERT_EQ(opened, kOk) << "still locked out after 8 s";
  // The 3 s bound, give or take a loaded machine.
  EXPECT_LT(waited, std::chrono::milliseconds(5000));
  std::uint16_t screen = 0;
  EXPECT_EQ(library.MC_GetRegisters(handle, tolmek::contract::kRegScreenCode, 1, &screen), kOk);
  EXPECT_EQ(screen, tolmek::contract::kScreenRun);
  library.MC_Close(handle);
  for (const int fd : trickling) ::close(fd);
}

// Leaves a flash with a journal that holds one write, as a kill does.
void FlashWithAJournal(const std::string& flash) {
  using namespace tolmek::link;
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", flash})) << sim.problem();
  WireClientLibrary library;
  ControllerHandle handle{};
  ASSERT_EQ(library.MC_OpenEth(sim.address().c_str(), &handle), kOk);
  const std::vector<float> block(100, 7.0f);
  ASSERT_EQ(library.MC_FlashWriteFloats(handle, 120, 100, block.data()), kOk);
  library.MC_Close(handle);
  sim.Stop(SIGKILL);
}

struct StartCase {
  const char* name;
  std::function<void(const TempDir& dir)> prepare;
  int status;         // the exit status
  const char* says;   // what standard error must say
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SimStartSays : public ::testing::TestWithParam<StartCase> {};

// Every start that is refused names its cause, and what the start dealt
// with on its own is told, not done in silence. A trace file in a missing
// folder ends the start right after the flash is opened.
TEST_P(SimStartSays, WhatItRefusedOrDidAndWhy) {
  TempDir dir;
  GetParam().prepare(dir);
  const Exit exit = RunToEnd({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin", "--trace",
                              dir / "missing/trace.jsonl"});
  EXPECT_EQ(exit.status, GetParam().status) << exit.err;
  EXPECT_NE(exit.err.find(GetParam().says), std::string::npos) << exit.err;
  EXPECT_EQ(exit.err.find("tolmek-sim: ;"), std::string::npos) << exit.err;
  EXPECT_EQ(exit.err.find(": :"), std::string::npos) << exit.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimStartSays,
    ::testing::Values(
        StartCase{"AJournalThatCannotBeFoldedIn",
                  [](const TempDir& dir) {
                    FlashWithAJournal(dir / "flash.bin");
                    std::filesystem::create_directory(dir / "flash.bin.new");
                  },
                  3, "Is a directory"},
        StartCase{"ANewFlashThatCannotBeWritten",
                  [](const TempDir& dir) { std::filesystem::create_directory(dir / "flash.bin.new"); }, 3,
                  "Is a directory"},
        StartCase{"AFlashFileThatIsAFolder",
                  [](const TempDir& dir) { std::filesystem::create_directory(dir / "flash.bin"); }, 3,
                  "is not a regular file"},
        StartCase{"AJournalWhoseFlashFileIsGone",
                  [](const TempDir& dir) {
                    FlashWithAJournal(dir / "flash.bin");
                    std::filesystem::remove(dir / "flash.bin");
                  },
                  3, "the journal is kept as"},
        StartCase{"AJournalWhoseLastWriteNeverReachedTheDisk",
                  [](const TempDir& dir) {
                    FlashWithAJournal(dir / "flash.bin");
                    // The record's space is there and holds zeros only, as
                    // after a power cut before the file system wrote it.
                    const auto journal = dir / "flash.bin.journal";
                    const auto size = std::filesystem::file_size(journal);
                    ASSERT_GT(size, 16u);
                    std::filesystem::resize_file(journal, 16);
                    std::filesystem::resize_file(journal, size);
                  },
                  3, "never reached the disk"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });
