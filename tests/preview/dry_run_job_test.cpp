// The dry run on a thread of its own: the same result as on the caller's
// thread, progress and cancel across the threads, and the called files read
// beforehand on the caller's thread.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "params/parameter_block.h"
#include "preview/dry_run_job.h"
#include "tests/support/records.h"

namespace tolmek::preview {
namespace {

using T = program::InstructionType;
using tolmek::testing::Step;

// Six axes at the default parameters, with neither a file source nor a progress callback; tests
// that need one add it to their own copy.
DryRunOptions Factory() {
  DryRunOptions options;
  options.settings = SettingsFor(params::MakeDefaultParameterBlock(6, 0, 0, 0), 6);
  return options;
}

// Waits (bounded) for the job to be done.
bool Done(const DryRunJob& job) {
  // Up to 2000 waits of 5 ms, about 10 s. The state is asked once more at the end, so a job
  // finishing during the last wait still counts.
  for (int i = 0; i < 2000 && !job.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return job.done();
}

// Long enough in machine time that a test can watch or cancel the run while it is under way.
std::vector<StepRecord> BillionTurnWrap() {
  return {Step(T::Move, {15, 5, 0, 0, 100, 0, 0xE000}), Step(T::WrapPin, {1e9f, 0.01f, 0, 50, 0, 1, 10, 5, 0}),
          Step(T::End)};
}

TEST(DryRunJob, RunsOnItsOwnThreadToTheSameResult) {
  const std::vector<StepRecord> program{Step(T::Move, {30, 0, 0, 0, 50, 0, 0x8000}), Step(T::Wind, {20, 0.5f, 0, 50, 0, 0, 2}),
                                        Step(T::Delay, {200}), Step(T::End)};
  DryRunOptions options = Factory();
  // A default id stands for no thread, so it also tells whether the callback ran at all. It is
  // declared before the job, which writes to it through a reference and must not outlive it.
  std::thread::id ranOn;
  options.progress = [&ranOn](const DryRunProgress&) {
    ranOn = std::this_thread::get_id();
    // True lets the run go on; the test expects it to reach the end of the cycle.
    return true;
  };
  DryRunJob job(program, options);
  ASSERT_TRUE(Done(job));
  EXPECT_NE(ranOn, std::thread::id{});
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(ranOn, job.threadId());
  const DryRunResult there = job.TakeResult();
  // The same program on this thread and without a callback. Figures must be equal, not merely
  // close, as a thread must not change the arithmetic.
  const DryRunResult here = DryRun(program, Factory());
  EXPECT_EQ(there.end, DryRunEnd::kCycleEnd);
  EXPECT_EQ(there.cycleMs, here.cycleMs);
  EXPECT_EQ(there.segments.size(), here.segments.size());
  EXPECT_EQ(there.spindleTurns, here.spindleTurns);
  EXPECT_EQ(job.progress().fraction, 1.0);
  EXPECT_EQ(job.progress().machineMs, here.cycleMs);
}

TEST(DryRunJob, CancelStopsTheRunWithWhatWasDrawn) {
  DryRunJob job(BillionTurnWrap(), Factory());
  // Cancelled right after the start, yet the result must hold the first move to X 15, Y 5: a
  // cancelled run hands over what it has.
  job.Cancel();
  ASSERT_TRUE(Done(job));
  const DryRunResult r = job.TakeResult();
  EXPECT_EQ(r.end, DryRunEnd::kCancelled);
  // A run that had used up its day of machine time would have reached 86,400,000 ms.
  EXPECT_LT(r.cycleMs, 24ull * 3600 * 1000);
  ASSERT_FALSE(r.segments.empty());
  EXPECT_EQ(r.segments[0].points.back(), (PathPoint{15, 5, 0}));
}

TEST(DryRunJob, ProgressGrowsWhileItRuns) {
  DryRunJob job(BillionTurnWrap(), Factory());
  DryRunProgress seen;
  // Polls every millisecond until some machine time shows, with an upper limit so that a stuck job
  // fails the test instead of hanging it.
  for (int i = 0; i < 2000 && !job.done() && seen.machineMs == 0; ++i) {
    seen = job.progress();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(seen.machineMs, 0u);
  job.Cancel();  // what was seen is enough; the day of machine time need not run out
  ASSERT_TRUE(Done(job));
  // Read after the job is done and before the result is taken, so it is the final state and has to
  // equal the result's cycle time.
  const DryRunProgress last = job.progress();
  EXPECT_LE(seen.machineMs, last.machineMs);
  EXPECT_LE(seen.fraction, last.fraction);
  EXPECT_EQ(last.machineMs, job.TakeResult().cycleMs);
}

class Prefetch : public ::testing::Test {
 protected:
  // The source returned keeps a pointer to the fixture and works on its maps, so it must not be
  // used after the test.
  FileSource Counting() {
    return [this](int id, std::vector<StepRecord>* steps) {
      // Counted before the lookup, so asking for a missing file counts as a read too.
      ++reads[id];
      const auto it = files.find(id);
      if (it == files.end()) return FileLookup::kMissing;
      *steps = it->second;
      return FileLookup::kFound;
    };
  }
  std::map<int, std::vector<StepRecord>> files;
  std::map<int, int> reads;
};

TEST_F(Prefetch, ReadsEveryCalledFileOnceAndAnswersLikeTheSource) {
  // File 5 calls file 6; file 7 is called twice; file 9 is missing.
  files[5] = {Step(T::Move, {0, 20, 0, 0, 100, 0, 0x4000}), Step(T::CallFile, {6}), Step(T::End)};
  files[6] = {Step(T::Delay, {0.5f}), Step(T::End)};
  files[7] = {Step(T::Move, {5, 0, 0, 0, 100, 0, 0x8000}), Step(T::End)};
  const std::vector<StepRecord> program{Step(T::CallFile, {5}), Step(T::CallFile, {7}), Step(T::CallFile, {7}),
                                        Step(T::End)};
  const FileSource fetched = PrefetchCalledFiles(program, Counting());
  // Compared before the dry runs below, because the direct one reads through the same counters.
  // File 6 is reached only through file 5, and file 7 is read once despite its two calls.
  EXPECT_EQ(reads, (std::map<int, int>{{5, 1}, {6, 1}, {7, 1}}));
  DryRunOptions direct = Factory();
  direct.files = Counting();
  DryRunOptions before = Factory();
  before.files = fetched;
  const DryRunResult a = DryRun(program, direct), b = DryRun(program, before);
  EXPECT_EQ(b.end, DryRunEnd::kCycleEnd);
  EXPECT_EQ(a.cycleMs, b.cycleMs);
  EXPECT_EQ(a.segments.size(), b.segments.size());
  EXPECT_TRUE(b.assumed.empty());

  std::vector<StepRecord> steps;
  EXPECT_EQ(fetched(5, &steps), FileLookup::kFound);
  EXPECT_EQ(steps, files[5]);
  // The source itself would answer "missing" for 12. The prefetched one never asked about it and
  // must not claim to know.
  EXPECT_EQ(fetched(12, &steps), FileLookup::kUnknown);  // no step calls it
}

TEST_F(Prefetch, MissingFileStaysMissingAndNoSourceStaysUnknown) {
  const std::vector<StepRecord> program{Step(T::Delay, {0.1f}), Step(T::CallFile, {9}), Step(T::End)};
  DryRunOptions options = Factory();
  options.files = PrefetchCalledFiles(program, Counting());
  EXPECT_EQ(DryRun(program, options).end, DryRunEnd::kFault);
  // An empty source gives an empty one back, so a caller can still tell that no files are
  // available.
  EXPECT_FALSE(PrefetchCalledFiles(program, FileSource{}));
}

}  // namespace
}  // namespace tolmek::preview
