#pragma once
// PublishedRows: the plant link's side of the production record file. It
// reads the cycles and alarms rows that the broker has not acknowledged yet
// and keeps track of those it has, in two tables of its own beside the
// record's:
//   plant_published(stream, through)     -- 'cycles', 'alarms': every row of
//                                           the table with id <= through was
//                                           acknowledged (for alarms: its raise)
//   plant_published_clears(alarm_id)     -- alarms whose clear was acknowledged
//   plant_record(key, value)             -- 'record_id': a random name of this
//                                           file, so that the row ids of a file
//                                           begun anew are not taken for repeats
// The tables are made the first time the plant link opens the file, with
// the rows made before the link started counted as published: the link
// publishes what is made from then on, not the file's whole past (a file
// the writer begins anew while the link runs is published whole). After
// that, whatever the broker did not acknowledge, in this run or an earlier
// one, is sent again.
//
// Only the rows of this machine go out: those the record names for the
// machine the link publishes as, and those it names for none (the window
// ran without --machine). The writer thread of the record makes the file
// and its tables (and brings an older file up to date); until it has, Open
// fails and is tried again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plant/plant_messages.h"
#include "sqlite/database.h"

namespace tolmek::plant {

struct PublishedProgress {
  std::int64_t cyclesThrough = 0;
  std::int64_t alarmsThrough = 0;
};

class PublishedRows {
 public:
  // startedMs: when the plant link started (ms since 1970, UTC).
  sqlite::Status Open(const std::string& path, const std::string& machine, std::int64_t startedMs, int busyTimeoutMs);
  bool is_open() const { return db_.is_open(); }
  void Close();
  // Whether the path still names the file that was opened (the writer moves
  // a damaged file aside and begins a new one).
  bool StillAtPath() const;
  // The file's random name, sent with every row as "record".
  const std::string& recordId() const { return recordId_; }

  // True when another connection committed since the last call (and at the
  // first call after Open).
  bool Changed();

  sqlite::Status Progress(PublishedProgress& progress);
  // Up to limit rows with an id above the given one, in id order.
  sqlite::Status CyclesAfter(std::int64_t id, int limit, std::vector<CycleMessage>& rows);
  sqlite::Status RaisesAfter(std::int64_t id, int limit, std::vector<AlarmMessage>& rows);
  // Up to limit cleared alarms whose raise is published (id <= raisedThrough)
  // and whose clear is not, in the order of their clear.
  sqlite::Status PendingClears(std::int64_t raisedThrough, int limit, std::vector<AlarmMessage>& rows);
  // Records acknowledgements in one transaction: the new through of each
  // stream that moved, and the clears acknowledged.
  sqlite::Status Mark(std::optional<std::int64_t> cyclesThrough, std::optional<std::int64_t> alarmsThrough,
                      const std::vector<std::int64_t>& clears);
  // The messages still to be acknowledged: cycles, raises and clears.
  sqlite::Status Waiting(std::uint64_t& messages);

 private:
  sqlite::Database db_;
  std::string machine_;
  sqlite::FileAtPath file_;  // the file opened
  std::string recordId_;
  std::int64_t dataVersion_ = -1;
};

}  // namespace tolmek::plant
