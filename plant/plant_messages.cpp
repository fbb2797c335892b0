/*
 * Turns status snapshots and rows of the production record into JSON text, and builds the topics
 * that text is published on. The payload builders keep no state between calls and all end in Dump,
 * which settles how unsound text is written. A value that is not known goes out as null under its
 * usual key, so the shape of a message does not change with what was read.
 */
#include "plant/plant_messages.h"

#include <nlohmann/json.hpp>

#include "production/iso_time.h"
#include "text/alarm_texts.h"
#include "text/gbk.h"

namespace tolmek::plant {

using nlohmann::json;

bool StatusSnapshot::SameAs(const StatusSnapshot& other) const {
  // A field added to StatusSnapshot has to be compared here too, or a change in it alone waits for
  // the next periodic refresh.
  return linked == other.linked && screen == other.screen && runKnown == other.runKnown && state == other.state &&
         fileId == other.fileId && fileName == other.fileName && count == other.count && target == other.target &&
         lastCycleSeconds == other.lastCycleSeconds && alarms == other.alarms;
}

const char* StateName(int state) {
  switch (state) {
    case contract::kStateNotReset: return "not_reset";
    case contract::kStateIdle: return "idle";
    case contract::kStateResetting: return "resetting";
    case contract::kStateRunning: return "running";
    case contract::kStatePaused: return "paused";
    case contract::kStateHoming: return "homing";
    // A code without a name of its own still gives a string, so the result is never null.
    default: return "other";
  }
}

namespace {

// Text from outside (a file name) that is not sound UTF-8 is replaced so
// that the payload stays valid JSON.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string StatusPayload(const StatusSnapshot& status, bool online, const std::string& machine) {
  json payload;
  payload["machine"] = machine;
  payload["online"] = online;
  payload["linked"] = status.linked;
  payload["screen"] = status.linked ? json(status.screen) : json(nullptr);
  // This asks runKnown and not linked: after a lost link the last run values still go out, beside
  // linked false.
  if (status.runKnown) {
    payload["state"] = StateName(status.state);
    payload["file_id"] = status.fileId;
    payload["file_name"] = text::GbkToUtf8(status.fileName);
    payload["count"] = status.count;
    payload["target"] = status.target;
    payload["last_cycle_seconds"] = status.lastCycleSeconds;
  } else {
    // Null under each key lets a reader tell values not yet read from a real count of 0.
    for (const char* key : {"state", "file_id", "file_name", "count", "target", "last_cycle_seconds"}) {
      payload[key] = nullptr;
    }
  }
  json alarms = json::array();
  // With the first alarm coil at 330, bit 2 gives coil 332. When no bit is set the payload holds
  // an empty array, not null.
  for (int i = 0; i < kAlarmCoilCount; ++i) {
    if (!status.alarms[static_cast<std::size_t>(i)]) continue;
    const int coil = contract::kBitAlarmFirst + i;
    alarms.push_back({{"coil", coil}, {"text", std::string(alarm::AlarmText(coil))}});
  }
  payload["alarms"] = std::move(alarms);
  payload["time"] = production::IsoUtc(status.atMs);
  return Dump(payload);
}

std::string CyclePayload(const CycleMessage& cycle) {
  json payload;
  payload["record"] = cycle.record;
  payload["seq"] = cycle.seq;
  payload["ended_at"] = cycle.endedAt;
  payload["file_id"] = cycle.fileId;
  payload["file_name"] = cycle.fileName;
  // A cycle without a time gives null, which a reader can tell from 0 seconds.
  payload["seconds"] = cycle.seconds ? json(*cycle.seconds) : json(nullptr);
  payload["pieces"] = cycle.pieces;
  payload["count"] = cycle.count;
  return Dump(payload);
}

// The raise and the clear of one alarm carry the same record and seq, so a reader can pair them;
// cleared_at is null until the clear.
std::string AlarmPayload(const AlarmMessage& alarm) {
  json payload;
  payload["record"] = alarm.record;
  payload["seq"] = alarm.seq;
  payload["coil"] = alarm.coil;
  payload["text"] = alarm.text;
  payload["raised_at"] = alarm.raisedAt;
  payload["cleared_at"] = alarm.clearedAt ? json(*alarm.clearedAt) : json(nullptr);
  return Dump(payload);
}

// The machine name becomes one level of the topic, so a slash in it would add a level; the
// publisher runs CheckMachineName before it connects.
std::string StatusTopic(const std::string& machine) { return "tolmek/" + machine + "/status"; }
std::string CyclesTopic(const std::string& machine) { return "tolmek/" + machine + "/cycles"; }
std::string AlarmsTopic(const std::string& machine) { return "tolmek/" + machine + "/alarms"; }

}  // namespace tolmek::plant
