#include "production/production_recorder.h"

#include <algorithm>

namespace tolmek::production {

using namespace tolmek::contract;

const char* RunEventName(RunEventKind kind) {
  switch (kind) {
    case RunEventKind::kStart: return "start";
    case RunEventKind::kResume: return "resume";
    case RunEventKind::kPause: return "pause";
    case RunEventKind::kStop: return "stop";
    case RunEventKind::kLinkLost: return "link_lost";
    case RunEventKind::kUnlinked: return "unlinked";
    case RunEventKind::kRelinked: return "relinked";
  }
  return "";
}

void ProductionRecorder::SetStation(Station station) {
  if (station_ != nullptr && *station_ == station) return;
  // Another controller: nothing it shows continues what the last one did.
  if (station_ != nullptr) Forget();
  station_ = std::make_shared<const Station>(std::move(station));
}

void ProductionRecorder::LinkClosed(std::int64_t atMs) { BeginGap(atMs, RunEventKind::kUnlinked); }

void ProductionRecorder::BeginGap(std::int64_t atMs, RunEventKind kind) {
  if (inGap_) return;
  inGap_ = true;
  // Only a record that knew something marks where it stopped seeing.
  if (lastCount_ || lastState_ || open_.any()) sink_.Add(RunEvent{atMs, kind, lastState_.value_or(0), station_});
}

void ProductionRecorder::Observe(const TickObservation& tick) {
  if (!tick.linked) {
    BeginGap(tick.atMs, RunEventKind::kLinkLost);
    return;
  }
  if (inGap_) {
    inGap_ = false;
    if (lastCount_ || lastState_ || open_.any()) {
      sink_.Add(RunEvent{tick.atMs, RunEventKind::kRelinked, tick.runBlockRead ? tick.systemState : 0, station_});
      reconciling_ = open_.any();
    }
  }
  if (tick.runBlockRead) ObserveRunBlock(tick);
  const bool onAlarmScreen = tick.screen == kScreenAlarm;
  if (onAlarmScreen && tick.alarmsRead) ObserveAlarms(tick);
  // The controller leaves the alarm screen once every alarm is cleared.
  if (onAlarmScreen_ && !onAlarmScreen) ClearAllAlarms(tick.atMs);
  onAlarmScreen_ = onAlarmScreen;
  if (onAlarmScreen ? tick.alarmsRead : true) reconciling_ = false;
}

void ProductionRecorder::ObserveRunBlock(const TickObservation& tick) {
  const std::uint32_t count = tick.production;
  // A count below the last one was cleared; above 0 it has grown since.
  if (lastCount_ && count < *lastCount_) lastCount_ = 0;
  if (lastCount_ && count > *lastCount_) {
    const std::uint32_t made = count - *lastCount_;
    const auto pieces = static_cast<std::uint32_t>(tick.cyclePieces > 0 ? tick.cyclePieces : 0);
    // A count that grew by no more than one cycle's pieces (or with no
    // pieces to divide by) is one cycle.
    std::uint32_t cycles = pieces == 0 || made <= pieces ? 1 : (made + pieces - 1) / pieces;
    // A jump worth more cycles than a machine makes between two reads (a
    // count set from elsewhere, a damaged read) keeps its last cycles row
    // by row and gives the rest of its pieces to the first: the tick stays
    // short whatever the count says, and the pieces still add up.
    cycles = std::min(cycles, kMostCyclesOfAJump);
    const bool single = cycles == 1;
    std::uint32_t after = *lastCount_ + (made - (cycles - 1) * pieces);
    for (std::uint32_t i = 0; i < cycles; ++i) {
      CycleRow row;
      row.endedAtMs = tick.atMs;
      row.fileId = tick.fileId;
      if (tick.fileName != nullptr) row.fileName = *tick.fileName;
      row.pieces = static_cast<std::int64_t>(i == 0 ? after - *lastCount_ : pieces);
      row.count = after;
      row.seenSingly = single;
      row.station = station_;
      if (i + 1 == cycles) row.seconds = tick.cycleMinutes * 60 + tick.cycleSeconds;
      sink_.Add(std::move(row));
      after += pieces;
    }
  }
  lastCount_ = count;

  const int state = tick.systemState;
  if (lastState_ && state != *lastState_) {
    const int last = *lastState_;
    std::optional<RunEventKind> kind;
    if (state == kStateRunning) {
      kind = last == kStatePaused ? RunEventKind::kResume : RunEventKind::kStart;
    } else if (state == kStatePaused) {
      kind = RunEventKind::kPause;
    } else if ((state == kStateIdle || state == kStateNotReset) && (last == kStateRunning || last == kStatePaused)) {
      kind = RunEventKind::kStop;
    }
    if (kind) sink_.Add(RunEvent{tick.atMs, *kind, state, station_});
  }
  lastState_ = state;
}

void ProductionRecorder::ObserveAlarms(const TickObservation& tick) {
  const std::bitset<kAlarmCoils> raised = tick.alarms & ~open_;
  const std::bitset<kAlarmCoils> cleared = open_ & ~tick.alarms;
  if (raised.none() && cleared.none()) return;
  for (int i = 0; i < kAlarmCoils; ++i) {
    if (cleared[static_cast<std::size_t>(i)]) sink_.Add(AlarmCleared{tick.atMs, kBitAlarmFirst + i, reconciling_});
  }
  for (int i = 0; i < kAlarmCoils; ++i) {
    if (raised[static_cast<std::size_t>(i)]) sink_.Add(AlarmRaised{tick.atMs, kBitAlarmFirst + i, station_});
  }
  open_ = tick.alarms;
}

void ProductionRecorder::ClearAllAlarms(std::int64_t atMs) {
  if (open_.none()) return;
  for (int i = 0; i < kAlarmCoils; ++i) {
    if (open_[static_cast<std::size_t>(i)]) sink_.Add(AlarmCleared{atMs, kBitAlarmFirst + i, reconciling_});
  }
  open_.reset();
}

void ProductionRecorder::Forget() {
  lastCount_.reset();
  lastState_.reset();
  open_.reset();
  onAlarmScreen_ = false;
  inGap_ = false;
  reconciling_ = false;
}

}  // namespace tolmek::production
