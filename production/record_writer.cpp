#include "production/record_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "production/iso_time.h"

namespace tolmek::production {

RecordWriter::RecordWriter(WriterOptions options) : options_(std::move(options)) {
  if (options_.path.empty()) options_.path = DefaultRecordPath();
  if (!options_.moveAside) {
    options_.moveAside = [](const std::string& from, const std::string& to) {
      return std::rename(from.c_str(), to.c_str());
    };
  }
  thread_ = std::thread([this] { Run(); });
}

RecordWriter::~RecordWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RecordWriter::Add(RecordRow row) {
  {
    std::lock_guard lock(mutex_);
    if (lockedOut_) return;  // the program that holds the file records this row
    if (queue_.size() >= kMaxQueuedRows) {
      queue_.pop_front();
      ++state_.dropped;
      ++finished_;
    }
    queue_.push_back(std::move(row));
    ++queued_;
  }
  wake_.notify_one();
}

bool RecordWriter::Flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = queued_;
  const std::uint64_t failedBefore = failedAt_;
  wake_.notify_one();
  done_.wait_for(lock, timeout,
                 [&] { return started_ && (finished_ >= target || failedAt_ != failedBefore); });
  return started_ && finished_ >= target && !lockedOut_;
}

WriterState RecordWriter::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void RecordWriter::SetTrouble(Trouble trouble, std::string detail) {
  std::lock_guard lock(mutex_);
  if (state_.trouble == trouble && state_.detail == detail) return;
  state_.trouble = trouble;
  state_.detail = std::move(detail);
  ++state_.serial;
}

Trouble RecordWriter::TroubleOfFailure(const sqlite::Status& status) {
  const Trouble trouble = TroubleOf(status);
  if (status.primary() == sqlite::kIoErr && ReachesFileSizeLimit(options_.path)) return Trouble::kFull;
  return trouble;
}

bool RecordWriter::Open() {
  if (!lock_.held()) {
    std::string detail;
    const RecordLock::Result taken =
        MakeParentFolders(options_.path) ? lock_.Take(options_.path, detail) : RecordLock::Result::kFailed;
    if (taken != RecordLock::Result::kHeld) {
      {
        std::lock_guard lock(mutex_);
        lockedOut_ = taken == RecordLock::Result::kTaken;
        if (lockedOut_) {
          // What was queued before the lock was tried is the other program's
          // to record.
          finished_ += queue_.size();
          queue_.clear();
        }
      }
      if (taken == RecordLock::Result::kTaken) {
        SetTrouble(Trouble::kTaken, detail);
      } else {
        SetTrouble(Trouble::kCannotOpen, detail.empty() ? "cannot make the folder of " + options_.path : detail);
      }
      return false;
    }
    std::lock_guard lock(mutex_);
    lockedOut_ = false;
  }
  sqlite::Status status = store_.OpenForWriting(options_.path, options_.busyTimeoutMs);
  if (TroubleOf(status) == Trouble::kDamaged) {
    // Keep the damaged file for whoever wants to look into it, and go on
    // recording in a new one.
    const std::string aside = options_.path + ".damaged-" + IsoUtc(NowMs());
    store_.Close();
    if (options_.moveAside(options_.path, aside) != 0) {
      // Nothing was moved: the file stays as it is, and nothing is recorded
      // until it can be (the rows wait).
      SetTrouble(Trouble::kDamagedNotMoved, options_.path + ": " + std::strerror(errno));
      return false;
    }
    std::remove((options_.path + "-wal").c_str());
    std::remove((options_.path + "-shm").c_str());
    status = store_.OpenForWriting(options_.path, options_.busyTimeoutMs);
    if (status.ok()) {
      SetTrouble(Trouble::kDamaged, aside);
      return true;
    }
  }
  if (!status.ok()) {
    SetTrouble(TroubleOfFailure(status), status.message);
    return false;
  }
  SetTrouble(Trouble::kNone, {});
  return true;
}

void RecordWriter::Run() {
  using Clock = std::chrono::steady_clock;
  auto nextPrune = Clock::now();
  auto retryAt = Clock::now();
  // Open at once, so that trouble with the file shows before the first
  // cycle, and the retention applies even to a run that records nothing.
  if (Open()) {
    store_.Prune(NowMs());
    nextPrune = Clock::now() + options_.pruneInterval;
  } else {
    retryAt = Clock::now() + options_.retryDelay;
  }
  std::vector<RecordRow> batch;
  std::unique_lock lock(mutex_);
  started_ = true;
  done_.notify_all();
  for (;;) {
    if (lockedOut_) {
      // Try to take the file over now and then; nothing is queued meanwhile.
      wake_.wait_until(lock, retryAt, [&] { return stop_; });
      if (stop_) break;
      lock.unlock();
      if (Open() && Clock::now() >= nextPrune) {
        store_.Prune(NowMs());
        nextPrune = Clock::now() + options_.pruneInterval;
      }
      lock.lock();
      retryAt = Clock::now() + options_.retryDelay;
      done_.notify_all();
      continue;
    }
    wake_.wait(lock, [&] { return stop_ || !queue_.empty() || lockedOut_; });
    if (lockedOut_) continue;
    if (queue_.empty()) break;  // stopping, with everything written
    // After trouble, wait before the next try; a stop tries once more at once.
    if (!stop_ && Clock::now() < retryAt) {
      wake_.wait_until(lock, retryAt, [&] { return stop_; });
      continue;
    }
    // Let the rows of one tick (and of the next few) gather into one batch.
    if (!stop_) wake_.wait_for(lock, options_.batchDelay, [&] { return stop_; });
    batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    lock.unlock();

    bool written = false;
    if (store_.is_open() && !store_.StillAtPath()) store_.Close();  // opened anew at its path
    if (store_.is_open() || Open()) {
      const sqlite::Status status = store_.Write(batch);
      written = status.ok();
      if (written) {
        if (Clock::now() >= nextPrune) {
          store_.Prune(NowMs());  // a failed prune is tried again at the next interval
          nextPrune = Clock::now() + options_.pruneInterval;
        }
        if (state().trouble != Trouble::kDamaged) SetTrouble(Trouble::kNone, {});
      } else {
        const Trouble trouble = TroubleOfFailure(status);
        SetTrouble(trouble, status.message);
        // A file that went bad or away under us is opened anew next time.
        if (trouble != Trouble::kLocked && trouble != Trouble::kFull) store_.Close();
      }
    }

    lock.lock();
    if (written) {
      finished_ += batch.size();
      state_.written += batch.size();
    } else if (lockedOut_) {
      finished_ += batch.size();  // the other program's to record
    } else {
      // Back to the front of the queue, in their order, for the next try.
      queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      while (queue_.size() > kMaxQueuedRows) {
        queue_.pop_front();
        ++state_.dropped;
        ++finished_;
      }
      failedAt_ = queued_;
      retryAt = Clock::now() + options_.retryDelay;
    }
    batch.clear();
    done_.notify_all();
    if (!written && stop_) break;
  }
  lock.unlock();
  store_.Close();
}

}  // namespace tolmek::production
