/*
 * Reads the files a program can call ahead of time, and runs the dry run on a thread of its own.
 * The prefetch follows the calls on the caller's thread and leaves a fixed map that the returned
 * source answers from. The job wraps the caller's progress callback, so each report stores the
 * latest counts under the mutex and carries a cancel back into the run. The result is stored under
 * that mutex before the done flag is set, so wait for done() before taking it.
 */
#include "preview/dry_run_job.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "text/number.h"

namespace tolmek::preview {

namespace {

struct Fetched {
  FileLookup lookup = FileLookup::kUnknown;
  std::vector<StepRecord> steps;
};

// The ids the CallFile steps of a program name.
void CalledIds(const std::vector<StepRecord>& steps, std::vector<int>& out) {
  for (const StepRecord& s : steps) {
    if (program::InstructionTypeOf(s.type()) == program::InstructionType::CallFile) {
      out.push_back(text::TruncateToInt(s.para(program::CallFileFields::fileId)));
    }
  }
}

}  // namespace

FileSource PrefetchCalledFiles(const std::vector<StepRecord>& program, const FileSource& files) {
  if (!files) return {};
  auto read = std::make_shared<std::map<int, Fetched>>();
  std::vector<int> pending;
  CalledIds(program, pending);
  while (!pending.empty()) {
    const int id = pending.back();
    pending.pop_back();
    // Ids already read are skipped, which also ends the walk when files call each other: if 5
    // calls 7 and 7 calls 5, each is read once.
    if (read->count(id) != 0) continue;
    Fetched f;
    f.lookup = files(id, &f.steps);
    if (f.lookup != FileLookup::kFound) f.steps.clear();
    CalledIds(f.steps, pending);
    read->emplace(id, std::move(f));
  }
  return [read = std::shared_ptr<const std::map<int, Fetched>>(read)](int fileId, std::vector<StepRecord>* steps) {
    const auto found = read->find(fileId);
    if (found == read->end()) return FileLookup::kUnknown;
    if (steps != nullptr) *steps = found->second.steps;
    return found->second.lookup;
  };
}

DryRunJob::DryRunJob(std::vector<StepRecord> program, DryRunOptions options)
    : program_(std::move(program)), options_(std::move(options)) {
  auto told = std::move(options_.progress);
  options_.progress = [this, told = std::move(told)](const DryRunProgress& p) {
    {
      // The lock ends before the caller's callback runs, so that callback can itself call
      // progress() without deadlock.
      const std::lock_guard<std::mutex> lock(mutex_);
      progress_ = p;
    }
    if (told && !told(p)) return false;
    return !cancel_.load(std::memory_order_relaxed);
  };
  thread_ = std::thread([this] { Run(); });
}

DryRunJob::~DryRunJob() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void DryRunJob::Run() {
  DryRunResult result = DryRun(program_, options_);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(result);
    progress_.steps = result_.stepsRun;
    progress_.machineMs = result_.cycleMs;
    progress_.pathBytes = result_.pathBytes;
    progress_.fraction = 1.0;
  }
  // Pairs with the acquire in done(): a thread that sees true also sees the stored result.
  done_.store(true, std::memory_order_release);
}

DryRunProgress DryRunJob::progress() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}

DryRunResult DryRunJob::TakeResult() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(result_, DryRunResult{});
}

}  // namespace tolmek::preview
