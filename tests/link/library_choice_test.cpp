// Which client library a program takes: the command line over the
// environment over the settings file, a prefix with the library it came
// with, and the settings file read as the window reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "link/library_choice.h"
#include "link/loaded_library.h"
#include "link/wire_client.h"
#include "tests/link/settings_file_cases.h"
#include "tests/support/temp_dir.h"

namespace tolmek::link {
namespace {

// One row of the precedence table: what each of the three places says, then the choice expected
// from them. An empty {} stands for a place that gives neither library nor prefix.
struct ChoiceCase {
  const char* name;
  LibrarySetting commandLine, environment, file;
  std::string library, prefix, from;
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, FollowsThePlaces) {
  const ChoiceCase& c = GetParam();
  const LibraryChoice choice = ChooseLibrary(c.commandLine, c.environment, c.file, "/home/op/.config/tolmek/tolmek.conf");
  EXPECT_EQ(choice.library, c.library);
  EXPECT_EQ(choice.prefix, c.prefix);
  EXPECT_EQ(choice.from, c.from);
  // The built-in client is recognised by an empty library path alone, so prefixes with no library
  // anywhere still count as built in.
  EXPECT_EQ(choice.builtIn(), c.library.empty());
}

// Must match the path literal passed to ChooseLibrary in FollowsThePlaces, since the choice
// reports that path back as its source when the library comes from the file.
const char* const kFile = "/home/op/.config/tolmek/tolmek.conf";

// The source always names the library's place, even when the prefix came from a higher one: file
// library /opt/a.so with command-line prefix CC_ expects CC_ but kFile. Where no prefix applies,
// MC_ is expected. The names become test name suffixes, so gtest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Choice,
    ::testing::Values(
        ChoiceCase{"NothingIsTheBuiltInClient", {}, {}, {}, "", "", ""},
        ChoiceCase{"FileAlone", {}, {}, {"/opt/qx/libqx.so", "QX_"}, "/opt/qx/libqx.so", "QX_", kFile},
        ChoiceCase{"FileWithoutPrefixTakesMC", {}, {}, {"/opt/a.so", ""}, "/opt/a.so", "MC_", kFile},
        ChoiceCase{"EnvironmentOverFile", {}, {"/env/b.so", "EB_"}, {"/opt/a.so", "QX_"}, "/env/b.so", "EB_",
                   "TOLMEK_LIBRARY"},
        ChoiceCase{"CommandLineOverBoth", {"/cli/c.so", "CC_"}, {"/env/b.so", "EB_"}, {"/opt/a.so", "QX_"},
                   "/cli/c.so", "CC_", "--library"},
        // The file's prefix belongs to the file's library, not to another.
        ChoiceCase{"APrefixBelowTheLibrarysPlaceIsNotTaken", {"/cli/c.so", ""}, {}, {"/opt/a.so", "QX_"},
                   "/cli/c.so", "MC_", "--library"},
        // A prefix above it is meant for it.
        ChoiceCase{"APrefixAboveTheLibrarysPlaceIsTaken", {"", "CC_"}, {}, {"/opt/a.so", "QX_"}, "/opt/a.so", "CC_",
                   kFile},
        ChoiceCase{"EnvironmentPrefixForTheFilesLibrary", {}, {"", "EB_"}, {"/opt/a.so", ""}, "/opt/a.so", "EB_",
                   kFile},
        ChoiceCase{"APrefixWithoutALibraryIsTheBuiltInClient", {"", "CC_"}, {"", "EB_"}, {"", "QX_"}, "", "", ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(Choice, IsDescribedForTheAboutBoxAndTheVersion) {
  EXPECT_EQ(DescribeChoice(LibraryChoice{}), "built-in wire client");
  EXPECT_EQ(DescribeChoice(LibraryChoice{"/opt/qx/libqx.so", "QX_", "TOLMEK_LIBRARY"}),
            "/opt/qx/libqx.so, prefix QX_ (from TOLMEK_LIBRARY)");
}

TEST(Choice, TheEnvironmentIsRead) {
  ::setenv("TOLMEK_LIBRARY", "/env/libqx.so", 1);
  ::setenv("TOLMEK_LIBRARY_PREFIX", "QX_", 1);
  // Taken while both variables are set but checked after they are gone, so the setting has to keep
  // its own text.
  const LibrarySetting set = EnvironmentLibrarySetting();
  ::unsetenv("TOLMEK_LIBRARY");
  ::unsetenv("TOLMEK_LIBRARY_PREFIX");
  EXPECT_EQ(set.library, "/env/libqx.so");
  EXPECT_EQ(set.prefix, "QX_");
  // Unset variables read as empty strings, the same form ChooseLibrary gets from a place that says
  // nothing.
  const LibrarySetting unset = EnvironmentLibrarySetting();
  EXPECT_EQ(unset.library, "");
  EXPECT_EQ(unset.prefix, "");
}

TEST(Choice, OpensTheWireClientOrTheLoadedLibrary) {
  std::string error;
  auto builtIn = OpenChosenLibrary(LibraryChoice{}, &error);
  // The cast gives null both for another kind of client and for a failed open, so this one check
  // covers both.
  EXPECT_NE(dynamic_cast<WireClientLibrary*>(builtIn.get()), nullptr);
  auto loaded = OpenChosenLibrary(LibraryChoice{TOLMEK_QX_LIBRARY, "QX_", "--library"}, &error);
  auto* library = dynamic_cast<LoadedClientLibrary*>(loaded.get());
  // Fatal, because the next line dereferences the pointer; a failed open shows its reason here.
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(library->path(), TOLMEK_QX_LIBRARY);
  // One absent function is enough to refuse the whole library. The message joins the prefix to the
  // bare function name, so QX_ gives QX_FlashWriteFloats.
  EXPECT_EQ(OpenChosenLibrary(LibraryChoice{TOLMEK_QX_WITHOUT_FLASH_WRITE, "QX_", "--library"}, &error), nullptr);
  EXPECT_EQ(error, std::string("client library ") + TOLMEK_QX_WITHOUT_FLASH_WRITE + " lacks QX_FlashWriteFloats");
}

// ---- The settings file ----

using tolmek::testing::FileCase;
using tolmek::testing::kSettingsFileCases;

class SettingsText : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsText, IsReadAsTheWindowReadsIt) {
  const LibrarySetting setting = ParseSettingsText(GetParam().text);
  EXPECT_EQ(setting.library, GetParam().library);
  EXPECT_EQ(setting.prefix, GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsText, ::testing::ValuesIn(kSettingsFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(SettingsFile, IsUnderTheConfigurationFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied before the first setenv, which may invalidate the pointer getenv returned. Afterwards
  // the pointer serves only to tell whether the variable was set.
  const std::string savedText = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(SettingsFilePath(), "/tmp/cfg/tolmek/tolmek.conf");
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: not taken
  // With HOME=/home/op this expects /home/op/.config/tolmek/tolmek.conf; without a home folder
  // there is no path at all.
  EXPECT_EQ(SettingsFilePath(), home.empty() ? "" : home + "/.config/tolmek/tolmek.conf");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), home.empty() ? "" : home + "/.config/tolmek/tolmek.conf");
  // If the variable was not set at the start, the unsetenv above has already put that state back.
  if (saved != nullptr) ::setenv("XDG_CONFIG_HOME", savedText.c_str(), 1);
}

TEST(SettingsFile, IsReadAndAMissingOneSaysNothing) {
  tolmek::testing::TempDir dir;
  const std::string path = dir.File("tolmek.conf");
  // Nothing has been written yet, so this reads a file that does not exist.
  EXPECT_EQ(ReadSettingsFile(path).library, "");
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // next read.
  std::ofstream(path) << "[controller]\nlibrary=/opt/qx/libqx.so\nprefix=QX_\n";
  const LibrarySetting setting = ReadSettingsFile(path);
  EXPECT_EQ(setting.library, "/opt/qx/libqx.so");
  EXPECT_EQ(setting.prefix, "QX_");
}

}  // namespace
}  // namespace tolmek::link
