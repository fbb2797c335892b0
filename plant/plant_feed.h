#pragma once
// PlantFeed: the plant link beside the controller session. The window calls
// Tick after each poll tick's duties and LinkLost when the link goes; the
// feed reads what the run and alarm duties read in that tick (no controller
// call of its own) into a status snapshot and hands it to the publisher,
// which does everything else on its own thread. The cycles and alarms go
// to the broker from the production record's rows.
#include <cstdint>
#include <memory>

#include "plant/plant_messages.h"
#include "plant/plant_publisher.h"

namespace tolmek::session {
class ControllerSession;
class RunDuty;
struct RunStatus;
}  // namespace tolmek::session
namespace tolmek::alarm {
class AlarmDuty;
}
namespace tolmek::app {
struct SharedState;
}

namespace tolmek::plant {

// Brings the snapshot up to what one tick read at atMs: the run block's
// values when the run page's duty read it, the active alarms while the
// controller shows its alarm screen (none once it left it). Values not read
// in the tick keep what an earlier tick read.
void ObserveStatus(StatusSnapshot& snapshot, bool linked, const app::SharedState& state,
                   const session::RunStatus& run, const alarm::AlarmDuty& alarms, std::int64_t atMs);

class PlantFeed {
 public:
  explicit PlantFeed(PublisherOptions options);

  void Tick(session::ControllerSession& session, const session::RunDuty& run, const alarm::AlarmDuty& alarms);
  void LinkLost();

  PlantPublisher& publisher() { return publisher_; }

 private:
  StatusSnapshot snapshot_;
  PlantPublisher publisher_;
};

}  // namespace tolmek::plant
