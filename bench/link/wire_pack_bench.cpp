// The packed payloads on their own: a poll query text and a parameter block,
// packed into a buffer reused from call to call as the wire client and the
// request handler do, and the query unpacked again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/wire_pack.h"

namespace w = tolmek::link::wire;

namespace {

const std::string kQuery = "?MPOS(0),MPOS(1),MPOS(2),MPOS(3),g_totallines,g_curfileid";

void BM_PackQueryText(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    w::PackText(kQuery.data(), kQuery.size(), &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PackQueryText);

void BM_UnpackQueryText(benchmark::State& state) {
  std::vector<std::uint8_t> packed;
  w::PackText(kQuery.data(), kQuery.size(), &packed);
  std::string text;
  for (auto _ : state) {
    if (!w::UnpackText(packed.data(), packed.size(), kQuery.size(), &text)) state.SkipWithError("no unpack");
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_UnpackQueryText);

void BM_PackParameterBlock(benchmark::State& state) {
  std::vector<float> floats(200, 0.0f);
  for (std::size_t i = 0; i < floats.size(); i += 3) floats[i] = static_cast<float>(i) / 10.0f;
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    w::PackFloats(floats.data(), floats.size(), &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PackParameterBlock);

}  // namespace

BENCHMARK_MAIN();
