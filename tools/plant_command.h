#pragma once
// `tolmekctl plant --broker HOST[:PORT] [--once] [--json]`: the fleet view.
// Subscribes to tolmek/+/status on the shop's broker and keeps one line per
// machine: name, online, state, file, count / target, last cycle, alarms.
// Machines in alarm stand first, then the online ones, each group by name;
// on a terminal the table refreshes in place and offline machines are
// greyed. --once prints the table once the retained statuses are in and
// exits; --json prints the statuses as a JSON array instead (one array a
// line while it refreshes). The login and TLS files come from the [plant]
// section of tolmek.conf, as for the operator program. Exit codes: 0 done,
// 1 the broker could not be reached or refused, 2 usage error.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"

namespace tolmek::tools {

struct PlantCommand {
  bool chosen = false;
  std::string broker;
  bool once = false;
  bool json = false;
  std::string config;  // empty: $XDG_CONFIG_HOME/tolmek/tolmek.conf
};

// One machine's line, from its last status message.
struct FleetLine {
  std::string machine;
  bool online = false;
  bool linked = false;
  std::string state;  // empty when not known
  std::string fileName;
  std::optional<std::int64_t> count;
  std::optional<std::int64_t> target;
  std::optional<std::int64_t> lastCycleSeconds;
  std::vector<std::pair<int, std::string>> alarms;
  std::string time;
  std::string payload;  // the message as it came
};

// The machine of a status topic (tolmek/<machine>/status), empty otherwise.
std::string MachineOfTopic(const std::string& topic);
// Reads one status message; false for a payload that is not a status object.
bool ParseFleetStatus(const std::string& machine, const std::string& payload, FleetLine& line);
// The lines in their order: in alarm first, then online, then offline; by name within.
std::vector<FleetLine> FleetOrder(const std::map<std::string, FleetLine>& machines);
// The table, greyed offline lines with ANSI escapes when colour is on.
std::string FleetTable(const std::vector<FleetLine>& lines, bool colour);
// The statuses as one JSON array on one line.
std::string FleetJson(const std::vector<FleetLine>& lines);

void AddPlantCommand(CLI::App& app, PlantCommand& c);
int RunPlantCommand(const PlantCommand& c, std::ostream& out, std::ostream& err);

}  // namespace tolmek::tools
