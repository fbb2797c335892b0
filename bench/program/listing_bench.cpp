// Formats the listing of a full 1000-step program, every type in turn, with
// the default IO names; the counter "lines" gives lines per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "io/io_name_table.h"
#include "program/listing.h"

namespace {

using namespace tolmek;

// Every value is computed from the row number, so each run formats the same text and results stay
// comparable.
std::unique_ptr<program::ProgramBlock> FullProgram() {
  auto block = std::make_unique<program::ProgramBlock>();
  block->InitHeader(6, "BENCH");
  for (int r = 0; r < program::kMaxSteps; ++r) {
    program::InstructionRecord rec;
    // Types run from 1 to 20 and start over: row 19 gets 20, row 20 gets 1.
    rec.fields[0] = static_cast<float>(r % 20 + 1);
    // Gives multiples of 0.5 from 0 to 59.5; row 10, column 10 gives 200 % 120 = 80, so 40.
    for (int c = 1; c <= 10; ++c) rec.fields[c] = static_cast<float>((r * 7 + c * 13) % 120) * 0.5f;
    if (rec.fields[0] == 1.0f) {
      rec.para(program::MoveFields::axisMask) = 0xFC00;
      rec.para(program::MoveFields::uDirection) = 1.0f;
    }
    if (rec.fields[0] == 5.0f) {
      // Yields 331, 340, 351, 360 and 371, the last digit alternating between 1 and 0.
      for (int k = 1; k <= 5; ++k) rec.para(k) = static_cast<float>((32 + k) * 10 + (k % 2));
    }
    block->SetStep(r, rec);
  }
  block->setTotalLines(program::kMaxSteps);
  return block;
}

void BM_FormatFullListing(benchmark::State& state) {
  auto block = FullProgram();
  const io::IoNameTable names;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int r = 0; r < program::kMaxSteps; ++r) {
      std::string line = program::FormatStep(*block, r, 6, names);
      bytes += line.size();
      benchmark::DoNotOptimize(line);
    }
  }
  // kIsRate divides the total line count by the elapsed time.
  state.counters["lines"] = benchmark::Counter(static_cast<double>(state.iterations()) * program::kMaxSteps,
                                               benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FormatFullListing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
