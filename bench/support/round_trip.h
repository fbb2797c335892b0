#pragma once
// What the round-trip benchmarks share: the virtual controller's endpoints
// on a free loopback TCP port, and the two calls they time, the text query
// "?modbus_reg(450)" and the read of register 450 alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "link/client_library.h"
#include "sim/endpoints/endpoints.h"

namespace tolmek::bench {

inline constexpr const char* kQuery = "?modbus_reg(450)";
inline constexpr std::uint32_t kScreenRegister = 450;

// Starts endpoints on 127.0.0.1 and a free port; false, with the benchmark
// skipped for the reason, when they do not start.
inline bool StartOnLoopback(sim::Endpoints& endpoints, benchmark::State& state) {
  sim::EndpointOptions options;
  options.listen = "127.0.0.1:0";
  std::string error;
  if (endpoints.Start(options, &error) == link::kOk) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// One timed call: the query (its reply in reply) or the register (in word).
template <std::size_t N>
link::Status OneCall(link::ClientLibrary& library, link::ControllerHandle handle, bool query, char (&reply)[N],
                     std::uint16_t& word) {
  const link::Status s = query ? library.MC_Execute(handle, kQuery, 1000, reply, N)
                               : library.MC_GetRegisters(handle, kScreenRegister, 1, &word);
  benchmark::DoNotOptimize(reply);
  benchmark::DoNotOptimize(word);
  return s;
}

}  // namespace tolmek::bench
