// The three programs' command lines: --help and --version answer on
// standard output with exit 0, a mistake is named on standard error with
// exit 2, and nothing else runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using tolmek::testing::RunProgram;

struct Program {
  const char* name;
  const char* path;
  const char* option;  // one option its help must describe
  bool namesLibrary;   // --version names the client library in use
};

std::vector<Program> Programs() {
  std::vector<Program> programs = {{"tolmek-sim", TOLMEK_SIM_PROGRAM, "--baud", false},
                                   {"tolmekctl", TOLMEK_CTL_PROGRAM, "--eth", true}};
#ifdef TOLMEK_GUI_PROGRAM
  programs.push_back({"tolmek", TOLMEK_GUI_PROGRAM, "--version", true});
#endif
  return programs;
}

class CommandLine : public ::testing::TestWithParam<Program> {};

TEST_P(CommandLine, HelpDescribesTheOptionsOnStandardOutput) {
  const auto run = RunProgram(GetParam().path, {"--help"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(std::string("Usage: ") + GetParam().name), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(GetParam().option), std::string::npos) << run.out;
}

// A program that links through a client library names it on a second line;
// with nothing chosen that is the built-in one.
TEST_P(CommandLine, VersionIsTheProgramAndTheProjectVersion) {
  tolmek::testing::TempDir dir;
  const auto run = RunProgram(GetParam().path, {"--version"}, "",
                              {{"XDG_CONFIG_HOME", dir / "config"}, {"TOLMEK_LIBRARY", ""}, {"TOLMEK_LIBRARY_PREFIX", ""}});
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string library = GetParam().namesLibrary ? "client library: built-in wire client\n" : "";
  EXPECT_EQ(run.out, std::string(GetParam().name) + " " + TOLMEK_VERSION_TEXT + "\n" + library);
}

// Every program refuses an option it does not know before anything starts;
// the operator program passes Qt's own options to Qt, and only those.
TEST(CommandLine, AnUnknownOptionIsNamedWithExitTwo) {
  std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {TOLMEK_SIM_PROGRAM, {"--frobnicate"}}, {TOLMEK_CTL_PROGRAM, {"--frobnicate", "search"}}};
#ifdef TOLMEK_GUI_PROGRAM
  cases.push_back({TOLMEK_GUI_PROGRAM, {"-platform", "offscreen", "--frobnicate"}});
#endif
  for (const auto& [path, args] : cases) {
    const auto run = RunProgram(path, args);
    EXPECT_EQ(run.exit, 2) << path;
    EXPECT_EQ(run.out, "") << path;
    EXPECT_NE(run.err.find("not expected: --frobnicate"), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return tolmek::testing::NameFromText(info.param.name);
                         });

// A subcommand's help and a mistake in it show the usage of the whole
// command, as it is typed.
TEST(CommandLine, ASubcommandsUsageNamesTheWholeCommand) {
  struct Case {
    std::vector<std::string> args;
    bool help;  // --help on standard output; otherwise a mistake on standard error
    const char* usage;
  } cases[] = {
      {{"dat", "--help"}, true, "Usage: tolmekctl dat [OPTIONS] SUBCOMMAND\n"},
      {{"dat", "list", "--help"}, true, "Usage: tolmekctl dat list [OPTIONS] FILE\n"},
      {{"--eth", "127.0.0.1:9", "regs", "--help"}, true, "Usage: tolmekctl regs [OPTIONS] START COUNT\n"},
      {{"dat", "list"}, false, "Usage: tolmekctl dat list [OPTIONS] FILE\n"},
      {{"dat", "export", "1"}, false, "Usage: tolmekctl dat export [OPTIONS] ID FILE\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram(TOLMEK_CTL_PROGRAM, c.args);
    EXPECT_EQ(run.exit, c.help ? 0 : 2) << c.usage;
    EXPECT_NE((c.help ? run.out : run.err).find(c.usage), std::string::npos) << run.out << run.err;
  }
}

// --help-all: every command, subcommands of subcommands too, as a block of
// its own that help2man makes a sub-section of the manual page: the whole
// command ending in ":", its description, a blank line, then its operands
// and options by name and the values they take.
TEST(CommandLine, HelpAllGivesEveryCommandABlockOfItsOwn) {
  const auto run = RunProgram(TOLMEK_CTL_PROGRAM, {"--help-all"});
  ASSERT_EQ(run.exit, 0) << run.err;
  const char* blocks[] = {
      "\n\ntolmekctl regs START COUNT:\n  Print COUNT holding registers from START, one a line\n\n"
      "  START 0..65535                the first register\n"
      "  COUNT 0..65536                how many registers\n\n",
      "\n\ntolmekctl dat export ID FILE:\n",
      "\n\ntolmekctl dat list [OPTIONS] FILE:\n  Print the program listing of FILE\n\n"
      "  FILE                          the exchange file\n"
      "  --axes 4|5|6                  the machine's axis count (6 unless given)\n",
      "\n\ntolmekctl dat build [OPTIONS] JSONFILE:\n",
      "  -o FILE.dat (required)        the exchange file to write\n",
      "\n\ntolmekctl restore [OPTIONS] FILE:\n",
      "\nEnvironment:\n  TOLMEK_COM_PATTERN            The device of serial port COM n: a printf pattern whose one %d "
      "receives the COM number n",
  };
  for (const char* block : blocks) EXPECT_NE(run.out.find(block), std::string::npos) << block << "\n" << run.out;
  // The parser's own words do not show.
  for (const char* word : {"Positionals:", "REQUIRED", "INT:", "TEXT:FLOAT"}) {
    EXPECT_EQ(run.out.find(word), std::string::npos) << word;
  }
}

TEST(CommandLine, ASimulatorOptionOutOfRangeIsRefusedBeforeAnythingStarts) {
  const auto run = RunProgram(TOLMEK_SIM_PROGRAM, {"--axes", "7", "--listen", "127.0.0.1:0"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--axes: must be 4, 5 or 6, not \"7\""), std::string::npos) << run.err;
}

}  // namespace
