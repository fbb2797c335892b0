/*
 * Connects to an MQTT broker, collects the machines' status messages in a map and prints that map
 * as a table or as JSON. The mosquitto callbacks turn a topic into a machine name and a payload
 * into a FleetLine, store it in a FleetContext and mark the change; the loop in RunPlantCommand
 * looks at those marks and decides when to draw. Drawing goes through FleetOrder to FleetTable or
 * FleetJson, which need no broker. AddPlantCommand fills a PlantCommand during the parse, and
 * RunPlantCommand reads it afterwards.
 */
#include "tools/plant_command.h"

#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>
#include <cerrno>

#include "link/settings_file.h"
#include "plant/plant_settings.h"

namespace tolmek::tools {

using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietAfterRetained = std::chrono::milliseconds(500);  // no more retained statuses coming
// How long --once waits in all, counted from the moment the connect call has returned.
constexpr auto kOnceLimit = std::chrono::seconds(10);
constexpr auto kRedrawAtMost = std::chrono::milliseconds(200);
constexpr int kKeepAliveSeconds = 30;
constexpr int kExitFailed = 1;

// A missing key, a text and a number written with a fraction such as 12.0 all give nothing, so the
// table shows "-" rather than a rounded or invented value.
std::optional<std::int64_t> Integer(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

std::string Text(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool Flag(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Columns on a terminal: East Asian characters take two.
std::size_t DisplayWidth(std::string_view text) {
  // Decodes just enough UTF-8 to classify each character. The bytes E4 B8 AD give length 3; the
  // lead keeps its low 4 bits (0x4), the next two add 6 bits each, making 0x4E2D, which lies in a
  // wide range and counts 2.
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    std::uint32_t cp = byte;
    // A sequence cut off by the end of the text is not read past it: cp stays the lead byte, which
    // counts one column, and i then moves beyond the size and ends the loop.
    if (length > 1 && i + length <= text.size()) {
      cp = byte & (0x3F >> (length - 1));
      for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    width += cp >= 0x1100 && (cp <= 0x115F || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
                              (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
                              (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000)
                 ? 2
                 : 1;
    i += length;
  }
  return width;
}

// Fills up by columns, not bytes: a wide character of three bytes padded to 5 gets three spaces. A
// text already as wide or wider is returned uncut.
std::string Pad(const std::string& text, std::size_t width) {
  const std::size_t has = DisplayWidth(text);
  return has >= width ? text : text + std::string(width - has, ' ');
}

// The cells must stay in the order and number of the heads in FleetTable, which pairs the two by
// index.
std::vector<std::string> Cells(const FleetLine& line) {
  // The first thing that fails decides the text: an offline machine shows "offline" even if its
  // last message said it was linked or gave a state.
  std::string state = !line.online ? "offline" : !line.linked ? "not linked" : line.state.empty() ? "-" : line.state;
  std::string count = line.count ? std::to_string(*line.count) : "-";
  count += "/";
  // A target of zero or less counts as none: count 12 with target 0 becomes "12/-".
  count += line.target && *line.target > 0 ? std::to_string(*line.target) : "-";
  std::string cycle = line.lastCycleSeconds ? std::to_string(*line.lastCycleSeconds) + " s" : "-";
  std::string alarms;
  for (const auto& [coil, text] : line.alarms) {
    if (!alarms.empty()) alarms += ", ";
    // Coil 5 with the text "Door" and coil 7 without one become "5 Door, 7".
    alarms += std::to_string(coil);
    if (!text.empty()) alarms += " " + text;
  }
  return {line.machine, line.online ? "yes" : "no", state, line.fileName.empty() ? "-" : line.fileName, count, cycle,
          alarms.empty() ? "-" : alarms};
}

}  // namespace

std::string MachineOfTopic(const std::string& topic) {
  constexpr std::string_view kFront = "tolmek/";
  constexpr std::string_view kBack = "/status";
  // The size test demands at least one character between front and back, so "tolmek//status" (14
  // characters, 7 + 7) is refused. It also keeps the subtraction for the back from going below
  // zero.
  if (topic.size() <= kFront.size() + kBack.size() || topic.compare(0, kFront.size(), kFront) != 0 ||
      topic.compare(topic.size() - kBack.size(), kBack.size(), kBack) != 0) {
    return {};
  }
  std::string machine = topic.substr(kFront.size(), topic.size() - kFront.size() - kBack.size());
  // A slash left in the middle means more than one topic level, which is no machine name.
  return machine.find('/') == std::string::npos ? machine : std::string();
}

bool ParseFleetStatus(const std::string& machine, const std::string& payload, FleetLine& line) {
  // With exceptions switched off, a malformed payload gives a discarded value, which is no object,
  // so the next test turns it away.
  const json status = json::parse(payload, nullptr, false);
  if (!status.is_object() || !status.contains("online")) return false;
  // Cleared only once the payload has been accepted: a refused one leaves the caller's line
  // untouched, and an accepted one carries nothing over from earlier use.
  line = {};
  line.machine = machine;
  line.online = Flag(status, "online");
  line.linked = Flag(status, "linked");
  line.state = Text(status, "state");
  line.fileName = Text(status, "file_name");
  line.count = Integer(status, "count");
  line.target = Integer(status, "target");
  line.lastCycleSeconds = Integer(status, "last_cycle_seconds");
  line.time = Text(status, "time");
  if (const auto alarms = status.find("alarms"); alarms != status.end() && alarms->is_array()) {
    for (const json& alarm : *alarms) {
      if (!alarm.is_object()) continue;
      // An alarm without a whole-number coil is left out; one without a text is kept, with an
      // empty text.
      const auto coil = Integer(alarm, "coil");
      if (coil) line.alarms.emplace_back(static_cast<int>(*coil), Text(alarm, "text"));
    }
  }
  line.payload = payload;
  return true;
}

std::vector<FleetLine> FleetOrder(const std::map<std::string, FleetLine>& machines) {
  std::vector<FleetLine> lines;
  lines.reserve(machines.size());
  for (const auto& [name, line] : machines) lines.push_back(line);
  // An offline machine ranks last even when its last message held alarms, since those may no
  // longer hold.
  const auto rank = [](const FleetLine& l) { return !l.alarms.empty() && l.online ? 0 : l.online ? 1 : 2; };
  // The map hands the lines over sorted by name, and the stable sort keeps that order within each
  // rank. A plain sort could shuffle machines of equal rank between redraws.
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const FleetLine& a, const FleetLine& b) { return rank(a) < rank(b); });
  return lines;
}

std::string FleetTable(const std::vector<FleetLine>& lines, bool colour) {
  const std::vector<std::string> heads = {"MACHINE", "ONLINE", "STATE", "FILE", "COUNT/TARGET", "LAST CYCLE", "ALARMS"};
  std::vector<std::vector<std::string>> rows;
  rows.reserve(lines.size());
  std::vector<std::size_t> widths;
  // The heads are plain ASCII, so their size in bytes is also their width in columns.
  for (const std::string& h : heads) widths.push_back(h.size());
  for (const FleetLine& line : lines) {
    rows.push_back(Cells(line));
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(rows.back()[i]));
  }
  const auto join = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The last cell is not padded, so rows carry no trailing spaces.
      text += i + 1 < cells.size() ? Pad(cells[i], widths[i]) + "  " : cells[i];
    }
    return text;
  };
  std::string table = join(heads) + "\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool offline = !lines[r].online;
    const bool alarm = lines[r].online && !lines[r].alarms.empty();
    // The escapes go round the finished row, after the padding, so they never count towards a
    // column's width. An offline line is dimmed even with alarms, so at most one of the two styles
    // applies to a row.
    if (colour && offline) table += "\x1b[2m";
    if (colour && alarm) table += "\x1b[1;31m";
    table += join(rows[r]);
    if (colour && (offline || alarm)) table += "\x1b[0m";
    table += "\n";
  }
  if (lines.empty()) table += "(no machine has published a status)\n";
  return table;
}

std::string FleetJson(const std::vector<FleetLine>& lines) {
  json array = json::array();
  for (const FleetLine& line : lines) {
    // Starts from the message as it came, not from the parsed fields, so that keys FleetLine does
    // not hold reach the output too. The machine name from the topic replaces any "machine" key in
    // the payload.
    json status = json::parse(line.payload, nullptr, false);
    if (!status.is_object()) continue;
    status["machine"] = line.machine;
    array.push_back(std::move(status));
  }
  // The replace handler puts a substitute character for bytes that are not UTF-8, where the
  // default would throw. An indent of -1 keeps the array on one line.
  return array.dump(-1, ' ', false, json::error_handler_t::replace);
}

void AddPlantCommand(CLI::App& app, PlantCommand& c) {
  auto* sub = app.add_subcommand("plant",
                                 "The fleet view: every machine's status from the shop's MQTT broker "
                                 "(tolmek/+/status), one line a machine, refreshed in place");
  sub->add_option("--broker", c.broker,
                  "The broker at HOST, port 1883 unless :PORT is given (default: broker= in [plant] of tolmek.conf)")
      ->type_name("HOST[:PORT]");
  sub->add_flag("--once", c.once, "Print the table once the retained statuses are in, then exit");
  sub->add_flag("--json", c.json, "Print the statuses as a JSON array (one a line while refreshing)");
  sub->add_option("--config", c.config,
                  "The configuration file whose [plant] section gives the login and TLS files (default: "
                  "$XDG_CONFIG_HOME/tolmek/tolmek.conf)")
      ->type_name("FILE");
  // Holds a reference to c, so c must outlive the parse.
  sub->callback([&c] { c.chosen = true; });
}

namespace {

// Shared between the callbacks and the drawing loop. No lock is needed, because the callbacks run
// inside mosquitto_loop on the thread that calls it.
struct FleetContext {
  std::map<std::string, FleetLine> machines;
  bool subscribed = false;
  bool live = false;  // a status that was not retained came: the retained ones are in
  // The broker's refusal code from the connect callback; -1 as long as there was no refusal.
  int refused = -1;
  bool changed = false;
  // Also set when the subscription is confirmed, so that the quiet time has a start even if no
  // status ever comes.
  Clock::time_point lastMessage{};
};

}  // namespace

// Resolves the settings, connects, and then alternates between letting mosquitto run its callbacks
// and looking at what they left in the context. With --once it ends after one output or an error;
// otherwise only a refused connection ends the loop.
int RunPlantCommand(const PlantCommand& c, std::ostream& out, std::ostream& err) {
  plant::PlantSettings settings;
  std::string problem;
  const std::string config = c.config.empty() ? link::SettingsFilePath() : c.config;
  if (!plant::ResolvePlantSettings(c.broker, "tolmekctl", config, settings, problem)) {
    err << "tolmekctl plant: " << problem << "\n";
    return cli::kExitUsage;
  }
  if (!settings.enabled()) {
    err << "tolmekctl plant: no broker: give --broker HOST[:PORT] or broker= in [plant] of "
        << (config.empty() ? "$XDG_CONFIG_HOME/tolmek/tolmek.conf" : config) << "\n";
    return cli::kExitUsage;
  }
  mosquitto_lib_init();
  FleetContext context;
  // Host name and process number keep two runs apart: a broker drops the earlier client when
  // another connects with the same id.
  const std::string id = "tolmekctl-" + plant::HostName() + "-" + std::to_string(::getpid());
  // The clean session (true) means the broker keeps no subscription across connections. The
  // context's address goes to the callbacks, so the context must outlive the client.
  mosquitto* mosq = mosquitto_new(id.c_str(), true, &context);
  if (mosq == nullptr) {
    err << "tolmekctl plant: the MQTT client could not be made\n";
    return kExitFailed;
  }
  mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_connect_callback_set(mosq, [](mosquitto* m, void* self, int rc) {
    auto& ctx = *static_cast<FleetContext*>(self);
    if (rc != 0) {
      ctx.refused = rc;
      return;
    }
    // Subscribing here rather than once after the connect call renews the subscription after each
    // reconnect, which a clean session needs.
    mosquitto_subscribe(m, nullptr, "tolmek/+/status", 1);
  });
  mosquitto_subscribe_callback_set(mosq, [](mosquitto*, void* self, int, int, const int*) {
    auto& ctx = *static_cast<FleetContext*>(self);
    ctx.subscribed = true;
    ctx.lastMessage = Clock::now();
  });
  mosquitto_message_callback_set(mosq, [](mosquitto*, void* self, const mosquitto_message* message) {
    auto& ctx = *static_cast<FleetContext*>(self);
    ctx.lastMessage = Clock::now();
    // Set before the topic and payload are looked at: even a message that is then ignored shows
    // that the retained ones have been delivered.
    if (!message->retain) ctx.live = true;
    const std::string machine = MachineOfTopic(message->topic);
    if (machine.empty()) return;
    if (message->payloadlen == 0) {
      // The erase stands left of the || so that it runs even when changed is already true.
      ctx.changed = ctx.machines.erase(machine) > 0 || ctx.changed;  // a retained status taken away
      return;
    }
    FleetLine line;
    // The payload has a length and no promised terminator, so the string is built from both.
    if (ParseFleetStatus(machine, std::string(static_cast<const char*>(message->payload),
                                              static_cast<std::size_t>(message->payloadlen)),
                         line)) {
      ctx.machines[machine] = std::move(line);
      ctx.changed = true;
    }
  });
  int rc = MOSQ_ERR_SUCCESS;
  if (!settings.username.empty()) {
    rc = mosquitto_username_pw_set(mosq, settings.username.c_str(),
                                   settings.password.empty() ? nullptr : settings.password.c_str());
  }
  if (rc == MOSQ_ERR_SUCCESS && settings.tls()) {
    rc = mosquitto_tls_set(mosq, settings.caFile.c_str(), nullptr,
                           settings.certFile.empty() ? nullptr : settings.certFile.c_str(),
                           settings.keyFile.empty() ? nullptr : settings.keyFile.c_str(), nullptr);
  }
  // Each step runs only if the ones before succeeded, so rc holds the first failure. Success here
  // does not yet mean that the broker accepted the client; its answer arrives later through the
  // connect callback.
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_connect(mosq, settings.host.c_str(), settings.port, kKeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    err << "tolmekctl plant: no connection to the broker at " << settings.BrokerText() << ": "
        << (rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc)) << "\n";
    mosquitto_destroy(mosq);
    return kExitFailed;
  }
  // The stream must be std::cout itself as well as a terminal, so that output into another stream
  // never gets escapes.
  const bool terminal = &out == &std::cout && ::isatty(STDOUT_FILENO) == 1;
  const auto started = Clock::now();
  auto lastDraw = Clock::time_point{};
  const auto draw = [&] {
    const std::vector<FleetLine> lines = FleetOrder(context.machines);
    if (c.json) {
      out << FleetJson(lines) << "\n";
    } else {
      // Moves the cursor to the top left and clears from there, so each table overwrites the last.
      // JSON output is never cleared and simply adds a line.
      if (terminal && !c.once) out << "\x1b[H\x1b[J";
      out << FleetTable(lines, terminal);
      if (!terminal && !c.once) out << "\n";
    }
    out.flush();
    context.changed = false;
    lastDraw = Clock::now();
  };
  int result = 0;
  bool drawn = false;
  for (;;) {
    // Waits at most 100 ms for traffic, so the time checks below also run while the broker is
    // silent.
    rc = mosquitto_loop(mosq, 100, 1);
    // Looked at before rc, because a broker that refuses also closes the connection, and the
    // refusal is the more telling reason.
    if (context.refused >= 0) {
      err << "tolmekctl plant: the broker at " << settings.BrokerText()
          << " refused the connection: " << mosquitto_connack_string(context.refused) << "\n";
      result = kExitFailed;
      break;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
      if (c.once) {
        err << "tolmekctl plant: the broker at " << settings.BrokerText() << " went away: " << mosquitto_strerror(rc)
            << "\n";
        result = kExitFailed;
        break;
      }
      // The view waits for the broker to come back.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      // The result is not needed: if this fails, the next mosquitto_loop reports an error and the
      // wait starts over. The machines already collected stay in the map.
      mosquitto_reconnect(mosq);
      continue;
    }
    const auto now = Clock::now();
    if (c.once) {
      // If the last retained status comes 120 ms after the confirmation, the table is printed on
      // the first pass from 620 ms on; a live status ends the wait at once.
      if (context.subscribed && (context.live || now - context.lastMessage >= kQuietAfterRetained)) {
        draw();
        break;
      }
      if (now - started >= kOnceLimit) {
        err << "tolmekctl plant: the broker at " << settings.BrokerText() << " did not take the subscription\n";
        result = kExitFailed;
        break;
      }
      continue;
    }
    // The first table appears as soon as the subscription stands, even if empty. A change within
    // 200 ms of the last drawing stays marked and is drawn on a later pass, so it is delayed and
    // not lost.
    if (context.subscribed && (!drawn || (context.changed && now - lastDraw >= kRedrawAtMost))) {
      draw();
      drawn = true;
    }
  }
  mosquitto_disconnect(mosq);
  mosquitto_destroy(mosq);
  return result;
}

}  // namespace tolmek::tools
