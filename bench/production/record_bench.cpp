// The production record's costs: what a poll tick pays to record (the
// recorder and the writer's queue, with the writer thread committing to a
// real file meanwhile), what one batch costs the writer thread, and opening
// the record window on a year's worth of 100 000 cycles.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "production/iso_time.h"
#include "production/production_recorder.h"
#include "production/record_store.h"
#include "production/record_writer.h"
#include "production/ui/production_window.h"
#include "widgets/user_dialogs.h"

#include <stdlib.h>

namespace tolmek::production {
namespace {

// A fresh folder for one benchmark's files, removed afterwards.
class BenchDir {
 public:
  BenchDir() {
    char pattern[] = "/tmp/tolmek-record-bench-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const std::string kDemo = "DEMO";

TickObservation RunTick(std::int64_t at, std::uint32_t count) {
  TickObservation tick;
  tick.atMs = at;
  tick.linked = true;
  tick.screen = contract::kScreenRun;
  tick.runBlockRead = true;
  tick.production = count;
  tick.cyclePieces = 1;
  tick.cycleSeconds = 42;
  tick.systemState = contract::kStateRunning;
  tick.fileId = 1;
  tick.fileName = &kDemo;
  return tick;
}

// A tick that ends a cycle (the tick's worst case: one row made and queued),
// with the writer thread committing the rows to the file as they come.
void BM_TickThatEndsACycle(benchmark::State& state) {
  BenchDir dir;
  WriterOptions options;
  options.path = dir.File("production.sqlite");
  RecordWriter writer(options);
  ProductionRecorder recorder(writer);
  std::uint32_t count = 0;
  std::int64_t at = NowMs();
  recorder.Observe(RunTick(at, count));
  for (auto _ : state) {
    recorder.Observe(RunTick(++at, ++count));
  }
  // Outside the timed loop: the rows made it into the file.
  writer.Flush(std::chrono::seconds(60));
  // The loop makes rows far faster than any machine, so the queue's bound
  // drops some: the count says how many.
  state.counters["written"] = static_cast<double>(writer.state().written);
  state.counters["dropped"] = static_cast<double>(writer.state().dropped);
}
BENCHMARK(BM_TickThatEndsACycle);

// A tick in which nothing ended: what every other tick pays.
void BM_QuietTick(benchmark::State& state) {
  BenchDir dir;
  WriterOptions options;
  options.path = dir.File("production.sqlite");
  RecordWriter writer(options);
  ProductionRecorder recorder(writer);
  std::int64_t at = NowMs();
  for (auto _ : state) recorder.Observe(RunTick(++at, 7));
}
BENCHMARK(BM_QuietTick);

// The writer thread's cost of one committed batch of n cycle rows.
void BM_WriteBatch(benchmark::State& state) {
  BenchDir dir;
  RecordStore store;
  if (!store.OpenForWriting(dir.File("production.sqlite"), 1000).ok()) {
    state.SkipWithError("cannot open the record");
    return;
  }
  std::vector<RecordRow> batch;
  std::int64_t at = NowMs();
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    CycleRow row;
    row.endedAtMs = at + i;
    row.fileId = 1;
    row.fileName = kDemo;
    row.seconds = 42;
    row.pieces = 1;
    row.count = static_cast<std::uint32_t>(i);
    batch.emplace_back(row);
  }
  for (auto _ : state) {
    if (!store.Write(batch).ok()) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteBatch)->Arg(1)->Arg(10)->Arg(100);

// Opening the window on 100 000 cycles (and 2 000 alarms) of the last year:
// the read, the tables and the three charts.
void BM_OpenWindowOn100000Cycles(benchmark::State& state) {
  BenchDir dir;
  const std::string path = dir.File("production.sqlite");
  const std::int64_t now = NowMs();
  {
    RecordStore store;
    if (!store.OpenForWriting(path, 1000).ok()) {
      state.SkipWithError("cannot open the record");
      return;
    }
    std::vector<RecordRow> rows;
    constexpr int kCycles = 100000;
    const std::int64_t step = 364ll * 86400000 / kCycles;
    for (int i = 0; i < kCycles; ++i) {
      CycleRow row;
      row.endedAtMs = now - 364ll * 86400000 + i * step;
      row.fileId = 1 + i % 3;
      row.fileName = kDemo;
      row.seconds = 40 + (i * 7919) % 30;
      row.pieces = 2;
      row.count = static_cast<std::uint32_t>(2 * i);
      rows.emplace_back(row);
      if (i % 50 == 0) rows.emplace_back(AlarmRaised{row.endedAtMs, 340 + i % 30});
    }
    store.Write(rows);
  }
  widgets::ScriptedDialogs dialogs;
  for (auto _ : state) {
    ProductionWindow window(path, [] { return std::optional<CycleEstimate>(CycleEstimate{45.0, 1, "DEMO"}); }, dialogs);
    window.SetRange(RecordRangeChoice::kAll);
    window.show();
    QApplication::processEvents();
    if (window.rows().cycles.size() != 100000) state.SkipWithError("not every cycle was read");
  }
}
BENCHMARK(BM_OpenWindowOn100000Cycles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolmek::production

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
