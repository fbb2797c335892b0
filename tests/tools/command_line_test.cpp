// The three programs' command lines: --help and --version answer on
// standard output with exit 0, a mistake is named on standard error with
// exit 2, and nothing else runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/program_run.h"

namespace {

using tolmek::testing::RunProgram;

struct Program {
  const char* name;
  const char* path;
  const char* option;  // one option its help must describe
};

std::vector<Program> Programs() {
  std::vector<Program> programs = {{"tolmek-sim", TOLMEK_SIM_PROGRAM, "--baud"}, {"tolmekctl", TOLMEK_CTL_PROGRAM, "--eth"}};
#ifdef TOLMEK_GUI_PROGRAM
  programs.push_back({"tolmek", TOLMEK_GUI_PROGRAM, "--version"});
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

TEST_P(CommandLine, VersionIsTheProgramAndTheProjectVersion) {
  const auto run = RunProgram(GetParam().path, {"--version"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, std::string(GetParam().name) + " " + TOLMEK_VERSION_TEXT + "\n");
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

TEST(CommandLine, ASimulatorOptionOutOfRangeIsRefusedBeforeAnythingStarts) {
  const auto run = RunProgram(TOLMEK_SIM_PROGRAM, {"--axes", "7", "--listen", "127.0.0.1:0"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--axes: must be 4, 5 or 6, not \"7\""), std::string::npos) << run.err;
}

}  // namespace
