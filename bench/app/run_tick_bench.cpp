// One poll tick on the run screen (6 axes), with the listing idle and with
// the listing loading, over loopback TCP to the virtual controller; beside
// it the raw round trip of as many "?modbus_reg(450)" calls as the tick
// makes. A byte-counting relay measures what a tick puts on the wire, which
// is what a serial line would carry.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/main_window.h"
#include "run/ui/run_listing.h"
#include "bench/app/counting_relay.h"
#include "link/contract.h"
#include "link/wire_client.h"
#include "params/parameter_block.h"
#include "program/program_block.h"
#include "program/program_storage.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

// At 12 lines a tick a full load takes 84 ticks, which stays below the 200 that TickUntilIdle
// allows.
constexpr int kProgramLines = 1000;
using relay::CountingRelay;
using relay::kSerialBytesPerSecond;

// The window refers to library and dialogs and is declared last, so it is destroyed before them.
// In the same way the endpoints go before the controller they serve.
struct Bench {
  sim::VirtualController controller{sim::ControllerOptions{6, false, 1}};
  sim::Endpoints endpoints{controller};
  std::atomic<std::uint64_t> calls{0};
  link::WireClientLibrary library;
  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<app::MainWindow> window;

  Bench() {
    // The parameters and the program go into flash before the endpoints start, so the first window
    // to link finds both in place.
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller.flashForSetup().Write(contract::kBlockParameters, params::kBlockFloats, block.data());
    program::ProgramBlock programBlock;
    programBlock.InitHeader(6, "BENCH");
    programBlock.setTotalLines(kProgramLines);
    for (int r = 0; r < kProgramLines; ++r) {
      programBlock.field(0, r) = 8.0f;  // Delay
      programBlock.field(1, r) = 0.25f * static_cast<float>(r);
    }
    controller.flashForSetup().Write(1, program::kBlockFloats, programBlock.floats.data());
    controller.SetCurrentFile(1);
    // Counts the calls of every window linked to this controller. The counter is atomic because
    // the observer need not run on the thread that reads it.
    controller.SetCallObserver([this](const sim::CallEntry&) { ++calls; });
    std::string error;
    sim::EndpointOptions options;
    // Port 0 lets the system pick a free one; port() takes the number back out of the listen
    // address.
    options.listen = "127.0.0.1:0";
    if (endpoints.Start(options, &error) != link::kOk) {
      std::fprintf(stderr, "endpoints: %s\n", error.c_str());
      std::exit(1);
    }
  }
  std::uint16_t port() const {
    const std::string address = endpoints.ListenAddress();
    return static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  }
  // The port is the caller's choice, so the same setup links a window straight to the endpoints or
  // through a relay.
  std::unique_ptr<app::MainWindow> LinkedWindow(std::uint16_t port) {
    app::MainWindowOptions options;
    // Without the timer a window ticks only when PollTick is called, so no stray tick gets into
    // the timings or the shared call count.
    options.pollTimer = false;
    auto w = std::make_unique<app::MainWindow>(library, dialogs, options);
    w->connectBar()->addressSelector()->setEditText(QStringLiteral("127.0.0.1:%1").arg(port));
    w->connection().EthernetLink();
    if (!w->controllerLink().linked()) {
      std::fprintf(stderr, "link failed\n");
      std::exit(1);
    }
    return w;
  }
};

Bench* bench = nullptr;

void TickUntilIdle(app::MainWindow& window) {
  // The limit keeps a listing that never becomes idle from looping forever; the function then
  // returns with it still loading.
  for (int i = 0; i < 200 && window.state().listingSync != app::ListingSync::Idle; ++i) window.PollTick();
}

// A tick that reads 12 lines: the listing restarts whenever it became idle
// (outside the timing).
void StartLoadingIfIdle(app::MainWindow& window, benchmark::State* state) {
  if (window.state().listingSync != app::ListingSync::Idle) return;
  // Callers outside a timed loop pass null, as there is no timing to pause.
  if (state != nullptr) state->PauseTiming();
  window.state().listingSync = app::ListingSync::Reload;
  window.PollTick();  // the reload tick: header and the first 12 lines
  if (state != nullptr) state->ResumeTiming();
}

void ReportCalls(benchmark::State& state, std::uint64_t before, std::uint64_t ticks) {
  // An average over the run: 5000 calls in 1000 ticks give 5.
  state.counters["calls_per_tick"] =
      benchmark::Counter(static_cast<double>(bench->calls - before) / static_cast<double>(ticks));
}

void BM_RunTickIdle(benchmark::State& state) {
  app::MainWindow& window = *bench->window;
  TickUntilIdle(window);
  // Taken once the listing is idle, so the calls that loaded it stay out of the average.
  const std::uint64_t before = bench->calls;
  std::uint64_t ticks = 0;
  for (auto _ : state) {
    window.PollTick();
    ++ticks;
  }
  ReportCalls(state, before, ticks);
}

void BM_RunTickLoading(benchmark::State& state) {
  app::MainWindow& window = *bench->window;
  StartLoadingIfIdle(window, nullptr);
  std::uint64_t calls = 0;
  std::uint64_t ticks = 0;
  for (auto _ : state) {
    StartLoadingIfIdle(window, &state);
    // Summed tick by tick, unlike the idle case: the untimed reload ticks make calls too, and a
    // difference over the whole loop would include them.
    const std::uint64_t before = bench->calls;
    window.PollTick();
    calls += bench->calls - before;
    ++ticks;
  }
  state.counters["calls_per_tick"] = benchmark::Counter(static_cast<double>(calls) / static_cast<double>(ticks));
}

void BM_RawRoundTrips(benchmark::State& state) {
  link::ControllerLink& link = bench->window->controllerLink();
  // The number of calls one measured tick made, so an iteration here compares directly with one
  // tick.
  const auto n = static_cast<int>(state.range(0));
  char reply[contract::kReplyBufferSize];
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      // Goes to the library directly, leaving out the window's own work in a tick.
      link.library().MC_Execute(link.handle(), "?modbus_reg(450)", contract::kTextTimeoutMs, reply, sizeof reply);
    }
  }
  state.counters["calls_per_tick"] = benchmark::Counter(n);
}

struct TickCost {
  std::uint64_t calls = 0;
  std::uint64_t up = 0;
  std::uint64_t down = 0;
};

// Calls and wire bytes of one tick, measured through the relay.
TickCost MeasureTick(app::MainWindow& window, CountingRelay& relay, bool loading) {
  if (loading) {
    StartLoadingIfIdle(window, nullptr);
    // If the reload tick did not leave the listing loading, another reload is asked for, so that
    // the measured tick still reads lines.
    if (window.state().listingSync != app::ListingSync::Incremental) window.state().listingSync = app::ListingSync::Reload;
  } else {
    TickUntilIdle(window);
  }
  // The counters are read after the preparing ticks, so the differences below cover a single
  // PollTick.
  const std::uint64_t calls = bench->calls;
  const std::uint64_t up = relay.toController();
  const std::uint64_t down = relay.fromController();
  window.PollTick();
  // The relay forwards on its own thread; the tick's calls are synchronous,
  // so every byte has passed once the tick returned.
  return {bench->calls - calls, relay.toController() - up, relay.fromController() - down};
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is constructed, which picks the platform then. A value
  // already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Declared after the application, so that no widget outlives it.
  Bench setup;
  // Set before anything is measured, since MeasureTick and the benchmarks reach the call counter
  // through this pointer.
  bench = &setup;
  setup.window = setup.LinkedWindow(setup.port());

  // Calls and bytes per tick, through a second window on a counting relay.
  TickCost idle;
  TickCost loading;
  {
    // A relay takes one connection only, so it serves this one window and ends with the block.
    CountingRelay relay(setup.port());
    auto counted = setup.LinkedWindow(relay.port());
    // The first tick after linking is kept out of both measurements.
    counted->PollTick();
    idle = MeasureTick(*counted, relay, false);
    loading = MeasureTick(*counted, relay, true);
    // The window goes first, closing its link while the relay is still there.
    counted.reset();
  }
  for (const auto& [name, cost] : {std::pair{"idle", idle}, std::pair{"loading", loading}}) {
    const std::uint64_t bytes = cost.up + cost.down;
    // Both directions are added up as if they took turns on the line: at 3840 bytes a second, 384
    // bytes take 100 ms.
    std::printf("run tick, listing %-7s: %3llu calls, %5llu bytes on the wire (%llu out, %llu back), "
                "%.1f ms on a 38400 baud line\n",
                name, static_cast<unsigned long long>(cost.calls), static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(cost.up), static_cast<unsigned long long>(cost.down),
                1000.0 * static_cast<double>(bytes) / kSerialBytesPerSecond);
  }
  std::fflush(stdout);

  // Registered at run time, because the raw round trips take their call counts from the
  // measurements above.
  benchmark::RegisterBenchmark("RunTick/listing_idle", BM_RunTickIdle)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RawRoundTrips/same_calls_as_idle", BM_RawRoundTrips)
      ->Arg(static_cast<std::int64_t>(idle.calls))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RunTick/listing_loading", BM_RunTickLoading)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RawRoundTrips/same_calls_as_loading", BM_RawRoundTrips)
      ->Arg(static_cast<std::int64_t>(loading.calls))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window lets go of its link before the endpoints it is connected to stop.
  setup.window.reset();
  setup.endpoints.Stop();
  return 0;
}
