// Backup and restore of a whole controller: a full flash (200 program files
// of 1000 steps) and the demo flash with thirty programs, over loopback TCP
// and over the virtual controller's pseudo-terminal paced as a 38400-baud
// line (10 bits a byte). A counting relay stands in the cable of each link,
// so every line shows the bytes on the wire and the time those bytes take
// on a 38400-baud line beside the time taken; a backup aims at 1.2 times
// that line time at most, which needs its reads kept in flight.
//
// A full controller takes minutes on the paced line; the serial cases hold
// TOLMEK_BENCH_SERIAL_FILES program files (default 20; 200 for the full
// controller). BM_CheckFile measures the check of a backup file before a
// restore, of a full backup and of files made to harm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backup/backup_file.h"
#include "backup/controller_reader.h"
#include "backup/messages.h"
#include "backup/restore.h"
#include "bench/app/counting_relay.h"
#include "bench/support/counting_cable.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"
#include "sqlite/database.h"
#include "text/translation.h"
#include "tests/support/temp_dir.h"

using namespace tolmek;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kBaud = 38400;
constexpr double kBytesPerSecond = kBaud / 10.0;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "backup bench: %s\n", what.c_str());
  std::exit(1);
}

// A winding program of 1000 steps as an operator writes them: moves to
// positions in hundredths, winds of some turns, outputs and delays.
std::vector<float> WindingProgram(int id) {
  auto block = std::make_unique<program::ProgramBlock>();
  block->InitHeader(6, "W" + std::to_string(id));
  block->setTotalLines(program::kMaxSteps);
  for (int r = 0; r < program::kMaxSteps; ++r) {
    const int kind = r % 4;
    block->field(0, r) = static_cast<float>(1 + kind);
    block->field(1, r) = static_cast<float>((r * 37 + id * 11) % 20000) / 100.0f;
    block->field(2, r) = static_cast<float>((r * 13 + id) % 5000) / 100.0f;
    if (kind == 1) block->field(3, r) = static_cast<float>(10 + r % 90);
    if (kind == 3) block->field(4, r) = 0.5f;
  }
  return std::vector<float>(block->floats.begin(), block->floats.end());
}

// One controller, linked over TCP through a counting relay and over its
// paced pseudo-terminal through a counting cable.
struct Controller {
  sim::VirtualController controller{sim::ControllerOptions{6, false, 1}};
  sim::Endpoints endpoints{controller};
  std::unique_ptr<relay::CountingRelay> relay;
  std::unique_ptr<relay::CountingCable> cable;
  link::WireClientLibrary tcpLibrary;
  link::WireClientLibrary serialLibrary;
  link::ControllerLink tcp{tcpLibrary};
  link::ControllerLink serial{serialLibrary};

  Controller(const std::string& dir, int port, int programs) {
    if (sim::WriteDefaultFlash(controller.flashForSetup(), 6, sim::Passwords{0, 0, 0}) != link::kOk) Die("flash");
    std::vector<std::pair<std::uint32_t, std::vector<float>>> blocks;
    // A full flash has a program in every block; a smaller one keeps the
    // demo flash's three files and adds its programs after them.
    const int first = programs >= static_cast<int>(contract::kBlockLastProgram) ? 1 : 4;
    for (int id = first; id < first + programs; ++id) blocks.emplace_back(id, WindingProgram(id));
    if (!blocks.empty() && controller.flashForSetup().WriteMany(blocks) != link::kOk) Die("flash");
    controller.Boot();
    sim::EndpointOptions options;
    options.listen = "127.0.0.1:0";
    options.ptyPath = dir + "/line" + std::to_string(port);
    options.baud = kBaud;
    std::string error;
    if (endpoints.Start(options, &error) != link::kOk) Die(error);
    const std::string address = endpoints.ListenAddress();
    relay = std::make_unique<relay::CountingRelay>(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
    cable = std::make_unique<relay::CountingCable>(endpoints.PtyDevice(), dir + "/com" + std::to_string(port));
    if (tcp.OpenEthernet(("127.0.0.1:" + std::to_string(relay->port())).c_str()) != link::kOk) Die("TCP link");
    if (serial.OpenSerial(static_cast<std::uint32_t>(port)) != link::kOk) Die("serial link");
  }
  ~Controller() {
    tcp.Close();
    serial.Close();
    endpoints.Stop();
  }
  std::uint64_t Bytes(bool serialLine) const {
    return serialLine ? cable->bytes() : relay->toController() + relay->fromController();
  }
};

struct Rig {
  testing::TempDir dir;
  int serialFiles = 20;
  std::map<std::string, std::unique_ptr<Controller>> controllers;
  std::map<std::string, backup::ControllerImage> images;
  struct Line {
    std::uint64_t bytes = 0;
    double seconds = 0;
  };
  std::map<std::string, Line> lines;

  Rig() {
    if (const char* files = std::getenv("TOLMEK_BENCH_SERIAL_FILES")) serialFiles = std::atoi(files);
    ::setenv("TOLMEK_COM_PATTERN", (dir.path() + "/com%d").c_str(), 1);
  }
  Controller& Get(const std::string& name, int programs) {
    auto& c = controllers[name];
    if (!c) c = std::make_unique<Controller>(dir.path(), static_cast<int>(controllers.size()) + 1, programs);
    return *c;
  }
};

Rig* rig = nullptr;

void Report(benchmark::State& state, const std::string& what, std::uint64_t bytes, double seconds) {
  const double lineMs = 1000.0 * static_cast<double>(bytes) / kBytesPerSecond;
  state.counters["wire_bytes"] = static_cast<double>(bytes);
  state.counters["line_ms"] = lineMs;
  state.counters["took_per_line"] = lineMs > 0 ? 1000.0 * seconds / lineMs : 0;
  rig->lines[what] = {bytes, seconds};
}

// programs: how many program files of 1000 steps beside the demo flash's.
void BM_Backup(benchmark::State& state, bool serialLine, int programs) {
  if (serialLine) programs = std::min(programs, rig->serialFiles);
  const std::string name = "source" + std::to_string(programs);
  Controller& source = rig->Get(name, programs);
  link::ControllerLink& link = serialLine ? source.serial : source.tcp;
  const std::string file = rig->dir.File(name + ".tbk");
  std::uint64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const std::uint64_t before = source.Bytes(serialLine);
    const auto start = std::chrono::steady_clock::now();
    backup::ControllerImage image;
    const backup::ReadOutcome read = backup::ReadController(link, &image);
    std::string error;
    if (read.status != link::kOk || !backup::WriteBackupFile(file, image, &error)) {
      state.SkipWithError("backup failed");
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += source.Bytes(serialLine) - before;
    rig->images[name] = std::move(image);
  }
  const auto n = static_cast<double>(state.iterations());
  Report(state, std::string("backup ") + (serialLine ? "pty38400 " : "loopback ") + std::to_string(programs) + " files",
         static_cast<std::uint64_t>(static_cast<double>(bytes) / n), seconds / n);
  state.SetLabel(std::to_string(rig->images[name].ProgramFiles()) + " program files");
}

// The restore of the backup above into a controller holding only the demo
// flash: every program file written and read back. Between iterations the
// target is put back to the demo flash over TCP, untimed.
void BM_Restore(benchmark::State& state, bool serialLine, int programs) {
  if (serialLine) programs = std::min(programs, rig->serialFiles);
  const std::string name = "source" + std::to_string(programs);
  if (rig->images.count(name) == 0) {
    state.SkipWithError("run the backup of the same size first");
    return;
  }
  const backup::ControllerImage& saved = rig->images[name];
  Controller& target = rig->Get(std::string("target") + (serialLine ? "pty" : "tcp") + std::to_string(programs), 0);
  backup::ControllerImage fresh;
  if (backup::ReadController(target.tcp, &fresh).status != link::kOk) Die("target");
  link::ControllerLink& link = serialLine ? target.serial : target.tcp;
  std::uint64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    backup::ControllerImage now;
    if (backup::ReadController(target.tcp, &now).status != link::kOk) Die("target");
    if (backup::Restore(target.tcp, backup::MakePlan(fresh, now, true), fresh).status != link::kOk) Die("reset");
    state.ResumeTiming();
    const std::uint64_t before = target.Bytes(serialLine);
    const auto start = std::chrono::steady_clock::now();
    backup::ControllerImage current;
    if (backup::ReadController(link, &current).status != link::kOk) {
      state.SkipWithError("reading the target failed");
      return;
    }
    const backup::RestoreOutcome outcome = backup::Restore(link, backup::MakePlan(saved, current, false), saved);
    if (outcome.status != link::kOk) {
      state.SkipWithError(outcome.message.c_str());
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += target.Bytes(serialLine) - before;
  }
  const auto n = static_cast<double>(state.iterations());
  Report(state, std::string("restore ") + (serialLine ? "pty38400 " : "loopback ") + std::to_string(programs) + " files",
         static_cast<std::uint64_t>(static_cast<double>(bytes) / n), seconds / n);
}

// The check of a backup file before a restore: a full backup, which is
// taken, beside files made to harm, which are refused; how long each holds
// up a restore (the window checks on a thread of its own meanwhile). The
// files are made from the full backup the first case above wrote.
void BM_CheckFile(benchmark::State& state, std::string kind) {
  const std::string full = rig->dir.File("source200.tbk");
  if (!fs::exists(full)) {
    state.SkipWithError("run the full backup first");
    return;
  }
  const std::string file = rig->dir.File("check-" + kind + ".tbk");
  if (!fs::exists(file)) {
    fs::copy_file(full, file);
    sqlite::Database db;
    if (!db.Open(file, sqlite::kOpenReadWrite).ok()) Die("open " + file);
    sqlite::Status made;
    if (kind == "recursive_view_manifest") {
      made = db.Exec(
          "DROP TABLE manifest; CREATE VIEW manifest AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)"
          " SELECT 1 AS format, 6 AS axis_count, 'x' AS controller_text, 'x' AS created_utc, 'x' AS program_version,"
          " 202 AS block_count, 0 AS data_bytes FROM r;");
    } else if (kind == "blocks_view_repeating_a_block") {
      made = db.Exec(
          "ALTER TABLE blocks RENAME TO kept; CREATE VIEW blocks AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL"
          " SELECT n + 1 FROM r LIMIT 1000000) SELECT kept.* FROM kept, r WHERE kept.block = 9;");
    } else if (kind == "costly_extra_table") {
      made = db.Exec(
          "CREATE TABLE heavy (a INTEGER, b INTEGER); CREATE INDEX heavy_a ON heavy (a); CREATE INDEX heavy_b ON heavy (b);"
          "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 300000)"
          " INSERT INTO heavy SELECT n, -n FROM r;");
    }
    if (!made.ok()) Die(made.message);
  }
  bool taken = false;
  std::string error;
  for (auto _ : state) {
    backup::ControllerImage image;
    taken = backup::ReadBackupFile(file, &image, &error);
    benchmark::DoNotOptimize(image);
  }
  state.SetLabel((taken ? std::string("taken") : "refused: " + error) + ", " +
                 std::to_string(fs::file_size(file) / 1024) + " KiB");
}

}  // namespace

BENCHMARK_CAPTURE(BM_Backup, loopback_full, false, 200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Restore, loopback_full, false, 200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Backup, loopback_demo_plus_30, false, 30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CheckFile, full_backup, std::string("full"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_CheckFile, recursive_view_manifest, std::string("recursive_view_manifest"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CheckFile, blocks_view_repeating_a_block, std::string("blocks_view_repeating_a_block"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CheckFile, costly_extra_table, std::string("costly_extra_table"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Backup, pty38400, true, 200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Restore, pty38400, true, 200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  text::SetTextLookup(&backup::EnglishText);
  Rig r;
  rig = &r;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-30s %10s %10s %10s %8s\n", "what", "bytes", "line ms", "took ms", "took/line");
  for (const auto& [what, line] : r.lines) {
    const double lineMs = 1000.0 * static_cast<double>(line.bytes) / kBytesPerSecond;
    std::printf("%-30s %10llu %10.0f %10.0f %8.2f\n", what.c_str(), static_cast<unsigned long long>(line.bytes), lineMs,
                1000.0 * line.seconds, lineMs > 0 ? 1000.0 * line.seconds / lineMs : 0.0);
  }
  benchmark::Shutdown();
  rig = nullptr;
  return 0;
}
