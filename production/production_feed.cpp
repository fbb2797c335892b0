/*
 * Turns each poll tick into one observation for the production recorder. ObserveTick copies from
 * the session and duties only what belongs to the screen shown, and ProductionFeed stamps it with
 * the current time and passes it on.
 */
#include "production/production_feed.h"

#include "alarm/alarm_duty.h"
#include "production/iso_time.h"
#include "run/run_duty.h"
#include "session/controller_session.h"
#include "session/screen_map.h"

namespace tolmek::production {

TickObservation ObserveTick(session::ControllerSession& session, const session::RunDuty& run,
                            const alarm::AlarmDuty& alarms, std::int64_t atMs) {
  const app::SharedState& state = session.state();
  TickObservation tick;
  tick.atMs = atMs;
  tick.linked = session.linked();
  tick.screen = state.screenCode;
  // Without a link the duties' values are leftovers, so only time, link state and screen are
  // reported.
  if (!tick.linked) return tick;
  const app::ScreenPage page = app::PageForScreen(state.screenCode);
  // The duties keep their last reads; only the duty of the screen shown ran
  // in this tick.
  if (page == app::ScreenPage::Run && run.status().blockRead) {
    const session::RunStatus& status = run.status();
    tick.runBlockRead = true;
    tick.production = status.production;
    tick.cyclePieces = status.cyclePieces;
    tick.cycleMinutes = status.cycleMinutes;
    tick.cycleSeconds = status.cycleSeconds;
    tick.systemState = status.systemState;
    tick.fileId = state.currentProgram.fileId;
    // A pointer into the shared state, not a copy: the observation must be used before the program
    // name changes.
    tick.fileName = &state.currentProgram.name;
  }
  if (page == app::ScreenPage::Alarm && alarms.coilsRead()) {
    tick.alarmsRead = true;
    tick.alarms = alarms.active();
  }
  return tick;
}

ProductionFeed::ProductionFeed(WriterOptions options) : writer_(std::move(options)) {}

void ProductionFeed::Tick(session::ControllerSession& session, const session::RunDuty& run,
                          const alarm::AlarmDuty& alarms) {
  recorder_.Observe(ObserveTick(session, run, alarms, NowMs()));
}

void ProductionFeed::LinkClosed() { recorder_.LinkClosed(NowMs()); }

// Reports a tick with only its time set; the other fields keep their defaults. An operator's close
// goes through LinkClosed instead.
void ProductionFeed::LinkLost() {
  TickObservation tick;
  tick.atMs = NowMs();
  recorder_.Observe(tick);
}

}  // namespace tolmek::production
