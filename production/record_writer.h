#pragma once
// RecordWriter: the sink of the tick's rows. Add only queues a row (a lock
// and a move, nothing that waits for the disk); a thread of its own writes
// the queue in batches, one transaction each, opens the file and opens it
// again after trouble, and prunes it to the retention setting.
//
// Trouble never stops the recording side: rows wait in the queue (the
// oldest go beyond kMaxQueuedRows) and the writer tries again after a
// pause. A damaged file is moved aside (".damaged-<time>") and a new one
// begun; trouble() says what happened for the one status line.
//
// One program at a time records into a file (RecordLock). While another
// holds it, rows are not kept at all (kTaken): that program records the
// same cycles. The writer takes the lock over when the other lets it go.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "production/record_lock.h"
#include "production/record_rows.h"
#include "production/record_store.h"

namespace tolmek::production {

inline constexpr std::size_t kMaxQueuedRows = 100000;

struct WriterOptions {
  std::string path;                                  // DefaultRecordPath() when empty
  int busyTimeoutMs = 1000;                          // waits for another writer's lock, off the tick
  std::chrono::milliseconds batchDelay{100};         // rows that arrive together go in one transaction
  std::chrono::milliseconds retryDelay{2000};        // after trouble
  std::chrono::milliseconds pruneInterval{3600000};  // the retention is applied this often
  // Moves a damaged file aside (rename(2) unless a test gives another way);
  // 0 when moved, otherwise -1 with errno set.
  std::function<int(const std::string& from, const std::string& to)> moveAside;
};

struct WriterState {
  Trouble trouble = Trouble::kNone;
  std::string detail;      // SQLite's message, or where a damaged file went
  std::uint64_t written = 0;  // rows committed since the start
  std::uint64_t dropped = 0;  // rows lost to a full queue
  std::uint64_t serial = 0;   // grows whenever trouble or detail changes
};

class RecordWriter final : public RecordSink {
 public:
  explicit RecordWriter(WriterOptions options);
  ~RecordWriter() override;  // writes what it still can, then stops
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void Add(RecordRow row) override;
  // Waits until the first opening of the file was tried and every row
  // queued so far is committed, or a write of them failed; true when
  // committed (false while another program records into the file). Tests
  // and the window's refresh use it.
  bool Flush(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  WriterState state() const;
  const std::string& path() const { return options_.path; }

 private:
  void Run();
  bool Open();
  void SetTrouble(Trouble trouble, std::string detail);
  // The trouble of a failed write or open, told more closely than its code
  // (a write past the file size limit is a full disk to the operator).
  Trouble TroubleOfFailure(const sqlite::Status& status);

  WriterOptions options_;
  RecordStore store_;  // the writer thread's alone
  RecordLock lock_;    // the writer thread's alone

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<RecordRow> queue_;
  std::uint64_t queued_ = 0;    // rows ever queued
  std::uint64_t finished_ = 0;  // rows ever committed or dropped
  std::uint64_t failedAt_ = 0;  // queued_ when the last write failed
  bool stop_ = false;
  bool started_ = false;  // the first opening was tried
  bool lockedOut_ = false;  // another program holds the record lock
  WriterState state_;
  std::thread thread_;
};

}  // namespace tolmek::production
