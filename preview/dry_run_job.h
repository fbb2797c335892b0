#pragma once
// A dry run on a thread of its own, so that the thread that starts it (the
// window's) goes on with its events and its poll while a long program is
// worked through. It tells how far it has come, can be cancelled, and hands
// over its result once done; destroying it cancels the run and waits for its
// thread, which never waits for anything else.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "preview/dry_run.h"

namespace tolmek::preview {

// The files a program may call, read at once through files (on the caller's
// thread) for every CallFile of the program and of the files it calls; the
// source returned answers from what was read and may be used on any thread.
// No files: every called file stays unknown, as in the dry run.
FileSource PrefetchCalledFiles(const std::vector<StepRecord>& program, const FileSource& files);

class DryRunJob {
 public:
  // options.files is used on the job's thread: give a source that may be
  // (PrefetchCalledFiles). options.progress, if any, is told as well.
  DryRunJob(std::vector<StepRecord> program, DryRunOptions options);
  ~DryRunJob();
  DryRunJob(const DryRunJob&) = delete;
  DryRunJob& operator=(const DryRunJob&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  DryRunProgress progress() const;
  // The run stops at its next progress report and ends kCancelled.
  void Cancel() { cancel_.store(true, std::memory_order_relaxed); }
  // The result, once done(); the job keeps an empty one after.
  DryRunResult TakeResult();
  // The thread the dry run runs on.
  std::thread::id threadId() const { return thread_.get_id(); }

 private:
  void Run();

  std::vector<StepRecord> program_;
  DryRunOptions options_;
  mutable std::mutex mutex_;
  DryRunProgress progress_;
  DryRunResult result_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;  // last: started once everything it uses is there
};

}  // namespace tolmek::preview
