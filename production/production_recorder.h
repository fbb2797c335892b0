#pragma once
// ProductionRecorder: turns what each poll tick read into rows of the
// production record. It runs on the tick, so it only compares numbers and
// hands the few rows it makes to a sink (the writer, which writes them off
// the tick).
//
// - A cycle ends when the production count grows. When it grew by more than
//   one cycle's pieces between two reads of the run block, as many cycles
//   were made (the last one's pieces each, the first taking what is left);
//   those rows are marked as not seen one by one and only the last carries
//   the controller's cycle time. A jump of more than kMostCyclesOfAJump
//   cycles makes that many rows, the first taking the pieces beyond.
// - A count that fell to a non-zero value was cleared and has grown again
//   since (115, then 0 and 1 within one poll): its cycles are counted from 0.
// - An alarm is raised when its coil is first seen set on the alarm screen
//   and cleared when it is seen clear, or when the controller leaves the
//   alarm screen (it does so once no alarm is left).
// - Starts, resumes, pauses and stops follow the system state.
// - A lost or closed link is a gap (a run event at each end). When the next
//   link goes to the same station, the record goes on from what it knew:
//   the cycles made meanwhile are the jump of the count, and each alarm
//   still open is reconciled with the controller's alarms, kept as one row
//   while it stands and closed, marked as found cleared at the relink, when
//   it is gone. A link to another station starts afresh.
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

#include "link/contract.h"
#include "production/record_rows.h"

namespace tolmek::production {

inline constexpr int kAlarmCoils = contract::kBitAlarmLast - contract::kBitAlarmFirst + 1;

// The most cycle rows one jump of the count makes; the first of them takes
// the pieces of any cycles beyond (a day of 10 s cycles is 8640).
inline constexpr std::uint32_t kMostCyclesOfAJump = 10000;

// What one tick read, as far as the record needs it.
struct TickObservation {
  std::int64_t atMs = 0;
  bool linked = false;
  int screen = contract::kScreenNotLinked;

  bool runBlockRead = false;  // registers 26 to 40 were read this tick
  std::uint32_t production = 0;
  int cyclePieces = 0;
  int cycleMinutes = 0;
  int cycleSeconds = 0;
  int systemState = 0;
  int fileId = 0;
  const std::string* fileName = nullptr;  // GBK; copied only into a cycle row

  bool alarmsRead = false;  // the alarm coils were read this tick
  std::bitset<kAlarmCoils> alarms;  // bit i: coil 330 + i
};

class ProductionRecorder {
 public:
  explicit ProductionRecorder(RecordSink& sink) : sink_(sink) {}

  void Observe(const TickObservation& tick);
  // The station the following rows come from, set when a link opens.
  void SetStation(Station station);
  // The operator closes the link (a lost link shows as an unlinked tick).
  void LinkClosed(std::int64_t atMs);

 private:
  void ObserveRunBlock(const TickObservation& tick);
  void ObserveAlarms(const TickObservation& tick);
  void ClearAllAlarms(std::int64_t atMs);
  void Forget();
  void BeginGap(std::int64_t atMs, RunEventKind kind);

  RecordSink& sink_;
  StationRef station_;
  bool inGap_ = false;      // between a lost or closed link and the next linked tick
  bool reconciling_ = false;  // the first alarm reading after a gap is yet to come
  std::optional<std::uint32_t> lastCount_;
  std::optional<int> lastState_;
  std::bitset<kAlarmCoils> open_;
  bool onAlarmScreen_ = false;
};

}  // namespace tolmek::production
