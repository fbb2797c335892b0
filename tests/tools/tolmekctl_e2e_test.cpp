// End to end: tolmek-sim started as a process, tolmekctl run against it over
// loopback TCP and over its pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using tolmek::testing::TempDir;

namespace {

// The virtual controller as a child process, on a fresh flash file (and a
// pseudo-terminal when pty is given).
class Simulator {
 public:
  // Port 0 lets the system pick a free port, so tests can run side by side; address() then gives
  // the one in use. A constructor cannot use ASSERT_*, which returns from the function, so a
  // failed start is recorded and the test runs on. That is why several tests assert first that the
  // address is not empty.
  explicit Simulator(const std::string& flash, const std::string& pty = "") {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--flash", flash};
    if (!pty.empty()) args.insert(args.end(), {"--pty", pty});
    if (!process_.Start(args)) ADD_FAILURE() << process_.problem();
  }
  const std::string& address() const { return process_.address(); }
  // The signal decides how the process ends: SIGKILL leaves it no chance to write anything more,
  // SIGTERM can be handled.
  void Kill(int signal) { process_.Stop(signal); }

 private:
  tolmek::testing::SimProcess process_;
};

using CtlRun = tolmek::testing::ProgramRun;

// Runs tolmekctl with the arguments, standard input and extra environment.
CtlRun Ctl(const std::vector<std::string>& args, const std::string& input = "",
           const std::vector<std::pair<std::string, std::string>>& env = {}) {
  return tolmek::testing::RunProgram(TOLMEK_CTL_PATH, args, input, env);
}

// Puts the link before the command: {"regs", "810", "2"} becomes {"--eth", address, "regs", "810",
// "2"}. The list is taken by value, so the insertion changes a copy.
std::vector<std::string> Link(const std::string& address, std::vector<std::string> rest) {
  rest.insert(rest.begin(), {"--eth", address});
  return rest;
}

}  // namespace

TEST(TolmekctlEndToEnd, FloatWrittenAsTextReadsBackAsTextAndAsTwoWords) {
  TempDir dir;
  Simulator sim(dir / "flash.bin");
  ASSERT_FALSE(sim.address().empty());
  CtlRun r = Ctl(Link(sim.address(), {"send", "modbus_ieee(810)=1.5"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = Ctl(Link(sim.address(), {"exec", "?modbus_ieee(810)"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "1.5\n");
  // 1.5 as a 32-bit float is 0x3FC00000. The low word comes first, so register 810 holds 0x0000 =
  // 0 and register 811 holds 0x3FC0 = 16320.
  r = Ctl(Link(sim.address(), {"regs", "810", "2"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "0\n16320\n");

  // 65535 is the largest word; reading it back as 65535 and not as -1 shows that words are printed
  // unsigned.
  r = Ctl(Link(sim.address(), {"setregs", "1000", "7", "65535"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Ctl(Link(sim.address(), {"regs", "1000", "2"}));
  EXPECT_EQ(r.out, "7\n65535\n");
  // The bits after the address are set from 500 upwards; with a 0 between two 1s, a value spread
  // over all three would show.
  r = Ctl(Link(sim.address(), {"setbits", "500", "1", "0", "1"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Ctl(Link(sim.address(), {"bits", "500", "3"}));
  EXPECT_EQ(r.out, "1\n0\n1\n");
  r = Ctl(Link(sim.address(), {"setoutput", "5", "1"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Ctl(Link(sim.address(), {"output", "5"}));
  EXPECT_EQ(r.out, "1\n");
}

TEST(TolmekctlEndToEnd, AReplyPrintsItsEscapesInertAndItsTabsAsTheyAre) {
  TempDir dir;
  Simulator sim(dir / "flash.bin");
  // Registers 1000 and 1001 hold the bytes ESC [ 2 J (low byte first): a
  // terminal's "clear the screen".
  CtlRun r = Ctl(Link(sim.address(), {"setregs", "1000", "23323", "18994", "0"}));
  ASSERT_EQ(r.exit, 0) << r.err;
  // The string query asks for 6 characters, yet nothing appears after the J: register 1002 was set
  // to 0 above. The second query value is there to bring a tab into the reply.
  r = Ctl(Link(sim.address(), {"exec", "?modbus_string(1000,6),modbus_reg(1001)"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  // The ESC byte comes out as the four characters \x1b, while the tab between the two values stays
  // a real tab.
  EXPECT_EQ(r.out, "\\x1b[2J\t18994\n");
  // Plain values joined by tabs come out byte for byte.
  r = Ctl(Link(sim.address(), {"exec", "?modbus_reg(1000),modbus_reg(1001)"}));
  EXPECT_EQ(r.out, "23323\t18994\n");
}

TEST(TolmekctlEndToEnd, ControllerRefusalIsAStatusAndExitOne) {
  TempDir dir;
  Simulator sim(dir / "flash.bin");
  const CtlRun r = Ctl(Link(sim.address(), {"exec", "no such command"}));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  // rfind with position 0 can match at the start of the text alone, so this is a prefix test. The
  // number after "status " is left open.
  EXPECT_EQ(r.err.rfind("status ", 0), 0u) << r.err;
}

TEST(TolmekctlEndToEnd, FlashBlockSurvivesAKillAndARestart) {
  TempDir dir;
  // The path outlives the inner block because both simulators must open the same flash file.
  const std::string flash = dir / "flash.bin";
  // Values that a careless conversion would change: 0.1 has no exact binary form, 3.4028235e+38 is
  // the largest finite float and 1e-45 the smallest positive one. They must come back as the same
  // text.
  const std::string floats = "0.1\n-66\n349403\n3.4028235e+38\n1e-45\n";
  {
    // The block destroys the first simulator before the second one starts on the same file.
    Simulator sim(flash);
    // The "-" makes flash-write take its floats from standard input, one to a line.
    CtlRun r = Ctl(Link(sim.address(), {"flash-write", "150", "-"}), floats);
    ASSERT_EQ(r.exit, 0) << r.err;
    // SIGKILL cannot be caught, so what the second simulator finds must have reached the file
    // without any work at shutdown.
    sim.Kill(SIGKILL);
  }
  Simulator again(flash);
  // Asking for 100 floats of a block that holds 5 is no error: the count line tells how many came.
  // Asking for fewer than it holds, as below, is the case that ends with a status.
  CtlRun r = Ctl(Link(again.address(), {"flash-read", "150", "100"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "count 5\n0.1\n-66\n349403\n3.4028235e+38\n1e-45\n");

  // Part of the block: what was delivered is printed, then the status.
  r = Ctl(Link(again.address(), {"flash-read", "150", "2"}));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "count 2\n0.1\n-66\n");
  EXPECT_EQ(r.err, "status 20030\n");

  // Here the floats are arguments, and -2 must be read as a number, not as an option.
  r = Ctl(Link(again.address(), {"flash-write", "151", "1.25", "-2"}));
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Ctl(Link(again.address(), {"flash-read", "151", "12"}));
  EXPECT_EQ(r.out, "count 2\n1.25\n-2\n");
}

TEST(TolmekctlEndToEnd, SameOverThePseudoTerminalAsSerialPort) {
  TempDir dir;
  // The simulator's terminal is named com3 so that the pattern below, with %d replaced by 3, leads
  // to it: --com 3 opens com3 in the temporary folder.
  Simulator sim(dir / "flash.bin", dir / "com3");
  ASSERT_FALSE(sim.address().empty());
  const std::vector<std::pair<std::string, std::string>> env = {{"TOLMEK_COM_PATTERN", dir / "com%d"}};
  CtlRun r = Ctl({"--com", "3", "send", "modbus_ieee(810)=1.5"}, "", env);
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Ctl({"--com", "3", "exec", "?modbus_ieee(810)"}, "", env);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "1.5\n");
  r = Ctl({"--com", "3", "regs", "810", "2"}, "", env);
  // The same two words as over TCP, low word first: the order does not depend on the link.
  EXPECT_EQ(r.out, "0\n16320\n");
  r = Ctl({"--com", "3", "flash-write", "160", "2.5", "-0.125"}, "", env);
  EXPECT_EQ(r.exit, 0) << r.err;
  r = Ctl({"--com", "3", "flash-read", "160", "10"}, "", env);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "count 2\n2.5\n-0.125\n");
  // A port with no device behind it: the status, the device and why.
  r = Ctl({"--com", "4", "exec", "?MPOS(0)"}, "", env);
  EXPECT_EQ(r.exit, 1);
  // Nothing creates com4, so opening it fails; the end of the message is the system's own text for
  // a missing file.
  EXPECT_EQ(r.err, "status 20003: COM 4 is " + (dir / "com4") + ": No such file or directory\n");
}

// A pattern that cannot name a device says what it needs, before any
// device is tried.
TEST(TolmekctlEndToEnd, ABrokenComPatternIsNamedWithWhatItNeeds) {
  TempDir dir;
  // The device com3 exists, and the first pattern below is its very path. It must still be refused
  // for having no %d, which shows that the pattern itself is judged, not whether something can be
  // opened.
  Simulator sim(dir / "flash.bin", dir / "com3");
  ASSERT_FALSE(sim.address().empty());
  struct Case {
    std::string pattern;
    // The start of the message, compared as a prefix. The "%s" case stops at "at byte" because the
    // position that follows depends on the length of the temporary folder's path.
    std::string message;
  } cases[] = {
      {dir / "com3", "holds no %d: it needs exactly one, which receives the COM number n"},
      {dir / "com%d%d", "holds 2 %d: it needs exactly one, which receives the COM number n"},
      {dir / "com%s", "holds \"%s\" at byte"},
      {dir / "com%d%", "holds a % at its end"},
  };
  for (const Case& c : cases) {
    const CtlRun r = Ctl({"--com", "3", "exec", "?MPOS(0)"}, "", {{"TOLMEK_COM_PATTERN", c.pattern}});
    EXPECT_EQ(r.exit, 1) << c.pattern;
    EXPECT_EQ(r.err.rfind("tolmekctl: TOLMEK_COM_PATTERN=\"" + c.pattern + "\" " + c.message, 0), 0u) << r.err;
  }
}

// The README's first steps: a program of the controller saved as an
// exchange file, then listed and dry-run from that file.
TEST(TolmekctlEndToEnd, ExportSavesAControllerProgramThatListAndPreviewRead) {
  TempDir dir;
  Simulator sim(dir / "flash.bin");
  ASSERT_FALSE(sim.address().empty());
  const std::string demo = dir / "DEMO.dat";
  CtlRun r = Ctl(Link(sim.address(), {"dat", "export", "1", demo}));
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "file 1 saved as " + demo + ": program DEMO, 7 steps\n");
  EXPECT_EQ(fs::file_size(demo), 44048u);
  // From here list and preview get no --eth: they work on the saved file alone.
  r = Ctl({"dat", "list", demo, "--axes", "4"});
  EXPECT_EQ(r.exit, 0) << r.err;
  // The space before the line end belongs to the expected text; an editor that trims it breaks the
  // test.
  EXPECT_EQ(r.out.rfind("001 移動     速度:50.000% X:10.000 Y:5.000 Z:0.000 \n", 0), 0u) << r.out;
  r = Ctl({"dat", "preview", demo, "--svg", dir / "demo.svg"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("end: the cycle ends at End"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "demo.svg"));

  // The program is named after the file, as the file manager's export does.
  r = Ctl(Link(sim.address(), {"dat", "export", "1", dir / "COILTEST1.dat"}));
  ASSERT_EQ(r.exit, 0) << r.err;
  // The nine characters of COILTEST1 give the program name COILTEST, eight characters long, while
  // the file keeps its full name. The steps are the same 7 as before.
  EXPECT_EQ(r.out, "file 1 saved as " + (dir / "COILTEST1.dat") + ": program COILTEST, 7 steps\n");

  // A file id that holds no program writes nothing.
  r = Ctl(Link(sim.address(), {"dat", "export", "150", dir / "NONE.dat"}));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "tolmekctl dat export: 源文件讀取錯誤! (file 150 holds no program: it was erased or never written)\n");
  // The refusal must not leave an empty or partial file behind.
  EXPECT_FALSE(fs::exists(dir / "NONE.dat"));

  // Without --eth or --com it says what it needs.
  r = Ctl({"dat", "export", "1", demo});
  // Exit 2 stands for a command line that cannot be carried out as given, exit 1 for a failure met
  // while carrying it out.
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err.rfind("tolmekctl dat export: needs --eth ADDR or --com N\n", 0), 0u) << r.err;
}

TEST(TolmekctlEndToEnd, SearchFindsTheSimulatorOnLoopback) {
  TempDir dir;
  Simulator sim(dir / "flash.bin");
  // The search takes no --eth; the variable points it at the simulator's address, so the result
  // does not depend on the network of the machine.
  const CtlRun r = Ctl({"search"}, "", {{"TOLMEK_SEARCH_TARGETS", sim.address()}});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, sim.address() + "\n");
}

TEST(TolmekctlEndToEnd, StoppedSimulatorGivesAnErrorStatus) {
  TempDir dir;
  Simulator sim(dir / "flash.bin");
  // A copy, since address() returns a reference into the process object that Kill is about to
  // stop.
  const std::string address = sim.address();
  sim.Kill(SIGTERM);
  const CtlRun r = Ctl(Link(address, {"exec", "?modbus_reg(450)"}));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  // Just the start of the number is fixed: 20003 and 20030 would both pass, because the way the
  // call fails may vary.
  EXPECT_EQ(r.err.rfind("status 200", 0), 0u) << r.err;
}

TEST(TolmekctlEndToEnd, UsageErrorsExitTwoWithoutTouchingALink) {
  // Port 9 on loopback has no controller: a usage error must not get that far.
  const std::string a = "127.0.0.1:9";
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"bogus"},
      {"search", "extra"},
      {"--eth"},
      {"--eth", a},
      {"--eth", a, "frobnicate"},
      {"--eth", a, "exec"},
      {"--eth", a, "exec", "a", "b"},
      {"--eth", a, "regs", "810"},
      {"--eth", a, "setregs", "1"},
      {"--eth", a, "flash-read", "1"},
      {"--eth", a, "flash-write", "1"},
      {"--eth", a, "output"},
      {"--serial", "1", "exec", "?a"},
  };
  for (const auto& args : cases) {
    // The arguments joined by spaces label a failure; for the first case, which has none, the
    // label is empty.
    std::string shown;
    for (const auto& s : args) shown += s + " ";
    const CtlRun r = Ctl(args);
    EXPECT_EQ(r.exit, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find("Usage:"), std::string::npos) << shown;
  }
  // The first line is a valid float and the second is not. Exit 2 shows that the whole input is
  // checked before the link is used, so no half of a block is written.
  const CtlRun bad = Ctl({"--eth", a, "flash-write", "1", "-"}, "1.0\nnot a number\n");
  EXPECT_EQ(bad.exit, 2);
}

TEST(TolmekctlEndToEnd, BadNumberNamesTheArgumentInsteadOfTheUsage) {
  const std::string a = "127.0.0.1:9";
  struct Case {
    std::vector<std::string> args;
    // The whole of standard error, compared for equality, so a usage text printed after it would
    // fail the test. It also serves as the label of the case.
    std::string message;
  } cases[] = {
      {{"--eth", a, "regs", "x", "2"}, "tolmekctl regs: START: must be a whole number from 0 to 65535, not \"x\"\n"},
      {{"--eth", a, "regs", "810", "-1"}, "tolmekctl regs: COUNT: must be a whole number from 0 to 65536, not \"-1\"\n"},
      {{"--eth", a, "regs", "70000", "1"}, "tolmekctl regs: START: must be a whole number from 0 to 65535, not \"70000\"\n"},
      {{"--eth", a, "setregs", "1", "65536"}, "tolmekctl setregs: WORD: must be a whole number from 0 to 65535, not \"65536\"\n"},
      {{"--eth", a, "setbits", "1", "2"}, "tolmekctl setbits: BIT: must be a whole number from 0 to 1, not \"2\"\n"},
      {{"--eth", a, "flash-write", "1", "abc"}, "tolmekctl flash-write: FLOAT: must be a number, not \"abc\"\n"},
      {{"--eth", a, "flash-read", "1x", "5"}, "tolmekctl flash-read: BLOCK: must be a whole number from 0 to 4294967295, not \"1x\"\n"},
      {{"--eth", a, "setoutput", "1", "5"}, "tolmekctl setoutput: VALUE: must be a whole number from 0 to 1, not \"5\"\n"},
      {{"--com", "x", "exec", "?a"}, "tolmekctl exec: --com: must be a whole number from 1 to 255, not \"x\"\n"},
      {{"--com", "0", "exec", "?a"}, "tolmekctl exec: --com: must be a whole number from 1 to 255, not \"0\"\n"},
  };
  // The limits differ on purpose: START ends at 65535, the last address, while COUNT may be 65536,
  // which is all addresses from 0. "1x" shows that a number followed by other characters is
  // refused as a whole.
  for (const Case& c : cases) {
    const CtlRun r = Ctl(c.args);
    EXPECT_EQ(r.exit, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, c.message);
  }
}
