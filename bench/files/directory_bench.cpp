// The file manager's directory refresh (200 header reads) against a full
// flash (a program in every block 1 to 200), over loopback TCP and over a
// pseudo-terminal paced as a 38400-baud line, in one run. Beside each, the
// raw round trips of the same transport: 200 header reads straight through
// the client library, and 200 one-register reads, the smallest call there
// is. The refresh should cost its header reads and nothing more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/file_directory.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
#include "program/program_block.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"

using namespace tolmek;

namespace {

constexpr std::uint32_t kBaud = 38400;
// The same number names the pseudo-terminal and opens it: the endpoint is created at dir/com7, and
// TOLMEK_COM_PATTERN holds dir/com%d, so port 7 leads to that path. Change it here and both sides
// follow.
constexpr int kPtyPort = 7;
// Also the number of register reads in an iteration, so every benchmark here does 200 items an
// iteration and their rates compare directly.
constexpr int kFiles = 200;

// Member order matters: the endpoints refer to the controller and each link to its library, so
// what is referred to is declared first and destroyed last.
struct Rig {
  sim::VirtualController controller{sim::ControllerOptions{6, false, 1}};
  sim::Endpoints endpoints{controller};
  link::WireClientLibrary tcpLibrary;
  link::WireClientLibrary serialLibrary;
  link::WireClientLibrary serialOneLibrary;  // offers no requests in flight
  link::ControllerLink tcp{tcpLibrary};
  link::ControllerLink serial{serialLibrary};
  link::ControllerLink serialOne{serialOneLibrary};
  std::string dir;

  Rig() {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/tolmek-directory-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) Die("mkdtemp");
    dir = pattern;
    // The flash is filled before the endpoints start, so no client can reach a half-filled
    // directory.
    FillFlash();
    sim::EndpointOptions options;
    // Port 0 lets the system pick a free port; ListenAddress gives the client the one in use.
    options.listen = "127.0.0.1:0";
    options.ptyPath = dir + "/com" + std::to_string(kPtyPort);
    options.baud = kBaud;
    std::string error;
    if (endpoints.Start(options, &error) != link::kOk) Die(error);
    ::setenv("TOLMEK_COM_PATTERN", (dir + "/com%d").c_str(), 1);
    if (tcp.OpenEthernet(endpoints.ListenAddress().c_str()) != link::kOk) Die("TCP link");
    if (serial.OpenSerial(kPtyPort) != link::kOk) Die("serial link");
    // The mask clears the pipeline bit alone and leaves the other spoken features on offer. It is
    // set before the link opens.
    serialOneLibrary.SetOfferedFeatures(link::wire::kFeaturesSpoken & ~link::wire::kFeaturePipeline);
    if (serialOne.OpenSerial(kPtyPort) != link::kOk) Die("serial link without requests in flight");
  }
  ~Rig() {
    tcp.Close();
    serial.Close();
    endpoints.Stop();
    // Removed after the endpoints stop, since the pseudo-terminal's path lies in this directory.
    std::filesystem::remove_all(dir);
  }

  // A full program of 1000 steps in every block 1 to 200.
  void FillFlash() {
    // One block serves as the template: its steps are filled once, and the loop over the files
    // renews just the header.
    auto block = std::make_unique<program::ProgramBlock>();
    block->setTotalLines(program::kMaxSteps);
    for (int r = 0; r < program::kMaxSteps; ++r) {
      block->field(0, r) = 8.0f;  // Delay
      block->field(1, r) = 0.5f;
    }
    std::vector<std::pair<std::uint32_t, std::vector<float>>> blocks;
    for (int id = 1; id <= kFiles; ++id) {
      block->InitHeader(6, "F" + std::to_string(id));
      // Set again after InitHeader, so the header says 1000 steps whatever InitHeader left there.
      block->setTotalLines(program::kMaxSteps);
      // Each entry needs its own copy, because the next pass renames the same block.
      blocks.emplace_back(id, std::vector<float>(block->floats.begin(), block->floats.end()));
    }
    if (controller.flashForSetup().WriteMany(blocks) != link::kOk) Die("flash");
  }
  static void Die(const std::string& what) {
    std::fprintf(stderr, "directory bench: %s\n", what.c_str());
    std::exit(1);
  }
};

// The benchmark functions are registered before main runs and take no rig argument, so they reach
// it through this pointer, which must be set before they run.
Rig* rig = nullptr;

link::ControllerLink& LinkOf(bool serialLine) { return serialLine ? rig->serial : rig->tcp; }

// oneAtATime takes precedence: when it is true, serialLine is not looked at. The directory is
// built outside the loop, so only Refresh is timed.
void BM_DirectoryRefresh(benchmark::State& state, bool serialLine, bool oneAtATime = false) {
  files::FileDirectory directory(oneAtATime ? rig->serialOne : LinkOf(serialLine));
  for (auto _ : state) {
    directory.Refresh();
    if (directory.rows().size() != kFiles) state.SkipWithError("not every file was listed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_RawHeaderReads(benchmark::State& state, bool serialLine) {
  link::ControllerLink& link = LinkOf(serialLine);
  float header[program::kHeaderFloats];
  for (auto _ : state) {
    for (int id = 1; id <= kFiles; ++id) {
      std::uint32_t count = 0;
      // Each read returns before the next begins, so this is the cost of 200 separate round trips.
      const link::Status status = link.library().MC_FlashReadFloats(link.handle(), static_cast<std::uint32_t>(id),
                                                                    program::kHeaderFloats, header, &count);
      // ERR_FLASH_MORE counts as success because only the header is asked for, out of a block that
      // also holds 1000 steps.
      if (status != link::kOk && status != link::ERR_FLASH_MORE) state.SkipWithError("header read failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_RawRegisterRoundTrips(benchmark::State& state, bool serialLine) {
  link::ControllerLink& link = LinkOf(serialLine);
  for (auto _ : state) {
    for (int k = 0; k < kFiles; ++k) {
      std::uint16_t word = 0;
      if (link.library().MC_GetRegisters(link.handle(), contract::kRegScreenCode, 1, &word) != link::kOk) {
        state.SkipWithError("register read failed");
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

// Real time is used because a call spends much of its time waiting for the answer, which CPU time
// would leave out.
BENCHMARK_CAPTURE(BM_DirectoryRefresh, loopback, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RawHeaderReads, loopback, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RawRegisterRoundTrips, loopback, false)->Unit(benchmark::kMillisecond)->UseRealTime();
// The line carries 3840 bytes a second, so one byte more per header costs 200 / 3840 s, about 52
// ms, in each refresh. The count is fixed at two iterations instead of being left to the library.
BENCHMARK_CAPTURE(BM_DirectoryRefresh, pty38400, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The same refresh on a link that keeps one request in flight at a time.
BENCHMARK_CAPTURE(BM_DirectoryRefresh, pty38400_one_at_a_time, true, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RawHeaderReads, pty38400, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RawRegisterRoundTrips, pty38400, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Rig r;
  rig = &r;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Cleared while r still exists, so the pointer never outlives the rig.
  rig = nullptr;
  return 0;
}
