// What the loaded path adds to a round trip. libtolmek-client is the wire
// client behind the C interface, so loading it and calling through the
// loader differs from calling the wire client directly only by the loader's
// own work: its lock, the handle lookup, the checks and the call through the
// library's symbol.
//
// RoundTrip_*: one register read (MC_GetRegisters of register 450) or one
// text query ("?modbus_reg(450)") against the virtual controller's
// endpoints over loopback TCP, through the wire client directly and through
// libtolmek-client loaded by the loader, in the same run and interleaved
// call by call (the first of each pair alternates), so that the load of the
// machine falls on both alike. The counters are the median call of each and
// what the loaded one adds, in percent of the direct one.
//
// LoaderAlone_*: the same call into a library that answers at once, direct
// and through the loader: the loader's own cost in nanoseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "link/client_library.h"
#include "link/loaded_library.h"
#include "bench/support/round_trip.h"
#include "link/wire_client.h"
#include "sim/virtual_controller.h"

using namespace tolmek;

namespace {

using bench::kScreenRegister;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void RoundTrip(benchmark::State& state, bool query) {
  sim::VirtualController controller(sim::ControllerOptions{6, false, 0});
  sim::Endpoints endpoints(controller);
  if (!bench::StartOnLoopback(endpoints, state)) return;
  std::string error;
  link::WireClientLibrary direct;
  const auto loaded = link::LoadedClientLibrary::Load(TOLMEK_CLIENT_LIBRARY, link::kDefaultCallPrefix, &error);
  if (!loaded) {
    state.SkipWithError(error.c_str());
    return;
  }
  link::ControllerHandle directLink = nullptr;
  link::ControllerHandle loadedLink = nullptr;
  if (direct.MC_OpenEth(endpoints.ListenAddress().c_str(), &directLink) != link::kOk ||
      loaded->MC_OpenEth(endpoints.ListenAddress().c_str(), &loadedLink) != link::kOk) {
    state.SkipWithError("open failed");
    return;
  }
  char reply[2048];
  std::uint16_t word = 0;
  bool failed = false;
  const auto timed = [&](link::ClientLibrary& library, link::ControllerHandle handle) {
    const auto start = Clock::now();
    const link::Status s = bench::OneCall(library, handle, query, reply, word);
    const auto end = Clock::now();
    failed = failed || s != link::kOk;
    return std::chrono::duration<double, std::nano>(end - start).count();
  };
  std::vector<double> directNs;
  std::vector<double> loadedNs;
  bool loadedFirst = false;
  for (auto _ : state) {
    if (loadedFirst) {
      loadedNs.push_back(timed(*loaded, loadedLink));
      directNs.push_back(timed(direct, directLink));
    } else {
      directNs.push_back(timed(direct, directLink));
      loadedNs.push_back(timed(*loaded, loadedLink));
    }
    loadedFirst = !loadedFirst;
    if (failed) {
      state.SkipWithError("call failed");
      break;
    }
  }
  const double directMedian = Median(directNs);
  const double loadedMedian = Median(loadedNs);
  state.counters["direct_us"] = directMedian / 1000;
  state.counters["loaded_us"] = loadedMedian / 1000;
  state.counters["added_pct"] = directMedian > 0 ? (loadedMedian - directMedian) / directMedian * 100 : 0;
  direct.MC_Close(directLink);
  loaded->MC_Close(loadedLink);
  endpoints.Stop();
}

// A library whose calls answer at once.
std::int32_t InstantGetRegisters(void*, std::uint16_t, std::uint16_t count, std::uint16_t* words) {
  for (std::uint16_t i = 0; i < count; ++i) words[i] = 11;
  return 0;
}
std::int32_t InstantOpen(const char*, void** handle) {
  static int link;
  *handle = &link;
  return 0;
}
std::int32_t InstantClose(void*) { return 0; }

// The same calls as a ClientLibrary of its own, without the loader.
class InstantLibrary final : public link::ClientLibrary {
 public:
  link::Status MC_SetComDefaultBaud(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return 0; }
  link::Status MC_OpenCom(std::uint32_t, link::ControllerHandle*) override { return 0; }
  link::Status MC_ProbeCom(std::uint32_t, std::uint32_t, link::ControllerHandle*) override { return 0; }
  link::Status MC_OpenEth(const char*, link::ControllerHandle*) override { return 0; }
  link::Status MC_SearchEth(char*, std::uint32_t, std::uint32_t) override { return 0; }
  link::Status MC_Close(link::ControllerHandle) override { return 0; }
  link::Status MC_Execute(link::ControllerHandle, const char*, std::uint32_t, char*, std::uint32_t) override { return 0; }
  link::Status MC_ExecuteNoAck(link::ControllerHandle, const char*, std::uint32_t) override { return 0; }
  link::Status MC_GetRegisters(link::ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                               std::uint16_t* words) override {
    return InstantGetRegisters(handle, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count), words);
  }
  link::Status MC_SetRegisters(link::ControllerHandle, std::uint32_t, std::uint32_t, const std::uint16_t*) override {
    return 0;
  }
  link::Status MC_GetBits(link::ControllerHandle, std::uint32_t, std::uint32_t, std::uint8_t*) override { return 0; }
  link::Status MC_SetBits(link::ControllerHandle, std::uint32_t, std::uint32_t, const std::uint8_t*) override {
    return 0;
  }
  link::Status MC_FlashReadFloats(link::ControllerHandle, std::uint32_t, std::uint32_t, float*,
                                  std::uint32_t*) override {
    return 0;
  }
  link::Status MC_FlashWriteFloats(link::ControllerHandle, std::uint32_t, std::uint32_t, const float*) override {
    return 0;
  }
  link::Status MC_GetOutput(link::ControllerHandle, std::uint32_t, std::uint32_t*) override { return 0; }
  link::Status MC_SetOutput(link::ControllerHandle, std::uint32_t, std::uint32_t) override { return 0; }
};

void LoaderAlone(benchmark::State& state, bool throughLoader) {
  link::ControllerCalls calls;
  calls.OpenEth = InstantOpen;
  calls.Close = InstantClose;
  calls.GetRegisters = InstantGetRegisters;
  link::LoadedClientLibrary loaded("instant", "IN_", calls);
  InstantLibrary instant;
  link::ClientLibrary& library = throughLoader ? static_cast<link::ClientLibrary&>(loaded) : instant;
  link::ControllerHandle handle = nullptr;
  loaded.MC_OpenEth("127.0.0.1", &handle);
  std::uint16_t word = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(library.MC_GetRegisters(handle, kScreenRegister, 1, &word));
    benchmark::DoNotOptimize(word);
  }
  loaded.MC_Close(handle);
}

}  // namespace

BENCHMARK_CAPTURE(RoundTrip, Register_DirectBesideLoaded, false)->MinTime(3.0);
BENCHMARK_CAPTURE(RoundTrip, Query_DirectBesideLoaded, true)->MinTime(3.0);
BENCHMARK_CAPTURE(LoaderAlone, Register_Direct, false);
BENCHMARK_CAPTURE(LoaderAlone, Register_ThroughTheLoader, true);

BENCHMARK_MAIN();
