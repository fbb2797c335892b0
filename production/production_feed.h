#pragma once
// ProductionFeed: the production record beside the controller session. The
// window calls Tick after each poll tick's duties and LinkLost when the link
// goes; the feed reads what the run and alarm duties read in that tick (it
// makes no controller call of its own) and hands it to the recorder, whose
// rows the writer puts in the file off the tick.
#include <memory>
#include <string>

#include "production/production_recorder.h"
#include "production/record_writer.h"

namespace tolmek::session {
class ControllerSession;
class RunDuty;
}  // namespace tolmek::session
namespace tolmek::alarm {
class AlarmDuty;
}

namespace tolmek::production {

// What one tick read, taken from the session and its duties at time atMs.
TickObservation ObserveTick(session::ControllerSession& session, const session::RunDuty& run,
                            const alarm::AlarmDuty& alarms, std::int64_t atMs);

class ProductionFeed {
 public:
  explicit ProductionFeed(WriterOptions options);

  void Tick(session::ControllerSession& session, const session::RunDuty& run, const alarm::AlarmDuty& alarms);
  void LinkLost();
  // The operator closes the link.
  void LinkClosed();
  // The station of the link just opened: its rows carry it.
  void SetStation(Station station) { recorder_.SetStation(std::move(station)); }

  RecordWriter& writer() { return writer_; }
  const std::string& path() const { return writer_.path(); }

 private:
  RecordWriter writer_;
  ProductionRecorder recorder_{writer_};
};

}  // namespace tolmek::production
