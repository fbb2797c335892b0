#pragma once
// The rows of the production record as the tick makes them: plain values,
// times in milliseconds since 1970 (UTC). The writer turns them into table
// rows off the tick.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tolmek::production {

// Where rows come from: the link's address as the operator gave it
// ("192.168.1.20:7421") or its serial port ("COM3"), and the machine name
// set for this operator station (empty when none is set). Rows share one
// copy, so that stamping a row costs the tick no allocation.
struct Station {
  std::string link;
  std::string machine;
  bool operator==(const Station&) const = default;
};
using StationRef = std::shared_ptr<const Station>;

// One finished cycle. seconds is the controller's cycle time (registers 33
// and 34); a cycle that ended between two reads of the run block, behind a
// later one, has none. seenSingly is false for every cycle of such a jump.
struct CycleRow {
  std::int64_t endedAtMs = 0;
  int fileId = 0;
  std::string fileName;  // GBK, as the controller holds it
  std::optional<int> seconds;
  std::int64_t pieces = 0;
  std::uint32_t count = 0;  // the production count after the cycle
  bool seenSingly = true;
  StationRef station;
};

struct AlarmRaised {
  std::int64_t atMs = 0;
  int coil = 0;
  StationRef station;
};

struct AlarmCleared {
  std::int64_t atMs = 0;
  int coil = 0;
  // Found gone when the link came back: it cleared at some time while the
  // link was away, and atMs is when that was seen.
  bool atRelink = false;
};

// The run's events, and the gaps in what the record saw: a link lost or
// closed, and the link back to the same station (the cycles made meanwhile
// follow as one jump of the count).
enum class RunEventKind { kStart, kResume, kPause, kStop, kLinkLost, kUnlinked, kRelinked };

struct RunEvent {
  std::int64_t atMs = 0;
  RunEventKind kind = RunEventKind::kStart;
  int state = 0;  // the system state that made the event
  StationRef station;
};

using RecordRow = std::variant<CycleRow, AlarmRaised, AlarmCleared, RunEvent>;

// The name a run event has in the table.
const char* RunEventName(RunEventKind kind);

// Where the recorder puts its rows.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Add(RecordRow row) = 0;
};

}  // namespace tolmek::production
