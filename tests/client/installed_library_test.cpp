// libtolmek-client as another program sees it: installed with cmake
// --install into a fresh prefix, a C program compiled as C99 against the
// installed header and pkg-config file, run against tolmek-sim.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace {

using tolmek::testing::ProgramRun;
using tolmek::testing::RunProgram;

// Splits at whitespace only, so a run of blanks gives no empty word and quotes are not understood:
// a flag must not hold a space.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(InstalledLibrary, ACProgramBuiltAgainstTheHeaderAndPkgConfigReadsRegister450) {
  tolmek::testing::TempDir dir;
  const std::string prefix = dir / "prefix";
  for (const char* component : {"library", "development"}) {
    const ProgramRun install =
        RunProgram(TOLMEK_CMAKE, {"--install", TOLMEK_BUILD_DIR, "--prefix", prefix, "--component", component});
    // Stops at the first component that fails, so the later steps do not run against a half-filled
    // prefix.
    ASSERT_EQ(install.exit, 0) << install.out << install.err;
  }
  const std::string libdir = prefix + "/" + TOLMEK_LIBDIR;
  ASSERT_TRUE(std::filesystem::exists(prefix + "/include/tolmek/controller_calls.h"));

  const ProgramRun flags = RunProgram(TOLMEK_PKG_CONFIG, {"--cflags", "--libs", "tolmek-client"}, "",
                                      {{"PKG_CONFIG_PATH", libdir + "/pkgconfig"}, {"PKG_CONFIG_LIBDIR", ""}});
  ASSERT_EQ(flags.exit, 0) << flags.err;
  // The file finds its prefix from where it lies.
  bool includesTheHeaders = false;
  for (const std::string& flag : Words(flags.out)) {
    // `exists` comes first because `equivalent` throws on a missing path. `equivalent` compares
    // what lies on disk, so a flag that reaches the directory through ".." counts as well.
    if (flag.rfind("-I", 0) == 0 && std::filesystem::exists(flag.substr(2)) &&
        std::filesystem::equivalent(flag.substr(2), prefix + "/include")) {
      includesTheHeaders = true;
    }
  }
  EXPECT_TRUE(includesTheHeaders) << flags.out;

  const std::string program = dir / "read_register_450";
  // "-x c" applies to the source alone; "-x none" goes back to judging by suffix, or a library
  // file among the flags that follow would be read as C text.
  std::vector<std::string> cc = {"-std=c99", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-x", "c",
                                 TOLMEK_C_SOURCE, "-x", "none"};
  for (const std::string& flag : Words(TOLMEK_C_EXTRA_FLAGS)) cc.push_back(flag);
  // The library flags follow the source because a linker may resolve symbols from left to right.
  for (const std::string& flag : Words(flags.out)) cc.push_back(flag);
  cc.insert(cc.end(), {"-o", program});
  const ProgramRun build = RunProgram(TOLMEK_C_COMPILER, cc);
  ASSERT_EQ(build.exit, 0) << build.out << build.err;

  tolmek::testing::SimProcess sim;
  ASSERT_TRUE(sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin"})) << sim.problem();
  // The prefix is not among the loader's usual directories, so a shared library there is found
  // only through this variable.
  const ProgramRun run = RunProgram(program, {sim.address()}, "", {{"LD_LIBRARY_PATH", libdir}});
  EXPECT_EQ(run.exit, 0) << run.err;
  // The first 11 is the text reply to the query, the second the word from MC_GetRegisters.
  EXPECT_EQ(run.out, "11\n11\n");
}

}  // namespace
