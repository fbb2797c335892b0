// The link on a 38400-baud serial line: tolmek-sim serves a pseudo-terminal
// paced at that speed (--pty PATH --baud 38400), and a counting relay stands
// between it and the client as the cable, so every byte on the line is
// seen. Measured in one run, each with the plain calls (a client that offers
// no packed payloads) and with packed payloads: the full-block read and write
// of the demo program and of a 50-step program, and the run page's poll
// tick with the listing loading and idle. Each line shows the bytes each way
// and the time beside what the plain calls cost.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/main_window.h"
#include "bench/support/counting_cable.h"
#include "link/contract.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kBaud = 38400;
constexpr double kBytesPerSecond = kBaud / 10.0;  // 8 data bits, a start and a stop bit
constexpr std::uint32_t kBlock = 1;               // the current file of a new controller
constexpr int kSerialPortOfRelay = 2;

// The demo's steps again and again with moving positions: 50 steps as an
// operator would write them.
std::vector<float> FiftyStepProgram() {
  const std::vector<float> demo = sim::DemoWindingProgram(6);
  program::ProgramBlock source;
  std::copy(demo.begin(), demo.end(), source.floats.begin());
  program::ProgramBlock block;
  block.InitHeader(6, "COIL50");
  const int demoSteps = program::StepCountOf(source.totalLines()) - 1;  // without the end step
  for (int r = 0; r < 49; ++r) {
    program::InstructionRecord step = source.Step(r % demoSteps);
    if (r % demoSteps == 0) {
      step.para(1) += 0.125f * static_cast<float>(r);
      step.para(2) -= 0.05f * static_cast<float>(r);
    }
    block.SetStep(r, step);
  }
  block.SetStep(49, source.Step(demoSteps));
  block.setTotalLines(50);
  return std::vector<float>(block.floats.begin(), block.floats.end());
}

struct Cost {
  std::uint64_t up = 0;
  std::uint64_t down = 0;
  double seconds = 0;
  std::uint64_t bytes() const { return up + down; }
};

struct Rig {
  testing::TempDir tempDir;
  fs::path dir = tempDir.path();
  testing::SimProcess sim;
  std::unique_ptr<relay::CountingCable> cable;
  widgets::ScriptedDialogs dialogs;
  std::map<std::string, std::map<bool, Cost>> costs;  // what -> packed? -> cost of one
};

Rig* rig = nullptr;

Cost Measure(const std::function<void()>& call) {
  const std::uint64_t up = rig->cable->toController();
  const std::uint64_t down = rig->cable->fromController();
  const auto start = std::chrono::steady_clock::now();
  call();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {rig->cable->toController() - up, rig->cable->fromController() - down, took.count()};
}

void Report(benchmark::State& state, const std::string& what, bool packed, const Cost& total, std::uint64_t n) {
  const Cost one{total.up / n, total.down / n, total.seconds / static_cast<double>(n)};
  state.counters["bytes_out"] = static_cast<double>(one.up);
  state.counters["bytes_back"] = static_cast<double>(one.down);
  state.counters["line_ms"] = 1000.0 * static_cast<double>(one.bytes()) / kBytesPerSecond;
  rig->costs[what][packed] = one;
}

std::unique_ptr<link::WireClientLibrary> Library(bool packed) {
  auto library = std::make_unique<link::WireClientLibrary>();
  library->SetOfferedFeatures(packed ? link::wire::kFeaturesSpoken : 0);
  if (library->MC_SetComDefaultBaud(kBaud, 8, 0, 0) != link::kOk) std::exit(1);
  return library;
}

void BM_Block(benchmark::State& state, std::string what, bool packed, bool write, std::vector<float> floats) {
  auto library = Library(packed);
  link::ControllerHandle h = nullptr;
  if (library->MC_OpenCom(kSerialPortOfRelay, &h) != link::kOk) {
    state.SkipWithError("no link");
    return;
  }
  // The block holds these floats before it is read.
  if (!write && library->MC_FlashWriteFloats(h, kBlock, static_cast<std::uint32_t>(floats.size()), floats.data()) !=
                    link::kOk) {
    state.SkipWithError("write before read failed");
    return;
  }
  std::vector<float> back(floats.size());
  Cost total;
  std::uint64_t n = 0;
  for (auto _ : state) {
    const Cost c = Measure([&] {
      std::uint32_t count = 0;
      const link::Status s = write ? library->MC_FlashWriteFloats(h, kBlock, static_cast<std::uint32_t>(floats.size()),
                                                                  floats.data())
                                   : library->MC_FlashReadFloats(h, kBlock, static_cast<std::uint32_t>(floats.size()),
                                                                 back.data(), &count);
      if (s != link::kOk || (!write && (count != floats.size() || back != floats))) state.SkipWithError("call failed");
    });
    state.SetIterationTime(c.seconds);
    total.up += c.up;
    total.down += c.down;
    total.seconds += c.seconds;
    ++n;
  }
  library->MC_Close(h);
  Report(state, what, packed, total, n);
}

std::unique_ptr<app::MainWindow> LinkedWindow(link::WireClientLibrary& library) {
  app::MainWindowOptions options;
  options.pollTimer = false;
  auto window = std::make_unique<app::MainWindow>(library, rig->dialogs, options);
  window->connectBar()->portSelector()->setEditText(QString::number(kSerialPortOfRelay));
  window->connection().SerialLink();
  if (!window->controllerLink().linked()) return nullptr;
  return window;
}

void TickUntilIdle(app::MainWindow& window) {
  for (int i = 0; i < 20 && window.state().listingSync != app::ListingSync::Idle; ++i) window.PollTick();
}

// loading: the reload tick, which reads the header and the first 12 lines.
void BM_RunTick(benchmark::State& state, std::string what, bool packed, bool loading) {
  auto library = Library(packed);
  // The current file holds the 50-step program, so a loading tick reads a
  // full 12 lines.
  static const std::vector<float> fifty = FiftyStepProgram();
  link::ControllerHandle h = nullptr;
  if (library->MC_OpenCom(kSerialPortOfRelay, &h) != link::kOk ||
      library->MC_FlashWriteFloats(h, kBlock, static_cast<std::uint32_t>(fifty.size()), fifty.data()) != link::kOk) {
    state.SkipWithError("no link");
    return;
  }
  library->MC_Close(h);
  auto window = LinkedWindow(*library);
  if (!window) {
    state.SkipWithError("no link");
    return;
  }
  window->PollTick();
  TickUntilIdle(*window);
  Cost total;
  std::uint64_t n = 0;
  for (auto _ : state) {
    if (loading) {
      state.PauseTiming();
      TickUntilIdle(*window);
      window->state().listingSync = app::ListingSync::Reload;
      state.ResumeTiming();
    }
    const Cost c = Measure([&] { window->PollTick(); });
    state.SetIterationTime(c.seconds);
    total.up += c.up;
    total.down += c.down;
    total.seconds += c.seconds;
    ++n;
  }
  window.reset();
  Report(state, what, packed, total, n);
}

void PrintTable() {
  std::printf("\nOn a %u-baud line (10 bits a byte), one call or tick each:\n", kBaud);
  std::printf("%-26s %9s %9s %9s | %9s %9s %9s | %7s\n", "", "plain", "", "", "packed", "", "", "");
  std::printf("%-26s %9s %9s %9s | %9s %9s %9s | %7s\n", "what", "bytes", "line ms", "took ms", "bytes", "line ms",
              "took ms", "bytes %");
  for (const auto& [what, byMode] : rig->costs) {
    const auto plain = byMode.find(false);
    const auto packed = byMode.find(true);
    if (plain == byMode.end() || packed == byMode.end()) continue;
    const auto line = [](const Cost& c) { return 1000.0 * static_cast<double>(c.bytes()) / kBytesPerSecond; };
    std::printf("%-26s %9llu %9.1f %9.1f | %9llu %9.1f %9.1f | %6.1f%%\n", what.c_str(),
                static_cast<unsigned long long>(plain->second.bytes()), line(plain->second),
                1000.0 * plain->second.seconds, static_cast<unsigned long long>(packed->second.bytes()),
                line(packed->second), 1000.0 * packed->second.seconds,
                100.0 * static_cast<double>(packed->second.bytes()) / static_cast<double>(plain->second.bytes()));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);

  Rig setup;
  rig = &setup;
  const std::string linePath = (setup.dir / "line").string();
  if (!setup.sim.Start({"--listen", "127.0.0.1:0", "--pty", linePath, "--baud", std::to_string(kBaud), "--flash",
                        (setup.dir / "flash.bin").string()})) {
    std::fprintf(stderr, "tolmek-sim: %s\n", setup.sim.problem().c_str());
    return 1;
  }
  setup.cable = std::make_unique<relay::CountingCable>(linePath, (setup.dir / "com2").string());
  ::setenv("TOLMEK_COM_PATTERN", (setup.dir / "com%d").c_str(), 1);

  const std::vector<float> demo = sim::DemoWindingProgram(6);
  const std::vector<float> fifty = FiftyStepProgram();
  for (const bool packed : {false, true}) {
    const char* mode = packed ? "packed" : "plain";
    // A plain full block takes seconds on this line: once is enough.
    const int blockRuns = packed ? 5 : 1;
    struct Op {
      const char* name;
      bool write;
      const std::vector<float>* floats;
    };
    for (const Op& op : {Op{"demo block read", false, &demo}, Op{"demo block write", true, &demo},
                         Op{"50-step block read", false, &fifty}, Op{"50-step block write", true, &fifty}}) {
      benchmark::RegisterBenchmark((std::string(op.name) + "/" + mode).c_str(), BM_Block, op.name, packed, op.write,
                                   *op.floats)
          ->Iterations(blockRuns)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    // The run page lists the current file, 12 lines a tick.
    benchmark::RegisterBenchmark((std::string("run tick, listing loading/") + mode).c_str(), BM_RunTick,
                                 "run tick, listing loading", packed, true)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("run tick, listing idle/") + mode).c_str(), BM_RunTick,
                                 "run tick, listing idle", packed, false)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();

  setup.cable.reset();
  setup.sim.Stop();
  return 0;
}
