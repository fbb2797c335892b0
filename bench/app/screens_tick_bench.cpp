// The IO test screen's 200 ms refresh tick and a poll tick on the alarm
// screen, of the real window against the virtual controller, over loopback
// TCP and over the pseudo-terminal paced as a 38400 baud line, in one run.
// Beside them the IO refresh read input by input (one request per input, as
// the screen was first laid out), to show why the inputs are read in runs.
// Before the timings, a counting relay gives the bytes each tick puts on the
// wire and the time they take on a real 38400 baud line (10 bits a byte,
// both ways); the virtual controller's pseudo-terminal paces only part of
// that, so the relay's figure is the one to hold against the 200 ms period.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "io/ui/io_test_dialog.h"
#include "app/main_window.h"
#include "bench/app/counting_relay.h"
#include "io/io_test.h"
#include "link/contract.h"
#include "link/wire_client.h"
#include "params/parameter_block.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

namespace c = contract;

struct Setup {
  sim::VirtualController controller{sim::ControllerOptions{6, false, 1}};
  sim::Endpoints endpoints{controller};
  link::WireClientLibrary library;
  widgets::ScriptedDialogs dialogs;
  std::string folder;
  std::unique_ptr<app::MainWindow> tcp;
  std::unique_ptr<app::MainWindow> serial;

  Setup() {
    char pattern[] = "/tmp/tolmek-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    qputenv("XDG_CONFIG_HOME", (folder + "/config").c_str());
    qputenv("TOLMEK_COM_PATTERN", (folder + "/com%d").c_str());
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller.flashForSetup().Write(c::kBlockParameters, params::kBlockFloats, block.data());
    // Some lamps on and two alarms, so that the ticks show something.
    for (int n : {33, 40, 51, 80, 100}) controller.SetBit(c::kBitInputBase + n, true);
    for (int n : {32, 46, 61}) controller.SetBit(c::kBitOutputBase + n, true);
    controller.SetBit(c::kAlarmProductionReached, true);
    controller.SetBit(c::kAlarmWireBreak, true);
    sim::EndpointOptions options;
    options.listen = "127.0.0.1:0";
    options.ptyPath = folder + "/com5";
    options.baud = c::kSerialBaud;
    std::string error;
    if (endpoints.Start(options, &error) != link::kOk) {
      std::fprintf(stderr, "endpoints: %s\n", error.c_str());
      std::exit(1);
    }
  }
  ~Setup() {
    tcp.reset();
    serial.reset();
    endpoints.Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::unique_ptr<app::MainWindow> Window(bool overSerial) {
    app::MainWindowOptions options;
    options.pollTimer = false;
    auto w = std::make_unique<app::MainWindow>(library, dialogs, options);
    if (overSerial) {
      w->connectBar()->portSelector()->setEditText(QStringLiteral("5"));
      w->connection().SerialLink();
    } else {
      w->connectBar()->addressSelector()->setEditText(QString::fromStdString(endpoints.ListenAddress()));
      w->connection().EthernetLink();
    }
    if (!w->controllerLink().linked()) {
      std::fprintf(stderr, "link failed (%s)\n", overSerial ? "serial" : "tcp");
      std::exit(1);
    }
    return w;
  }
};

Setup* setup = nullptr;

app::MainWindow& WindowOn(bool serial, int screen) {
  app::MainWindow& w = serial ? *setup->serial : *setup->tcp;
  setup->controller.SetRegister(c::kRegScreenCode, static_cast<std::uint16_t>(screen));
  w.PollTick();  // follows the screen (entry actions outside the timing)
  return w;
}

void BM_IoTestTick(benchmark::State& state, bool serial) {
  app::MainWindow& w = WindowOn(serial, c::kScreenIoTest);
  w.ioTestDialog()->timer().stop();  // the benchmark drives the ticks
  for (auto _ : state) w.ioTestDialog()->RefreshTick();
  state.counters["requests_per_tick"] = io::IoTestRefresh().Tick(w.controllerLink());
}

// The refresh as first laid out: every input read by its own request, the
// outputs in runs.
int TickInputByInput(link::ControllerLink& link) {
  int reads = 0;
  std::uint8_t packed = 0;
  for (const io::IoTestPage& page : io::IoTestPages()) {
    bool failed = false;
    for (int n : page.inputOrder) {
      ++reads;
      if (link.ReadInputBits(n, n + io::kIoRunLength - 1, &packed) != link::kOk) {
        failed = true;
        break;
      }
    }
    if (failed) continue;
    for (const io::BitRun& run : io::Runs(page.outputOrder)) {
      ++reads;
      if (link.ReadOutputBits(run.first, run.first + io::kIoRunLength - 1, &packed) != link::kOk) break;
    }
  }
  return reads;
}

void BM_IoTestTickInputByInput(benchmark::State& state, bool serial) {
  app::MainWindow& w = WindowOn(serial, c::kScreenIoTest);
  w.ioTestDialog()->timer().stop();
  int reads = 0;
  for (auto _ : state) reads = TickInputByInput(w.controllerLink());
  state.counters["requests_per_tick"] = reads;
}

void BM_AlarmTick(benchmark::State& state, bool serial) {
  app::MainWindow& w = WindowOn(serial, c::kScreenAlarm);
  for (auto _ : state) w.PollTick();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Setup s;
  setup = &s;
  s.tcp = s.Window(false);
  s.serial = s.Window(true);
  // Requests and wire bytes of one tick, through a third window on a
  // counting relay: the time they take on a 38400 baud line.
  {
    relay::CountingRelay relay(static_cast<std::uint16_t>(std::stoi(
        s.endpoints.ListenAddress().substr(s.endpoints.ListenAddress().rfind(':') + 1))));
    app::MainWindowOptions options;
    options.pollTimer = false;
    app::MainWindow counted(s.library, s.dialogs, options);
    counted.connectBar()->addressSelector()->setEditText(QStringLiteral("127.0.0.1:%1").arg(relay.port()));
    counted.connection().EthernetLink();
    const auto measure = [&](const char* what, const std::function<void()>& tick) {
      const std::uint64_t up = relay.toController();
      const std::uint64_t down = relay.fromController();
      tick();
      const std::uint64_t bytes = relay.toController() - up + relay.fromController() - down;
      std::printf("%-34s %5llu bytes on the wire, %6.1f ms on a 38400 baud line\n", what,
                  static_cast<unsigned long long>(bytes), 1000.0 * static_cast<double>(bytes) / relay::kSerialBytesPerSecond);
    };
    s.controller.SetRegister(c::kRegScreenCode, c::kScreenIoTest);
    counted.PollTick();
    counted.ioTestDialog()->timer().stop();
    measure("IO test tick, inputs in runs:", [&] { counted.ioTestDialog()->RefreshTick(); });
    measure("IO test tick, input by input:", [&] { TickInputByInput(counted.controllerLink()); });
    s.controller.SetRegister(c::kRegScreenCode, c::kScreenAlarm);
    counted.PollTick();
    measure("alarm screen poll tick:", [&] { counted.PollTick(); });
    std::fflush(stdout);
  }

  for (bool serial : {false, true}) {
    const char* line = serial ? "serial_38400" : "loopback";
    const auto unit = serial ? benchmark::kMillisecond : benchmark::kMicrosecond;
    benchmark::RegisterBenchmark((std::string("IoTestTick/") + line).c_str(), BM_IoTestTick, serial)
        ->Unit(unit)
        ->UseRealTime()
        ->MinTime(serial ? 2.0 : 0.5);
    benchmark::RegisterBenchmark((std::string("IoTestTickInputByInput/") + line).c_str(), BM_IoTestTickInputByInput,
                                 serial)
        ->Unit(unit)
        ->UseRealTime()
        ->MinTime(serial ? 2.0 : 0.5);
    benchmark::RegisterBenchmark((std::string("AlarmTick/") + line).c_str(), BM_AlarmTick, serial)
        ->Unit(unit)
        ->UseRealTime()
        ->MinTime(serial ? 2.0 : 0.5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
