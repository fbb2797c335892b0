#include "production/record_writer.h"

#include <cstdio>

#include "production/iso_time.h"

namespace tolmek::production {

RecordWriter::RecordWriter(WriterOptions options) : options_(std::move(options)) {
  if (options_.path.empty()) options_.path = DefaultRecordPath();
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
  return started_ && finished_ >= target;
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

bool RecordWriter::Open() {
  sqlite::Status status = store_.OpenForWriting(options_.path, options_.busyTimeoutMs);
  if (TroubleOf(status) == Trouble::kDamaged) {
    // Keep the damaged file for whoever wants to look into it, and go on
    // recording in a new one.
    const std::string aside = options_.path + ".damaged-" + IsoUtc(NowMs());
    store_.Close();
    if (std::rename(options_.path.c_str(), aside.c_str()) == 0) {
      std::remove((options_.path + "-wal").c_str());
      std::remove((options_.path + "-shm").c_str());
      status = store_.OpenForWriting(options_.path, options_.busyTimeoutMs);
      if (status.ok()) {
        SetTrouble(Trouble::kDamaged, aside);
        return true;
      }
    }
  }
  if (!status.ok()) {
    SetTrouble(TroubleOf(status), status.message);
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
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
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
        const Trouble trouble = TroubleOf(status);
        SetTrouble(trouble, status.message);
        // A file that went bad or away under us is opened anew next time.
        if (trouble != Trouble::kLocked && trouble != Trouble::kFull) store_.Close();
      }
    }

    lock.lock();
    if (written) {
      finished_ += batch.size();
      state_.written += batch.size();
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
