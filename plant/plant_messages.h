#pragma once
// The plant link's messages: what the tick hands the publisher (a status
// snapshot of plain values), the rows read back from the production record,
// and their JSON payloads on tolmek/<machine>/status, .../cycles and
// .../alarms (docs/plant-link.md).
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

#include "link/contract.h"

namespace tolmek::plant {

inline constexpr int kAlarmCoilCount = contract::kBitAlarmLast - contract::kBitAlarmFirst + 1;
using ActiveAlarms = std::bitset<kAlarmCoilCount>;  // bit i: coil 330 + i

// What the window knows of the machine at one tick. Copying it allocates
// nothing for the controller's file names (8 bytes, kept in place).
struct StatusSnapshot {
  std::int64_t atMs = 0;
  bool linked = false;
  int screen = contract::kScreenNotLinked;
  bool runKnown = false;  // the run block was read since the link opened
  int state = 0;          // the controller's system state
  int fileId = 0;
  std::string fileName;   // GBK, as the controller holds it
  std::uint32_t count = 0;
  std::uint32_t target = 0;
  int lastCycleSeconds = 0;
  ActiveAlarms alarms;

  // Equal apart from the time it was taken.
  bool SameAs(const StatusSnapshot& other) const;
};

// The name of a system state in the status ("idle", "running", …).
const char* StateName(int state);

// The status payload; online false for the will and the clean exit.
std::string StatusPayload(const StatusSnapshot& status, bool online, const std::string& machine);

// One row of the record's cycles table as published.
struct CycleMessage {
  std::string record;    // the record file's random name
  std::int64_t seq = 0;  // the row's id
  std::string endedAt;   // ISO 8601 UTC, as the record holds it
  int fileId = 0;
  std::string fileName;  // UTF-8, as the record holds it
  std::optional<int> seconds;
  std::int64_t pieces = 0;
  std::int64_t count = 0;
};

// One row of the record's alarms table as published, at its raise (no
// clearedAt) or at its clear.
struct AlarmMessage {
  std::string record;    // the record file's random name
  std::int64_t seq = 0;  // the row's id
  int coil = 0;
  std::string text;
  std::string raisedAt;
  std::optional<std::string> clearedAt;
};

std::string CyclePayload(const CycleMessage& cycle);
std::string AlarmPayload(const AlarmMessage& alarm);

std::string StatusTopic(const std::string& machine);
std::string CyclesTopic(const std::string& machine);
std::string AlarmsTopic(const std::string& machine);

}  // namespace tolmek::plant
