#include "plant/plant_feed.h"

#include <type_traits>

#include "alarm/alarm_duty.h"
#include "production/iso_time.h"
#include "run/run_duty.h"
#include "session/controller_session.h"
#include "session/screen_map.h"

namespace tolmek::plant {

static_assert(std::is_same_v<ActiveAlarms, alarm::AlarmCoils>);

namespace {

// The run values stay as last read (linked says they are not current);
// what alarms stand is not known.
void MarkUnlinked(StatusSnapshot& snapshot, std::int64_t atMs) {
  snapshot.atMs = atMs;
  snapshot.linked = false;
  snapshot.screen = contract::kScreenNotLinked;
  snapshot.alarms.reset();
}

}  // namespace

void ObserveStatus(StatusSnapshot& snapshot, bool linked, const app::SharedState& state,
                   const session::RunStatus& run, const alarm::AlarmDuty& alarms, std::int64_t atMs) {
  if (!linked) {
    MarkUnlinked(snapshot, atMs);
    return;
  }
  snapshot.atMs = atMs;
  snapshot.linked = true;
  snapshot.screen = state.screenCode;
  const app::ScreenPage page = app::PageForScreen(state.screenCode);
  // The duties keep their last reads; only the duty of the screen shown ran
  // in this tick.
  if (page == app::ScreenPage::Run && run.blockRead) {
    snapshot.runKnown = true;
    snapshot.state = run.systemState;
    snapshot.fileId = state.currentProgram.fileId;
    snapshot.fileName = state.currentProgram.name;
    snapshot.count = run.production;
    snapshot.target = run.productionTarget;
    snapshot.lastCycleSeconds = run.cycleMinutes * 60 + run.cycleSeconds;
  }
  if (state.screenCode == contract::kScreenAlarm) {
    if (page == app::ScreenPage::Alarm && alarms.coilsRead()) {
      snapshot.alarms = alarms.active();
    }
  } else {
    // The controller leaves its alarm screen once no alarm is left.
    snapshot.alarms.reset();
  }
}

PlantFeed::PlantFeed(PublisherOptions options) : publisher_(std::move(options)) {}

void PlantFeed::Tick(session::ControllerSession& session, const session::RunDuty& run,
                     const alarm::AlarmDuty& alarms) {
  ObserveStatus(snapshot_, session.linked(), session.state(), run.status(), alarms, production::NowMs());
  publisher_.QueueStatus(snapshot_);
}

void PlantFeed::LinkLost() {
  MarkUnlinked(snapshot_, production::NowMs());
  publisher_.QueueStatus(snapshot_);
}

}  // namespace tolmek::plant
