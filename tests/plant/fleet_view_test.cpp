// tolmekctl plant's fleet view: the status messages read into lines, their
// order (in alarm first, offline last), the table with offline lines greyed
// on a terminal, the JSON, and --once against a real broker.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <signal.h>

#include <cstdlib>
#include <sstream>

#include "tests/plant/broker.h"
#include "tests/support/temp_dir.h"
#include "tools/plant_command.h"

namespace tolmek::tools {
namespace {

using nlohmann::json;

// Of the three payloads, this one carries a machine key of its own. The broker tests paste it
// between single quotes into a shell command line, so neither it nor kOffline may contain a single
// quote.
const char* kRunning = R"({"machine": "W07", "online": true, "linked": true, "screen": 11, "state": "running",
  "file_id": 1, "file_name": "DEMO", "count": 42, "target": 500, "last_cycle_seconds": 37, "alarms": [],
  "time": "2026-12-30T06:15:00.000Z"})";
// Target 0 stands for a run without a target and shows as 7/- in the table. The Chinese file name
// takes 6 bytes but 4 terminal columns, as many as DEMO, which matters to the column check further
// down.
const char* kInAlarm = R"({"online": true, "linked": true, "screen": 100, "state": "idle", "file_id": 2,
  "file_name": "繞線", "count": 7, "target": 0, "last_cycle_seconds": 12,
  "alarms": [{"coil": 363, "text": "斷線報警"}], "time": "2026-12-30T06:15:00.000Z"})";
// What an unlinked machine sends: the keys are all there, with null for what is not known, while
// alarms stays an empty array.
const char* kOffline = R"({"online": false, "linked": false, "screen": null, "state": null, "file_id": null,
  "file_name": null, "count": null, "target": null, "last_cycle_seconds": null, "alarms": [],
  "time": "2026-12-30T06:15:00.000Z"})";

// Parses the three payloads into the map that FleetOrder takes. The map sorts by name (A01, W07,
// W12), so the order the tests expect (W12, W07, A01) has to come from FleetOrder. The checks
// inside are EXPECT because ASSERT cannot be used in a function that returns a value.
std::map<std::string, FleetLine> Fleet() {
  std::map<std::string, FleetLine> machines;
  // Spelling out std::pair on the first element fixes the list's type; the braced ones after it
  // are converted to that type.
  for (const auto& [name, payload] : {std::pair{"W07", kRunning}, {"A01", kOffline}, {"W12", kInAlarm}}) {
    FleetLine line;
    EXPECT_TRUE(ParseFleetStatus(name, payload, line)) << name;
    machines[name] = line;
  }
  return machines;
}

// A topic counts when it has exactly three levels, tolmek, a machine name that is not empty, and
// status. Anything else gives an empty string, so an empty result means the topic is to be passed
// over.
TEST(FleetViewTest, TheMachineComesFromTheStatusTopic) {
  EXPECT_EQ(MachineOfTopic("tolmek/W07/status"), "W07");
  EXPECT_EQ(MachineOfTopic("tolmek/W07/cycles"), "");
  EXPECT_EQ(MachineOfTopic("tolmek//status"), "");
  EXPECT_EQ(MachineOfTopic("other/W07/status"), "");
  EXPECT_EQ(MachineOfTopic("tolmek/hall/W07/status"), "");
}

TEST(FleetViewTest, ReadsAStatusAndRefusesWhatIsNone) {
  FleetLine line;
  ASSERT_TRUE(ParseFleetStatus("W12", kInAlarm, line));
  EXPECT_TRUE(line.online);
  EXPECT_EQ(line.state, "idle");
  EXPECT_EQ(line.fileName, "繞線");
  EXPECT_EQ(line.count, 7);
  ASSERT_EQ(line.alarms.size(), 1u);
  EXPECT_EQ(line.alarms[0].first, 363);
  // The same line is filled a second time on purpose: it still holds count 7 from W12, and the
  // null in this payload has to clear it rather than leave the old value standing.
  ASSERT_TRUE(ParseFleetStatus("A01", kOffline, line));
  EXPECT_FALSE(line.count.has_value());
  // Four ways to be no status: nothing at all, text that is not JSON, JSON that is no object, and
  // an object that has a count but lacks keys such as online.
  for (const char* payload : {"", "not json", "[1, 2]", R"({"count": 3})"}) {
    EXPECT_FALSE(ParseFleetStatus("X", payload, line)) << payload;
  }
}

// W12 is idle and still comes before the running W07, because its alarm decides and not its state.
TEST(FleetViewTest, MachinesInAlarmStandFirstAndOfflineOnesLast) {
  const std::vector<FleetLine> lines = FleetOrder(Fleet());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].machine, "W12");
  EXPECT_EQ(lines[1].machine, "W07");
  EXPECT_EQ(lines[2].machine, "A01");
}

TEST(FleetViewTest, TheTableHasALineAMachineAndGreysTheOfflineOnes) {
  const std::vector<FleetLine> lines = FleetOrder(Fleet());
  const std::string plain = FleetTable(lines, false);
  std::istringstream rows(plain);
  std::vector<std::string> text;
  for (std::string row; std::getline(rows, row);) text.push_back(row);
  // One heading and three machines. The fatal check keeps the indexing below from running past the
  // end of the vector.
  ASSERT_EQ(text.size(), 4u) << plain;
  EXPECT_EQ(text[0].rfind("MACHINE", 0), 0u);
  EXPECT_EQ(text[1].rfind("W12", 0), 0u);
  EXPECT_NE(text[1].find("363 斷線報警"), std::string::npos);
  // A target of 0 is written as a dash, so a run without a target does not read as 7/0.
  EXPECT_NE(text[1].find("7/-"), std::string::npos);
  EXPECT_NE(text[2].find("running"), std::string::npos);
  EXPECT_NE(text[2].find("42/500"), std::string::npos);
  EXPECT_NE(text[2].find("37 s"), std::string::npos);
  EXPECT_NE(text[3].find("offline"), std::string::npos);
  // Without colour no escape character may appear, so the table can go into a file or a pipe.
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  // The columns line up, the Chinese file name counted two columns a character.
  EXPECT_EQ(text[1].find("  idle"), text[2].find("  running"));

  const std::string colour = FleetTable(lines, true);
  // ESC[2m is the terminal's faint attribute. It has to stand directly before the machine name, so
  // the whole row is dimmed from its first column.
  EXPECT_NE(colour.find("\x1b[2mA01"), std::string::npos) << "the offline machine is not greyed";
  EXPECT_EQ(colour.find("\x1b[2mW07"), std::string::npos);
}

// The array keeps FleetOrder's order. The payloads of W12 and A01 have no machine key, so the
// names found here were added from the fleet's own record of them.
TEST(FleetViewTest, TheJsonIsAnArrayOfTheStatusesWithTheirMachine) {
  const json fleet = json::parse(FleetJson(FleetOrder(Fleet())));
  ASSERT_EQ(fleet.size(), 3u);
  EXPECT_EQ(fleet[0]["machine"], "W12");
  EXPECT_EQ(fleet[0]["alarms"][0]["coil"], 363);
  EXPECT_EQ(fleet[2]["machine"], "A01");
  EXPECT_EQ(fleet[2]["online"], false);
}

TEST(FleetViewTest, OnceListsTheRetainedStatusesOfTheBroker) {
  tolmek::testing::TempDir dir;
  tolmek::testing::Broker broker;
  ASSERT_TRUE(broker.Start(dir.path())) << broker.problem();
  // With -r the broker keeps the last message of each topic. The statuses are published before the
  // command subscribes, so being retained is what lets it see them. With QoS 1 mosquitto_pub waits
  // for the broker's acknowledgement before it exits.
  const std::string pub = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.port()) + " -q 1 -r ";
  ASSERT_TRUE(tolmek::testing::Shell(pub + "-t tolmek/W07/status -m '" + std::string(kRunning) + "'"));
  ASSERT_TRUE(tolmek::testing::Shell(pub + "-t tolmek/A01/status -m '" + std::string(kOffline) + "'"));
  PlantCommand command;
  command.broker = broker.address();
  command.once = true;
  command.config = dir / "none.conf";
  std::ostringstream out, err;
  ASSERT_EQ(RunPlantCommand(command, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("W07"), std::string::npos) << out.str();
  EXPECT_LT(out.str().find("W07"), out.str().find("A01")) << out.str();

  command.json = true;
  // Empties the stream of the table from the first run; with that text still in front, the JSON
  // parse below would throw.
  out.str({});
  ASSERT_EQ(RunPlantCommand(command, out, err), 0) << err.str();
  EXPECT_EQ(json::parse(out.str()).size(), 2u);

  broker.Stop();
  out.str({});
  // The exit code tells the cases apart: 0 for a list, 1 when the broker cannot be reached, and 2
  // below for an address that cannot be used, here one with port 0.
  EXPECT_EQ(RunPlantCommand(command, out, err), 1);
  EXPECT_NE(err.str().find("no connection to the broker at " + broker.address()), std::string::npos) << err.str();
  command.broker = "host:0";
  EXPECT_EQ(RunPlantCommand(command, out, err), 2);
}

TEST(FleetViewTest, TheViewRefreshesAsStatusesComeAndGoesOnAfterTheBrokerWasAway) {
  tolmek::testing::TempDir dir;
  tolmek::testing::Broker broker;
  ASSERT_TRUE(broker.Start(dir.path())) << broker.problem();
  const std::string pub = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.port()) + " -q 1 -r ";
  ASSERT_TRUE(tolmek::testing::Shell(pub + "-t tolmek/W07/status -m '" + std::string(kRunning) + "'"));
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  tolmek::testing::Child view;
  // Child::Start adds a newline to the awaited text, so this waits for ALARMS at the end of a
  // line, which makes it the last column of the heading.
  ASSERT_TRUE(view.Start({TOLMEK_TOLMEKCTL, "plant", "--broker", broker.address()}, "ALARMS", std::chrono::seconds(10)))
      << view.output();
  // The newline in front ties the name to the start of a row, so W07 elsewhere in the output does
  // not count.
  ASSERT_TRUE(view.WaitForOutput("\nW07 ", std::chrono::seconds(10))) << view.output();
  // A machine falls into alarm: the table is printed again with it first.
  const std::string alarm = json::parse(kInAlarm).dump();
  ASSERT_TRUE(tolmek::testing::Shell(pub + "-t tolmek/W12/status -m '" + alarm + "'"));
  ASSERT_TRUE(view.WaitForOutput("MACHINE", std::chrono::seconds(10))) << view.output();
  ASSERT_TRUE(view.WaitForOutput("\nW12 ", std::chrono::seconds(5))) << view.output();
  ASSERT_TRUE(view.WaitForOutput("\nW07 ", std::chrono::seconds(5))) << view.output();
  // The broker goes and comes back; the view subscribes again and goes on.
  broker.Stop();
  ASSERT_TRUE(broker.Restart()) << broker.problem();
  // The old connection ended with the broker process, so this status can reach the view over a new
  // connection with a new subscription and no other way. The wait below is longer to leave time
  // for reconnecting.
  ASSERT_TRUE(tolmek::testing::Shell(pub + "-t tolmek/W07/status -m '" + std::string(kOffline) + "'"));
  ASSERT_TRUE(view.WaitForOutput("offline", std::chrono::seconds(15))) << view.output();
  EXPECT_EQ(view.End(SIGTERM), SIGTERM);
}

}  // namespace
}  // namespace tolmek::tools
