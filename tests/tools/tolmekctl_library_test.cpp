// tolmekctl through a client library loaded at run time: a library whose
// calls are named QX_*, chosen on the command line, in the environment or in
// the settings file, against tolmek-sim as a process; and the libraries it
// refuses before anything is linked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace {

using tolmek::testing::ProgramRun;
using tolmek::testing::TempDir;
using Env = std::vector<std::pair<std::string, std::string>>;

// Settings of the user running the tests stay out of the way: an empty
// configuration folder and no library in the environment.
Env Clean(const TempDir& dir, Env more = {}) {
  // The empty values override what the user's shell may have set, and the pattern leads --com 3 to
  // the simulator's com3.
  Env env = {{"XDG_CONFIG_HOME", dir / "config"}, {"TOLMEK_LIBRARY", ""}, {"TOLMEK_LIBRARY_PREFIX", ""},
             {"TOLMEK_COM_PATTERN", dir / "com%d"}};
  // Pairs in more come last, so a name given twice, such as TOLMEK_LIBRARY, must take its later
  // value. Keep this order: the tests that choose a library by environment rest on it.
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// The environment has no default here, so a test cannot forget it and pick up the user's settings
// by accident.
ProgramRun Ctl(const std::vector<std::string>& args, const Env& env) {
  return tolmek::testing::RunProgram(TOLMEK_CTL_PATH, args, "", env);
}

// Puts the library and its prefix before the other arguments, since they are options of the
// program and not of a command.
std::vector<std::string> Through(const std::string& library, std::vector<std::string> rest) {
  rest.insert(rest.begin(), {"--library", library, "--library-prefix", "QX_"});
  return rest;
}

class Simulator {
 public:
  explicit Simulator(const TempDir& dir) {
    // TCP and the pseudo-terminal lead to the same process, so a test can write through one link
    // and compare through the other.
    if (!process_.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin", "--pty", dir / "com3"})) {
      ADD_FAILURE() << process_.problem();
    }
  }
  const std::string& address() const { return process_.address(); }

 private:
  tolmek::testing::SimProcess process_;
};

TEST(TolmekctlLibrary, ExecBackupAndDryRunRestoreGoThroughAQXLibrary) {
  TempDir dir;
  Simulator sim(dir);
  ASSERT_FALSE(sim.address().empty());
  const Env env = Clean(dir);
  ProgramRun r = Ctl(Through(TOLMEK_QX_LIBRARY, {"--eth", sim.address(), "exec", "?modbus_reg(450)"}), env);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "11\n");
  r = Ctl(Through(TOLMEK_QX_LIBRARY, {"--com", "3", "exec", "?modbus_reg(450)"}), env);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "11\n");

  const std::string file = dir / "shop.tbk";
  // The backup is read over TCP and compared below over the serial link, so both paths through the
  // library must deliver the same blocks.
  r = Ctl(Through(TOLMEK_QX_LIBRARY, {"--eth", sim.address(), "backup", file}), env);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(file));
  // With --dry-run the file is compared with the controller and nothing is sent to be stored, so
  // "0 changed, 0 new" speaks for the reads.
  r = Ctl(Through(TOLMEK_QX_LIBRARY, {"--com", "3", "restore", file, "--dry-run"}), env);
  EXPECT_EQ(r.exit, 0) << r.err;
  // Every block read back through the library is what the backup holds.
  EXPECT_NE(r.out.find("5 unchanged, 0 changed, 0 new"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dry run: nothing written"), std::string::npos) << r.out;
}

TEST(TolmekctlLibrary, TheLibraryComesFromTheEnvironmentOrTheSettingsFileAndTheCommandLineWins) {
  TempDir dir;
  Simulator sim(dir);
  ASSERT_FALSE(sim.address().empty());
  const std::vector<std::string> exec = {"--eth", sim.address(), "exec", "?modbus_reg(450)"};
  // No settings file exists yet, so the library and prefix can come from the environment alone.
  ProgramRun r = Ctl(exec, Clean(dir, {{"TOLMEK_LIBRARY", TOLMEK_QX_LIBRARY}, {"TOLMEK_LIBRARY_PREFIX", "QX_"}}));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "11\n");

  // Clean sets XDG_CONFIG_HOME to the config folder, and the settings are looked for in
  // tolmek/tolmek.conf below it.
  std::filesystem::create_directories(dir / "config/tolmek");
  // The stream is a temporary: it is closed at the end of this statement, so the file is complete
  // before tolmekctl reads it. The library named here lacks a call, and the error about it shows
  // that the file was the source chosen.
  std::ofstream(dir / "config/tolmek/tolmek.conf")
      << "[controller]\nlibrary=" << TOLMEK_QX_WITHOUT_FLASH_WRITE << "\nprefix=QX_\n";
  // Clean leaves both library variables empty, and the file is used: an empty variable counts as
  // not set.
  r = Ctl(exec, Clean(dir));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, std::string("tolmekctl: client library ") + TOLMEK_QX_WITHOUT_FLASH_WRITE + " lacks QX_FlashWriteFloats\n");
  // The environment over the file, the command line over both.
  r = Ctl(exec, Clean(dir, {{"TOLMEK_LIBRARY", TOLMEK_QX_LIBRARY}}));
  EXPECT_EQ(r.exit, 1);
  // The environment gives a library but no prefix. The names looked for then start with MC_, not
  // with the file's QX_, so library and prefix are taken together from one source.
  EXPECT_NE(r.err.find(std::string(TOLMEK_QX_LIBRARY) + " lacks MC_SetComDefaultBaud"), std::string::npos)
      << "the file's prefix does not go with the environment's library: " << r.err;
  r = Ctl(Through(TOLMEK_QX_LIBRARY, exec), Clean(dir));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "11\n");
  // The version text tells which library is chosen and from where, even for this one, which exec
  // refuses.
  r = Ctl({"--version"}, Clean(dir));
  EXPECT_EQ(r.out, std::string("tolmekctl " TOLMEK_VERSION_TEXT "\nclient library: ") + TOLMEK_QX_WITHOUT_FLASH_WRITE +
                       ", prefix QX_ (from " + (dir / "config/tolmek/tolmek.conf") + ")\n");
}

// A listening socket that counts who connected to it.
class Listener {
 public:
  Listener() {
    // SOCK_CLOEXEC keeps the socket out of the tolmekctl processes started while it is open.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The order matters: the address has port 0, bind makes the system choose a port, and
    // getsockname then writes the chosen one back into a.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      ADD_FAILURE() << "no listening socket";
    }
    address_ = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  }
  // The object owns the descriptor; a copy of it would close the same number twice.
  ~Listener() { ::close(fd_); }
  const std::string& address() const { return address_; }
  // The system completes a connection to a listening socket without accept, and it then waits in
  // the queue. Since nothing here accepts, a look without waiting, after the program has ended,
  // still finds it.
  bool SomeoneConnected() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  std::string address_;
};

struct RefusalCase {
  // Becomes the end of the test's name, so it may hold letters, digits and underscores but no
  // spaces.
  const char* name;
  std::string library;
  // Without the leading "tolmekctl: " and the line end, which the test adds.
  std::string message;
};

class RefusedLibrary : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedLibrary, IsNamedAndNothingIsLinked) {
  TempDir dir;
  const RefusalCase& c = GetParam();
  Listener controller;
  // One command that would query the controller and one that would also write a file: both must
  // stop at the library, with the same message.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"exec", "?modbus_reg(450)"}, std::vector<std::string>{"backup", dir / "x.tbk"}}) {
    std::vector<std::string> args = {"--eth", controller.address()};
    args.insert(args.end(), command.begin(), command.end());
    const ProgramRun r = Ctl(Through(c.library, args), Clean(dir));
    EXPECT_EQ(r.exit, 1) << command[0];
    EXPECT_EQ(r.out, "") << command[0];
    EXPECT_EQ(r.err, "tolmekctl: " + c.message + "\n") << command[0];
  }
  // Checked after both runs, so a connection made by either of them would be seen.
  EXPECT_FALSE(controller.SomeoneConnected());
  EXPECT_FALSE(std::filesystem::exists(dir / "x.tbk"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLibrary,
    ::testing::Values(RefusalCase{"LacksACall", TOLMEK_QX_WITHOUT_FLASH_WRITE,
                                  std::string("client library ") + TOLMEK_QX_WITHOUT_FLASH_WRITE +
                                      " lacks QX_FlashWriteFloats"},
                      RefusalCase{"DoesNotExist", "/nonexistent/libqx.so",
                                  "client library /nonexistent/libqx.so does not load: /nonexistent/libqx.so: cannot "
                                  "open shared object file: No such file or directory"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(TolmekctlLibrary, ALibraryWithoutASearchSaysSo) {
  TempDir dir;
  // Unlike a missing QX_FlashWriteFloats, a missing search does not make the library unusable: it
  // is reported by the search command, whose name is in the message.
  const ProgramRun r = Ctl(Through(TOLMEK_QX_WITHOUT_PROBE_SEARCH, {"search"}), Clean(dir));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("tolmekctl search: client library ") + TOLMEK_QX_WITHOUT_PROBE_SEARCH +
                       " offers no controller search\n");
}

TEST(TolmekctlLibrary, APrefixWithoutALibraryIsAUsageError) {
  TempDir dir;
  const ProgramRun r = Ctl({"--library-prefix", "QX_", "--eth", "127.0.0.1:9", "exec", "?a"}, Clean(dir));
  // Exit 2 and not 1: the command line is refused as it stands, before a library or the link is
  // tried.
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err, "tolmekctl: --library-prefix QX_ names no library: give --library PATH as well\n");
}

}  // namespace
