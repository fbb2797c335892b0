// The plant link's settings: the broker's address, the machine name as a
// topic level, the [plant] section, the password file that its owner alone
// may read, and the command line over the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "link/settings_file.h"
#include "plant/plant_settings.h"
#include "tests/link/settings_file_cases.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace tolmek::plant {
namespace {

// Checks the settings from the smallest part up: the address, the machine name, the [plant]
// section and the password file each by their own function, then ResolvePlantSettings, which joins
// them with the command line. These functions return false on a fault and put the reason in a
// problem string, so the tests look at the result, the reason and what is left in the outputs.
// Most rules stand in tables, where a new row is a new test. Tests that need files write them into
// a temporary directory.
struct AddressCase {
  const char* name;
  const char* text;
  bool ok;
  const char* host;
  int port;
};

class BrokerAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BrokerAddressTest, ReadsHostAndPort) {
  const AddressCase& c = GetParam();
  // A marker value: after a refusal it must still be there, which shows that a bad address does
  // not leave a half-read host behind.
  std::string host = "unchanged";
  int port = -1;
  std::string problem;
  EXPECT_EQ(ParseBrokerAddress(c.text, host, port, problem), c.ok) << problem;
  if (c.ok) {
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
  } else {
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(host, "unchanged");
  }
}

// An address without a port gets 1883. An IPv6 address needs brackets, because in fe80::1 the last
// colon could as well begin a port. Ports 0 and 65536 lie just outside the range on either side,
// and a URL is refused, not cut down to its host.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BrokerAddressTest,
    ::testing::Values(AddressCase{"HostAlone", "mqtt.shop.lan", true, "mqtt.shop.lan", 1883},
                      AddressCase{"HostAndPort", "10.0.0.5:8883", true, "10.0.0.5", 8883},
                      AddressCase{"Ipv6InBrackets", "[::1]:1884", true, "::1", 1884},
                      AddressCase{"Ipv6InBracketsNoPort", "[fe80::1]", true, "fe80::1", 1883},
                      AddressCase{"Ipv6WithoutBrackets", "fe80::1", false, "", 0},
                      AddressCase{"EmptyHost", ":1883", false, "", 0},
                      AddressCase{"Empty", "", false, "", 0},
                      AddressCase{"PortZero", "host:0", false, "", 0},
                      AddressCase{"PortTooLarge", "host:65536", false, "", 0},
                      AddressCase{"PortNotANumber", "host:mqtt", false, "", 0},
                      AddressCase{"ColonWithoutPort", "host:", false, "", 0},
                      AddressCase{"SpaceInHost", "my host", false, "", 0},
                      AddressCase{"SlashInHost", "mqtt://host", false, "", 0}),
    tolmek::testing::CaseName{});

struct MachineCase {
  const char* name;
  // A string and not a pointer like the other tables, because two cases build their text at run
  // time and a pointer into such a temporary would not outlive the row.
  std::string text;
  bool ok;
};

class MachineNameTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MachineNameTest, TakesOnlyWhatStandsAsOneTopicLevel) {
  std::string problem;
  EXPECT_EQ(CheckMachineName(GetParam().text, problem), GetParam().ok) << problem;
  // The problem is empty exactly when the name is accepted, so a caller may show it without
  // looking at the result first.
  EXPECT_EQ(problem.empty(), GetParam().ok);
}

// A slash would split the name into two topic levels, and + and # are MQTT's wildcards, which may
// not stand in a topic that is published to. The limit is tested from both sides: 64 letters pass
// and 65 do not.
INSTANTIATE_TEST_SUITE_P(Names, MachineNameTest,
                         ::testing::Values(MachineCase{"Plain", "W07", true},
                                           MachineCase{"DotsAndDashes", "hall-2.w07", true},
                                           MachineCase{"Chinese", "繞線機7", true},
                                           MachineCase{"Longest", std::string(64, 'w'), true},
                                           MachineCase{"TooLong", std::string(65, 'w'), false},
                                           MachineCase{"Empty", "", false},
                                           MachineCase{"Slash", "hall/W07", false},
                                           MachineCase{"Plus", "W+", false},
                                           MachineCase{"Hash", "W#", false},
                                           MachineCase{"ControlCharacter", "W\n07", false}),
                         tolmek::testing::CaseName{});

TEST(PlantConfigTest, ReadsThePlantSectionAndSkipsTheOthers) {
  // The text mixes what a hand-edited file may hold: spaces around key and value, a Windows line
  // end, both kinds of comment line, and a broker key in another section that must not be taken.
  // The unknown key under [other] is no fault, while in [plant] it would be.
  const char* text =
      "# tolmek settings\n"
      "[window]\n"
      "broker = not this one\n"
      "[plant]\n"
      "  broker = mqtt.shop.lan:8883 \n"
      "machine=W07\r\n"
      "; the login\n"
      "username = w07\n"
      "password-file = /home/op/.config/tolmek/plant-password\n"
      "ca-file = /etc/ssl/shop-ca.pem\n"
      "cert-file = /etc/ssl/w07.pem\n"
      "key-file = /etc/ssl/w07.key\n"
      "[other]\n"
      "whatever = 1\n";
  PlantConfig config;
  std::string problem;
  ASSERT_TRUE(ParsePlantConfig(text, config, problem)) << problem;
  EXPECT_EQ(config.broker, "mqtt.shop.lan:8883");
  EXPECT_EQ(config.machine, "W07");
  EXPECT_EQ(config.username, "w07");
  EXPECT_EQ(config.passwordFile, "/home/op/.config/tolmek/plant-password");
  EXPECT_EQ(config.caFile, "/etc/ssl/shop-ca.pem");
  EXPECT_EQ(config.certFile, "/etc/ssl/w07.pem");
  EXPECT_EQ(config.keyFile, "/etc/ssl/w07.key");
}

class PlantFileTest : public ::testing::TestWithParam<tolmek::testing::PlantFileCase> {};

// The same files are held to the window's QSettings in tests/app/library_setup_test.cpp.
TEST_P(PlantFileTest, ReadsTheValuesAsTheSettingsFileWritesThem) {
  PlantConfig config;
  std::string problem;
  ASSERT_TRUE(ParsePlantConfig(GetParam().text, config, problem)) << problem;
  EXPECT_EQ(config.broker, GetParam().broker);
  EXPECT_EQ(config.machine, GetParam().machine);
}

INSTANTIATE_TEST_SUITE_P(Files, PlantFileTest, ::testing::ValuesIn(tolmek::testing::kPlantFileCases),
                         tolmek::testing::CaseName{});

struct ConfigFault {
  const char* name;
  const char* text;
  // A part of the message and not the whole, so the wording around it may change.
  const char* says;
};

class PlantConfigFaultTest : public ::testing::TestWithParam<ConfigFault> {};

// The faults have to be reported with a place or key that the user can find in the file.
TEST_P(PlantConfigFaultTest, IsRefusedWithItsLine) {
  PlantConfig config;
  std::string problem;
  EXPECT_FALSE(ParsePlantConfig(GetParam().text, config, problem));
  EXPECT_NE(problem.find(GetParam().says), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlantConfigFaultTest,
    ::testing::Values(ConfigFault{"UnknownKey", "[plant]\nbrokr = host\n", "line 2: unknown key \"brokr\""},
                      ConfigFault{"NoEquals", "[plant]\nbroker host\n", "line 2: not key = value"},
                      ConfigFault{"UnclosedSection", "[plant\n", "line 1"},
                      ConfigFault{"PasswordInTheFile", "[plant]\npassword = s3cret\n", "password-file"},
                      ConfigFault{"ValueThatIsAList", "[plant]\nmachine = W07\nca-file = /a.pem,/b.pem\n",
                                  "line 3: the value of ca-file is a list"},
                      ConfigFault{"LineNumberPastACarriedOnLine", "[plant]\nca-file = /etc/\\\nca.pem\nbrokr = b\n",
                                  "line 4: unknown key"}),
    tolmek::testing::CaseName{});

// The message is meant to be shown, so it may name the key but not repeat the value that was found
// there.
TEST(PlantConfigTest, APasswordWrittenIntoTheFileIsNotRepeatedInTheProblem) {
  PlantConfig config;
  std::string problem;
  EXPECT_FALSE(ParsePlantConfig("[plant]\npassword = s3cret-word\n", config, problem));
  EXPECT_EQ(problem.find("s3cret-word"), std::string::npos) << problem;
}

struct PasswordFileCase {
  const char* name;
  // Given in octal, as the refusal prints it: 0640 appears as "mode 640".
  mode_t mode;
  const char* content;
  bool ok;
  const char* says;  // in the problem when refused
};

class PasswordFileTest : public ::testing::TestWithParam<PasswordFileCase> {};

TEST_P(PasswordFileTest, IsReadOnlyWhenItsOwnerAloneMayReadIt) {
  const PasswordFileCase& c = GetParam();
  tolmek::testing::TempDir dir;
  const std::string path = dir / "password";
  ASSERT_TRUE(tolmek::testing::WriteBytes(path, c.content));
  // Set after writing, since the owner could not open a 0400 file for writing, and by chmod, whose
  // result does not depend on the umask.
  ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
  std::string password;
  std::string problem;
  EXPECT_EQ(ReadPasswordFile(path, password, problem), c.ok) << problem;
  if (c.ok) {
    // The accepted cases all hold the same password, with a newline, without one, or with a
    // carriage return and a second line. Only the first line counts, and its line end is not part
    // of the password.
    EXPECT_EQ(password, "s3cret");
  } else {
    EXPECT_TRUE(password.empty());
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    EXPECT_EQ(problem.find("s3cret"), std::string::npos) << "the problem shows the password: " << problem;
  }
}

// One bit for the group or for others is enough for a refusal, even if it only allows writing. In
// the last case the mode is right, but the first line is empty.
INSTANTIATE_TEST_SUITE_P(
    Files, PasswordFileTest,
    ::testing::Values(PasswordFileCase{"OwnerOnly", 0600, "s3cret\n", true, ""},
                      PasswordFileCase{"OwnerReadOnly", 0400, "s3cret", true, ""},
                      PasswordFileCase{"WindowsLineEnd", 0600, "s3cret\r\nsecond line\n", true, ""},
                      PasswordFileCase{"GroupMayRead", 0640, "s3cret\n", false, "mode 640"},
                      PasswordFileCase{"OthersMayRead", 0604, "s3cret\n", false, "mode 604"},
                      PasswordFileCase{"GroupMayWrite", 0620, "s3cret\n", false, "mode 620"},
                      PasswordFileCase{"Empty", 0600, "\n", false, "holds no password"}),
    tolmek::testing::CaseName{});

TEST(PasswordFileRefusalTest, ALinkADirectoryAndAMissingFileAreRefused) {
  tolmek::testing::TempDir dir;
  const std::string real = dir / "password";
  ASSERT_TRUE(tolmek::testing::WriteBytes(real, "s3cret\n"));
  // The link's target is a file that would be accepted on its own, so the refusal below is due to
  // the link and not to the mode or the content.
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(real.c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  for (const std::string& path : {dir / "link", dir / "folder", dir / "missing"}) {
    std::string password;
    std::string problem;
    EXPECT_FALSE(ReadPasswordFile(path, password, problem)) << path;
    EXPECT_TRUE(password.empty()) << path;
    // The problem must name the path as it was given, which for the link is the link and not its
    // target.
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
  }
}

// SetUp only fixes the path of the settings file and does not write it, so a test that does not
// call WriteConfig runs without one.
class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.valid());
    config_ = dir_ / "tolmek.conf";
  }
  void WriteConfig(const std::string& text) { ASSERT_TRUE(tolmek::testing::WriteBytes(config_, text)); }
  // The mode is left to the caller, so the same helper makes both the accepted and the refused
  // password file.
  void WritePassword(mode_t mode) {
    ASSERT_TRUE(tolmek::testing::WriteBytes(dir_ / "password", "pa55word\n"));
    ASSERT_EQ(::chmod((dir_ / "password").c_str(), mode), 0);
  }
  tolmek::testing::TempDir dir_;
  std::string config_;
};

// No broker is a valid setup and not a fault: the call succeeds and the link is simply not
// enabled. That holds without a settings file as well as with one that names a machine but no
// broker.
TEST_F(ResolveTest, WithoutABrokerAnywhereNothingIsPublished) {
  PlantSettings settings;
  std::string problem;
  EXPECT_TRUE(ResolvePlantSettings("", "", config_, settings, problem)) << problem;
  EXPECT_FALSE(settings.enabled());
  WriteConfig("[plant]\nmachine = W07\n");
  EXPECT_TRUE(ResolvePlantSettings("", "", config_, settings, problem)) << problem;
  EXPECT_FALSE(settings.enabled());
}

TEST_F(ResolveTest, TheCommandLineStandsOverTheFile) {
  WritePassword(0600);
  WriteConfig("[plant]\nbroker = file-broker:1884\nmachine = W01\nusername = w07\npassword-file = " +
              (dir_ / "password") + "\n");
  PlantSettings settings;
  std::string problem;
  ASSERT_TRUE(ResolvePlantSettings("", "", config_, settings, problem)) << problem;
  EXPECT_EQ(settings.host, "file-broker");
  EXPECT_EQ(settings.port, 1884);
  EXPECT_EQ(settings.machine, "W01");
  EXPECT_EQ(settings.username, "w07");
  EXPECT_EQ(settings.password, "pa55word");
  // Uses the same settings object again, so nothing may be left over from the first call. The new
  // broker has no port of its own and gets the default 1883, not the 1884 of the file's broker,
  // while the username, which the command line does not give, still comes from the file.
  ASSERT_TRUE(ResolvePlantSettings("line-broker", "W07", config_, settings, problem)) << problem;
  EXPECT_EQ(settings.host, "line-broker");
  EXPECT_EQ(settings.port, kDefaultBrokerPort);
  EXPECT_EQ(settings.machine, "W07");
  EXPECT_EQ(settings.username, "w07");
  EXPECT_EQ(settings.BrokerText(), "line-broker:1883");
}

TEST_F(ResolveTest, TheHostNameIsTheMachineNameByDefault) {
  PlantSettings settings;
  std::string problem;
  ASSERT_TRUE(ResolvePlantSettings("broker", "", config_, settings, problem)) << problem;
  // Compared with HostName() and not with a fixed text, so the test holds on whatever computer it
  // runs.
  EXPECT_EQ(settings.machine, HostName());
  EXPECT_FALSE(settings.machine.empty());
  // Without a dot, so a domain behind the host name does not get into the topic.
  EXPECT_EQ(settings.machine.find('.'), std::string::npos);
}

TEST_F(ResolveTest, APasswordFileOthersMayReadTurnsTheLinkOff) {
  WritePassword(0644);
  WriteConfig("[plant]\nbroker = broker\nusername = w07\npassword-file = " + (dir_ / "password") + "\n");
  PlantSettings settings;
  std::string problem;
  // The whole link is refused; it is not tried without the password, which would only show up
  // later as a refused login.
  EXPECT_FALSE(ResolvePlantSettings("", "", config_, settings, problem));
  EXPECT_FALSE(settings.enabled());
  EXPECT_TRUE(settings.password.empty());
  // The message tells the user the command that puts it right.
  EXPECT_NE(problem.find("chmod 600"), std::string::npos) << problem;
  EXPECT_EQ(problem.find("pa55word"), std::string::npos) << problem;
}

TEST_F(ResolveTest, SettingsThatDoNotGoTogetherAreRefused) {
  PlantSettings settings;
  std::string problem;
  // The password file is never written in this test. The missing username has to be what is
  // reported, not the missing file.
  WriteConfig("[plant]\npassword-file = " + (dir_ / "password") + "\n");
  EXPECT_FALSE(ResolvePlantSettings("broker", "W07", config_, settings, problem));
  EXPECT_NE(problem.find("needs a username"), std::string::npos) << problem;
  // A client certificate without its key. The next file has the pair but no CA to check the broker
  // with.
  WriteConfig("[plant]\nca-file = ca.pem\ncert-file = w07.pem\n");
  EXPECT_FALSE(ResolvePlantSettings("broker", "W07", config_, settings, problem));
  EXPECT_NE(problem.find("go together"), std::string::npos) << problem;
  WriteConfig("[plant]\ncert-file = w07.pem\nkey-file = w07.key\n");
  EXPECT_FALSE(ResolvePlantSettings("broker", "W07", config_, settings, problem));
  EXPECT_NE(problem.find("ca-file"), std::string::npos) << problem;
  EXPECT_FALSE(ResolvePlantSettings("broker", "hall/W07", config_, settings, problem));
  EXPECT_FALSE(settings.enabled());
}

TEST(DefaultConfigPathTest, IsInTheUsersConfigurationFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before the variable is changed, because setenv may invalidate the text that getenv
  // points to.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  // Expected and not asserted, so that a failure does not leave the test before the variable is
  // put back.
  EXPECT_EQ(link::SettingsFilePath(), "/somewhere/config/tolmek/tolmek.conf");
  // The pointer is only compared here, not read. It tells a variable that was unset from one that
  // was set but empty, which the saved copy cannot.
  if (old != nullptr) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace tolmek::plant
