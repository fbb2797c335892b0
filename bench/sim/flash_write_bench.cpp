// A program block written to a flash whose 200 program blocks are all full
// (the file is then about 8.8 MB): the write goes to disk, flushed, as the
// controller does it for every flash write it serves.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/contract.h"
#include "sim/flash_store.h"

namespace {

namespace fs = std::filesystem;
using namespace tolmek;

void BM_FlashBlockWriteOnFullFlash(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tolmek-flash-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    sim::FlashStore flash;
    if (flash.Open((dir / "flash.bin").string(), nullptr) != link::kOk) {
      state.SkipWithError("cannot open the flash file");
      return;
    }
    std::vector<std::pair<std::uint32_t, std::vector<float>>> full;
    for (std::uint32_t b = contract::kBlockFirstProgram; b <= contract::kBlockLastProgram; ++b) {
      full.emplace_back(b, std::vector<float>(contract::kProgramBlockFloats, static_cast<float>(b)));
    }
    flash.WriteMany(full);
    std::vector<float> program(contract::kProgramBlockFloats, 0.25f);
    std::uint32_t block = contract::kBlockFirstProgram;
    for (auto _ : state) {
      program[0] += 1.0f;
      if (flash.Write(block, contract::kProgramBlockFloats, program.data()) != link::kOk) {
        state.SkipWithError("write failed");
        break;
      }
      block = block == contract::kBlockLastProgram ? contract::kBlockFirstProgram : block + 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * contract::kProgramBlockFloats * 4);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_FlashBlockWriteOnFullFlash)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
