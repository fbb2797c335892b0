// The dry run of a 1000-step program with nested loops at the factory
// parameters, beside the listing of the same program (the editor's work on
// opening it), and the dry run of a 10^9-turn pin wrap. Counters: the steps the dry run started and the machine's
// simulated seconds per dry run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "io/io_name_table.h"
#include "params/parameter_block.h"
#include "preview/dry_run.h"
#include "program/listing.h"
#include "program/program_block.h"

namespace {

using namespace tolmek;
using program::InstructionRecord;
using T = program::InstructionType;

constexpr int kAxes = 6;

InstructionRecord Step(T type, std::initializer_list<float> params) {
  InstructionRecord r = InstructionRecord::Of(type);
  int n = 1;
  for (float v : params) r.para(n++) = v;
  return r;
}

// Ten blocks of a hundred lines. In each block, every tenth line loops the
// nine before it twice; the hundredth loops the whole block twice, so the
// short loops nest inside the long one. The other lines move, wind, wrap,
// switch outputs, wait and count.
std::unique_ptr<program::ProgramBlock> NestedLoopProgram() {
  auto block = std::make_unique<program::ProgramBlock>();
  block->InitHeader(kAxes, "NESTED");
  const float on = program::EncodeOutputSwitch(2, true);
  const float none = program::EncodeOutputSwitch(-1, false);
  for (int r = 0; r < program::kMaxSteps; ++r) {
    const int line = r + 1;
    InstructionRecord rec;
    if (line == program::kMaxSteps) {
      rec = InstructionRecord::Of(T::End);
    } else if (line % 100 == 0) {
      rec = Step(T::Loop, {static_cast<float>(line - 99), 2});
    } else if (line % 10 == 0) {
      rec = Step(T::Loop, {static_cast<float>(line - 9), 2});
    } else {
      switch (line % 10) {
        case 1: rec = Step(T::Move, {static_cast<float>(line % 7), static_cast<float>(line % 5), 0, 0, 80, 0, 0xE000}); break;
        case 2: rec = Step(T::Wind, {3, 0.2f, 0, 80, 0, 0, 2, 0, 0, 0}); break;
        case 3: rec = Step(T::WrapPin, {1, 0.2f, 0, 100, 0, 1, 2, 2, 0}); break;
        case 4: rec = Step(T::Output, {on, none, none, none, none, 0.02f}); break;
        case 5: rec = Step(T::SetVariable, {1, 1, 0, 1}); break;
        case 6: rec = Step(T::Delay, {0.05f}); break;
        case 7: rec = Step(T::WaitInput, {3, -1, -1, -1, -1}); break;
        case 8: rec = Step(T::SpindlePosition, {90, 50}); break;
        default: rec = Step(T::Jump, {1, static_cast<float>(line + 1), 1, -1, 2}); break;  // var1 > -1: on to the next line
      }
    }
    block->SetStep(r, rec);
  }
  block->setTotalLines(program::kMaxSteps);
  return block;
}

void BM_DryRunNestedLoops(benchmark::State& state) {
  const auto block = NestedLoopProgram();
  const auto steps = preview::StepsOf(*block);
  preview::DryRunOptions options;
  options.settings = preview::SettingsFor(params::MakeDefaultParameterBlock(kAxes, 0, 0, 0), kAxes);
  preview::DryRunResult last;
  for (auto _ : state) {
    last = preview::DryRun(steps, options);
    benchmark::DoNotOptimize(last.cycleMs);
  }
  if (last.end != preview::DryRunEnd::kCycleEnd) state.SkipWithError("the program did not run to its End");
  state.counters["steps"] = static_cast<double>(last.stepsRun);
  state.counters["machine_s"] = static_cast<double>(last.cycleMs) / 1000.0;
  state.counters["segments"] = static_cast<double>(last.segments.size());
}
BENCHMARK(BM_DryRunNestedLoops)->Unit(benchmark::kMillisecond);

// Two steps: to (15, 5, 0), then a WrapPin of 10^9 turns around (10, 5, 0)
// at the factory parameters. The dry run stops at its day of machine time
// (8.64 million scans), the wrap kept as its envelope. Counters: the scans
// run, the points kept and the bytes of the path.
void BM_DryRunBillionTurnWrap(benchmark::State& state) {
  const std::vector<InstructionRecord> steps{
      Step(T::Move, {15, 5, 0, 0, 100, 0, 0xE000}),
      Step(T::WrapPin, {1e9f, 0.01f, 0, 50, 0, 1, 10, 5, 0}),
      InstructionRecord::Of(T::End),
  };
  preview::DryRunOptions options;
  options.settings = preview::SettingsFor(params::MakeDefaultParameterBlock(kAxes, 0, 0, 0), kAxes);
  preview::DryRunResult last;
  for (auto _ : state) {
    last = preview::DryRun(steps, options);
    benchmark::DoNotOptimize(last.cycleMs);
  }
  if (last.end != preview::DryRunEnd::kTimeBudget) state.SkipWithError("the wrap did not reach the time budget");
  std::size_t points = 0;
  for (const auto& s : last.segments) points += s.points.size();
  state.counters["scans"] = static_cast<double>(last.cycleMs / 10);
  state.counters["points"] = static_cast<double>(points);
  state.counters["path_bytes"] = static_cast<double>(last.pathBytes);
}
BENCHMARK(BM_DryRunBillionTurnWrap)->Unit(benchmark::kMillisecond);

void BM_ListingOfTheSameProgram(benchmark::State& state) {
  const auto block = NestedLoopProgram();
  const io::IoNameTable names;
  for (auto _ : state) {
    for (int r = 0; r < program::kMaxSteps; ++r) {
      std::string line = program::FormatStep(*block, r, kAxes, names);
      benchmark::DoNotOptimize(line);
    }
  }
}
BENCHMARK(BM_ListingOfTheSameProgram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
