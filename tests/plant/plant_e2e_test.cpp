// The plant link end to end: the operator program's window, in a process of
// its own, linked to tolmek-sim running the demo and publishing as W07 to a
// mosquitto of the test's own. A real subscriber sees the retained status
// online while linked, a cycles message for every count from 1 to the
// controller's count across a broker restart in the middle of the run, the
// alarm raised and cleared as two messages; tolmekctl plant --once lists
// W07; after the window is killed the retained status says it is offline.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "tests/plant/broker.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace tolmek::plant {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using tolmek::testing::Received;
using Clock = std::chrono::steady_clock;

const std::string kStatus = "tolmek/W07/status";
const std::string kCycles = "tolmek/W07/cycles";
const std::string kAlarms = "tolmek/W07/alarms";

std::vector<json> Payloads(const std::vector<Received>& messages, const std::string& topic) {
  std::vector<json> found;
  for (const Received& m : messages) {
    if (m.topic == topic) found.push_back(json::parse(m.payload, nullptr, false));
  }
  return found;
}

std::set<std::int64_t> Counts(const std::vector<Received>& messages) {
  std::set<std::int64_t> counts;
  for (const json& c : Payloads(messages, kCycles)) counts.insert(c["count"].get<std::int64_t>());
  return counts;
}

// Standard output of a command line, and its exit code.
int Capture(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Controller {
 public:
  explicit Controller(const std::string& address) : link_(library_) { opened_ = link_.OpenEthernet(address.c_str()) == link::kOk; }
  bool opened() const { return opened_; }
  std::uint32_t Count() {
    std::uint16_t low = 0, high = 0;
    link_.ReadRegister(contract::kRegProduction, low);
    link_.ReadRegister(contract::kRegProduction + 1, high);
    return static_cast<std::uint32_t>(high) << 16 | low;
  }
  int State() {
    std::uint16_t state = 0;
    link_.ReadRegister(contract::kRegSystemState, state);
    return state & 0xFF;
  }
  bool Post(int command) { return link_.PostCommand(command) == link::kOk; }

 private:
  link::WireClientLibrary library_;
  link::ControllerLink link_;
  bool opened_ = false;
};

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 60s) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(PlantEndToEndTest, TheWindowPublishesW07ThroughABrokerRestartAndItsKill) {
  tolmek::testing::TempDir dir;
  ASSERT_TRUE(dir.valid());
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  tolmek::testing::Broker broker;
  ASSERT_TRUE(broker.Start(dir.path())) << broker.problem();
  tolmek::testing::Subscriber consumer;
  ASSERT_TRUE(consumer.Start(broker.port(), "tolmek/W07/#", true));
  tolmek::testing::SimProcess sim;
  ASSERT_TRUE(sim.Start(tolmek::testing::FastDemoArgs(dir.path())))
      << sim.problem();
  tolmek::testing::Child window;
  ASSERT_TRUE(window.Start({TOLMEK_PLANT_OPERATOR_CHILD, sim.address(), broker.address(), "W07"}, "linked"))
      << window.output();

  // Linked: the retained status says online.
  ASSERT_TRUE(consumer.WaitFor([](const std::vector<Received>& m) {
    const std::vector<json> s = Payloads(m, kStatus);
    return !s.empty() && s.back()["online"] == true && s.back()["linked"] == true;
  }));
  {
    tolmek::testing::Subscriber later;
    ASSERT_TRUE(later.Start(broker.port(), kStatus));
    ASSERT_TRUE(later.WaitFor([](const std::vector<Received>& m) { return !m.empty(); }, 5s));
    EXPECT_TRUE(later.messages()[0].retained);
    EXPECT_EQ(json::parse(later.messages()[0].payload)["online"], true);
  }

  Controller controller(sim.address());
  ASSERT_TRUE(controller.opened());
  ASSERT_TRUE(controller.Post(contract::kCmdReset));
  ASSERT_TRUE(WaitUntil([&] { return controller.State() == contract::kStateIdle; }, 10s));
  ASSERT_TRUE(controller.Post(contract::kCmdStart));

  // A few cycles, then the broker goes for a few more.
  ASSERT_TRUE(consumer.WaitFor([](const std::vector<Received>& m) { return Counts(m).size() >= 2; }, 60s));
  broker.Stop();
  const std::uint32_t atStop = controller.Count();
  ASSERT_TRUE(WaitUntil([&] { return controller.Count() >= atStop + 2; })) << "the run made no cycles while away";
  ASSERT_TRUE(broker.Restart()) << broker.problem();
  ASSERT_TRUE(consumer.WaitFor([&](const std::vector<Received>& m) {
    return !Counts(m).empty() && *Counts(m).rbegin() >= atStop + 3;
  }, 60s));

  // The wire-break alarm from the controller's side stops the run; cleared,
  // and the alarm screen left.
  ASSERT_EQ(sim.Command("alarm 363 1").rfind("ok", 0), 0u);
  ASSERT_TRUE(consumer.WaitFor([](const std::vector<Received>& m) { return !Payloads(m, kAlarms).empty(); }, 30s));
  {
    // The status names the alarm while it stands.
    ASSERT_TRUE(consumer.WaitFor([](const std::vector<Received>& m) {
      const std::vector<json> s = Payloads(m, kStatus);
      return !s.empty() && !s.back()["alarms"].empty() && s.back()["alarms"][0]["coil"] == 363;
    }, 10s));
  }
  ASSERT_EQ(sim.Command("alarm 363 0").rfind("ok", 0), 0u);
  ASSERT_TRUE(controller.Post(contract::kCmdLeaveAlarm));
  ASSERT_TRUE(consumer.WaitFor([](const std::vector<Received>& m) { return Payloads(m, kAlarms).size() >= 2; }, 30s));
  const std::vector<json> alarms = Payloads(consumer.messages(), kAlarms);
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0]["coil"], 363);
  EXPECT_TRUE(alarms[0]["cleared_at"].is_null());
  EXPECT_EQ(alarms[1]["seq"], alarms[0]["seq"]);
  EXPECT_TRUE(alarms[1]["cleared_at"].is_string());
  EXPECT_EQ(alarms[1]["raised_at"], alarms[0]["raised_at"]);

  // Every count from 1 to the controller's, once the run stood still.
  ASSERT_TRUE(controller.Post(contract::kCmdStop));
  std::this_thread::sleep_for(500ms);
  const std::uint32_t final = controller.Count();
  ASSERT_TRUE(consumer.WaitFor([&](const std::vector<Received>& m) {
    return !Counts(m).empty() && *Counts(m).rbegin() >= final;
  }, 30s));
  std::set<std::int64_t> expected;
  for (std::int64_t c = 1; c <= final; ++c) expected.insert(c);
  EXPECT_EQ(Counts(consumer.messages()), expected) << "controller count " << final;
  for (const json& c : Payloads(consumer.messages(), kCycles)) {
    EXPECT_EQ(c["file_name"], "DEMO");
    EXPECT_TRUE(c["seq"].is_number_integer());
  }

  // The fleet view lists W07.
  std::string table;
  ASSERT_EQ(Capture(std::string(TOLMEK_TOLMEKCTL) + " plant --broker " + broker.address() + " --once", table), 0);
  EXPECT_NE(table.find("W07"), std::string::npos) << table;
  EXPECT_NE(table.find("yes"), std::string::npos) << table;

  // Killed, the window is announced offline by its will.
  EXPECT_EQ(window.End(SIGKILL), SIGKILL);
  tolmek::testing::Subscriber after;
  ASSERT_TRUE(WaitUntil([&] {
    tolmek::testing::Subscriber probe;
    if (!probe.Start(broker.port(), kStatus)) return false;
    if (!probe.WaitFor([](const std::vector<Received>& m) { return !m.empty(); }, 2s)) return false;
    const Received first = probe.messages()[0];
    return first.retained && json::parse(first.payload)["online"] == false;
  }, 15s)) << "the retained status still says online";
  ASSERT_EQ(Capture(std::string(TOLMEK_TOLMEKCTL) + " plant --broker " + broker.address() + " --once --json", table),
            0);
  const json fleet = json::parse(table, nullptr, false);
  ASSERT_TRUE(fleet.is_array()) << table;
  ASSERT_EQ(fleet.size(), 1u);
  EXPECT_EQ(fleet[0]["machine"], "W07");
  EXPECT_EQ(fleet[0]["online"], false);
}

}  // namespace
}  // namespace tolmek::plant
