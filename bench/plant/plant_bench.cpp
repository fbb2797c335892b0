// The plant link's costs: what a poll tick pays for it (the status read
// from the tick's duties and handed to the publisher, whose thread is
// connected to a real mosquitto meanwhile), and fifty machines, each making
// a cycle a second into its own production record and publishing into one
// broker beside a fleet view: the time from a cycle's end (its row made on
// the tick) to its arrival at a consumer, p50 and p99.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "alarm/alarm_duty.h"
#include "plant/plant_feed.h"
#include "plant/plant_publisher.h"
#include "production/iso_time.h"
#include "production/record_writer.h"
#include "run/run_duty.h"
#include "session/shared_state.h"
#include "tests/plant/broker.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace tolmek::plant {
namespace {

// tolmekctl plant, the fleet view, refreshing beside the machines (its
// table goes nowhere); ended with the object.
class FleetView {
 public:
  explicit FleetView(const std::string& broker) {
    running_ = view_.Spawn({TOLMEK_TOLMEKCTL, "plant", "--broker", broker},
                           tolmek::testing::ChildProcess::Output::kDiscard);
  }
  ~FleetView() { view_.Stop(SIGTERM); }
  bool running() const { return running_; }

 private:
  tolmek::testing::ChildProcess view_;
  bool running_ = false;
};

production::WriterOptions RecordAt(const std::string& path) {
  production::WriterOptions options;
  options.path = path;
  return options;
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

using namespace std::chrono_literals;

PublisherOptions Options(const tolmek::testing::Broker& broker, const std::string& machine,
                         const std::string& record) {
  PublisherOptions options;
  options.settings.host = "127.0.0.1";
  options.settings.port = broker.port();
  options.settings.machine = machine;
  options.recordPath = record;
  return options;
}

// One tick's part of the plant link on the run page, with the publisher's
// thread connected and publishing the changing status meanwhile.
void BM_TickQueuesTheStatus(benchmark::State& state) {
  tolmek::testing::TempDir dir;
  tolmek::testing::Broker broker;
  if (!broker.Start(dir.path())) {
    state.SkipWithError(broker.problem().c_str());
    return;
  }
  production::RecordWriter writer(RecordAt(dir / "production.sqlite"));
  writer.Flush();
  PlantPublisher publisher(Options(broker, "W07", writer.path()));
  while (publisher.state().phase != LinkPhase::kConnected) std::this_thread::sleep_for(10ms);

  app::SharedState shared;
  shared.screenCode = contract::kScreenRun;
  shared.currentProgram.name = "DEMO";
  session::RunStatus run;
  run.blockRead = true;
  run.systemState = contract::kStateRunning;
  run.cyclePieces = 1;
  run.cycleSeconds = 42;
  alarm::AlarmDuty alarms;
  StatusSnapshot snapshot;
  std::uint32_t count = 0;
  for (auto _ : state) {
    run.production = ++count;
    ObserveStatus(snapshot, true, shared, run, alarms, production::NowMs());
    publisher.QueueStatus(snapshot);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickQueuesTheStatus);

double Quantile(std::vector<std::int64_t> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return static_cast<double>(values[at]);
}

// Fifty machines, a cycle a second each, one broker, the fleet view
// (tolmekctl plant) and a consumer of every cycle. cpu_core_share is what
// the fifty writers and publishers (and the consumer) took of one core.
void BM_FiftyMachinesCycleToArrival(benchmark::State& state) {
  constexpr int kMachines = 50;
  const auto seconds = static_cast<int>(state.range(0));
  tolmek::testing::TempDir dir;
  tolmek::testing::Broker broker;
  if (!broker.Start(dir.path())) {
    state.SkipWithError(broker.problem().c_str());
    return;
  }
  for (auto _ : state) {
    FleetView view(broker.address());
    tolmek::testing::Subscriber fleet;
    tolmek::testing::Subscriber consumer;
    if (!view.running() || !fleet.Start(broker.port(), "tolmek/+/status") ||
        !consumer.Start(broker.port(), "tolmek/+/cycles")) {
      state.SkipWithError("no fleet view or subscriber");
      return;
    }
    std::vector<std::unique_ptr<production::RecordWriter>> writers;
    std::vector<std::unique_ptr<PlantPublisher>> publishers;
    for (int m = 0; m < kMachines; ++m) {
      const std::string name = "M" + std::to_string(m);
      writers.push_back(std::make_unique<production::RecordWriter>(
          RecordAt(dir / (name + "-" + std::to_string(state.iterations()) + ".sqlite"))));
      writers.back()->Flush();
      publishers.push_back(std::make_unique<PlantPublisher>(Options(broker, name, writers.back()->path())));
    }
    for (const auto& p : publishers) {
      while (p->state().phase != LinkPhase::kConnected) std::this_thread::sleep_for(10ms);
    }
    // Each machine's cycle ends once a second, the machines spread over it;
    // its status changes with it.
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = CpuSeconds();
    for (int s = 0; s < seconds; ++s) {
      for (int m = 0; m < kMachines; ++m) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(s * 1000 + m * 1000 / kMachines));
        production::CycleRow cycle;
        cycle.endedAtMs = production::NowMs();
        cycle.fileId = 1;
        cycle.fileName = "DEMO";
        cycle.seconds = 1;
        cycle.pieces = 1;
        cycle.count = static_cast<std::uint32_t>(s + 1);
        writers[static_cast<std::size_t>(m)]->Add(std::move(cycle));
        StatusSnapshot status;
        status.atMs = production::NowMs();
        status.linked = true;
        status.runKnown = true;
        status.count = static_cast<std::uint32_t>(s + 1);
        publishers[static_cast<std::size_t>(m)]->QueueStatus(status);
      }
    }
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t expected = static_cast<std::size_t>(kMachines) * static_cast<std::size_t>(seconds);
    consumer.WaitFor([&](const std::vector<tolmek::testing::Received>& m) { return m.size() >= expected; }, 30s);
    std::vector<std::int64_t> latency;
    for (const tolmek::testing::Received& r : consumer.messages()) {
      const nlohmann::json cycle = nlohmann::json::parse(r.payload, nullptr, false);
      if (!cycle.is_object()) continue;
      const auto ended = production::ParseIsoUtc(cycle["ended_at"].get<std::string>());
      if (ended) latency.push_back(r.atMs - *ended);
    }
    state.counters["cycles"] = static_cast<double>(latency.size());
    state.counters["expected"] = static_cast<double>(expected);
    state.counters["p50_ms"] = Quantile(latency, 0.5);
    state.counters["p99_ms"] = Quantile(latency, 0.99);
    state.counters["max_ms"] = latency.empty() ? 0 : static_cast<double>(*std::max_element(latency.begin(), latency.end()));
    state.counters["statuses"] = static_cast<double>(fleet.messages().size());
    state.counters["cpu_core_share"] = cpu / wall;
    publishers.clear();
    writers.clear();
  }
}
BENCHMARK(BM_FiftyMachinesCycleToArrival)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A broker that was away while a machine made N cycles: the time from the
// connection to the last of them acknowledged, in order.
void BM_CatchUpAfterTheBrokerWasAway(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  tolmek::testing::TempDir dir;
  tolmek::testing::Broker broker;
  if (!broker.Start(dir.path())) {
    state.SkipWithError(broker.problem().c_str());
    return;
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = dir / ("record-" + std::to_string(++run) + ".sqlite");
    {
      production::RecordWriter writer(RecordAt(path));
      // Made after the link started (the rows of a record from before it count as published).
      const std::int64_t from = production::NowMs() + 60000;
      for (std::uint32_t i = 1; i <= rows; ++i) {
        production::CycleRow cycle;
        cycle.endedAtMs = from + i;
        cycle.fileId = 1;
        cycle.fileName = "DEMO";
        cycle.seconds = 10;
        cycle.pieces = 1;
        cycle.count = i;
        writer.Add(std::move(cycle));
      }
      writer.Flush(std::chrono::seconds(60));
    }
    production::RecordWriter writer(RecordAt(path));
    writer.Flush();
    tolmek::testing::Subscriber consumer;
    consumer.Start(broker.port(), "tolmek/+/cycles");
    state.ResumeTiming();
    PlantPublisher publisher(Options(broker, "W07", path));
    if (!publisher.WaitCaughtUp(std::chrono::seconds(120))) state.SkipWithError("not caught up");
    state.PauseTiming();
    consumer.WaitFor([&](const std::vector<tolmek::testing::Received>& m) { return m.size() >= rows; }, 30s);
    state.counters["arrived"] = static_cast<double>(consumer.messages().size());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CatchUpAfterTheBrokerWasAway)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolmek::plant

BENCHMARK_MAIN();
