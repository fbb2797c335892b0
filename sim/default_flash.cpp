/*
 * Builds the blocks a new flash starts with, writes them, and reads the axis count back from a
 * stored parameter block. Each demo program is a list of instruction records made by Step, which
 * Build lays out in a program block and flattens to a float vector. DefaultFlashBlocks pairs these
 * vectors with block numbers, next to the parameters and the IO names, and WriteDefaultFlash hands
 * the whole set to the store in one call. One axis count goes into all of them, so the blocks
 * agree.
 */
#include "sim/default_flash.h"

#include <initializer_list>

#include "io/io_names_storage.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "program/instruction.h"
#include "program/program_block.h"

namespace tolmek::sim {

namespace {

using program::InstructionRecord;
using program::InstructionType;

// Axis masks travel as float like the other parameters. Integers this small are exact in a float:
// the three bits of kAxisXYZ give 57344.
constexpr float kAxisX = 0x8000;
constexpr float kAxisXYZ = 0x8000 | 0x4000 | 0x2000;

// Parameters are numbered from 1, so {2, 3} sets para(1) to 2 and para(2) to 3. Those past the end
// of the list keep what InstructionRecord::Of gave them.
InstructionRecord Step(InstructionType type, std::initializer_list<float> paras) {
  InstructionRecord record = InstructionRecord::Of(type);
  int n = 1;
  for (const float p : paras) record.para(n++) = p;
  return record;
}

std::vector<float> Build(int axisCount, const char* name, const std::vector<InstructionRecord>& steps) {
  program::ProgramBlock block;
  block.InitHeader(axisCount, name);
  // Rows count from 0: seven steps fill rows 0 to 6, and the total is 7.
  for (std::size_t r = 0; r < steps.size(); ++r) block.SetStep(static_cast<int>(r), steps[r]);
  block.setTotalLines(static_cast<int>(steps.size()));
  // Without steps only the header is kept; a single step already yields the full block size.
  const std::size_t floats = steps.empty() ? contract::kProgramHeaderFloats : contract::kProgramBlockFloats;
  return std::vector<float>(block.floats.begin(), block.floats.begin() + static_cast<std::ptrdiff_t>(floats));
}

}  // namespace

std::vector<float> DemoWindingProgram(int axisCount) {
  const float noOutput = program::EncodeOutputSwitch(-1, false);
  const float out0On = program::EncodeOutputSwitch(0, true);
  const float out0Off = program::EncodeOutputSwitch(0, false);
  return Build(axisCount, "DEMO",
               {
                   // To the start of the coil: X 10, Y 5, Z 0 at 50 %.
                   Step(InstructionType::Move, {10.0f, 5.0f, 0.0f, 0.0f, 50.0f, 0.0f, kAxisXYZ}),
                   // Wrap the start pin: 3 turns around (10, 5, 0).
                   Step(InstructionType::WrapPin, {3.0f, 0.5f, 0.0f, 30.0f, 0.0f, 0.0f, 10.0f, 5.0f, 0.0f}),
                   // 20 turns of 0.2 mm wire over a 5 mm width.
                   Step(InstructionType::Wind, {20.0f, 0.2f, 0.0f, 50.0f, 0.0f, 0.0f, 5.0f, 0.2f, 0.2f, 0.0f}),
                   // Cutter on output 0 for half a second.
                   Step(InstructionType::Output, {out0On, noOutput, noOutput, noOutput, noOutput, 0.5f}),
                   Step(InstructionType::Delay, {0.5f}),
                   Step(InstructionType::Output, {out0Off, noOutput, noOutput, noOutput, noOutput}),
                   Step(InstructionType::End, {}),
               });
}

std::vector<float> DemoLoopProgram(int axisCount) {
  return Build(axisCount, "LOOPS",
               {
                   // var0 := 0
                   Step(InstructionType::SetVariable, {0.0f, -1.0f, 0.0f, 0.0f}),
                   Step(InstructionType::Move, {5.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, kAxisX}),
                   // var0 := var0 + 1
                   Step(InstructionType::SetVariable, {0.0f, 0.0f, 0.0f, 1.0f}),
                   // lines 2 and 3 three times
                   Step(InstructionType::Loop, {2.0f, 3.0f}),
                   // var0 = 3: on to line 7, past the long delay
                   Step(InstructionType::Jump, {1.0f, 7.0f, 0.0f, 3.0f, 0.0f}),
                   Step(InstructionType::Delay, {5.0f}),
                   Step(InstructionType::End, {}),
               });
}

std::vector<float> EmptyProgram(int axisCount) { return Build(axisCount, "EMPTY", {}); }

std::vector<std::pair<std::uint32_t, std::vector<float>>> DefaultFlashBlocks(int axisCount,
                                                                             const Passwords& passwords) {
  const params::ParameterBlock parameters =
      params::MakeDefaultParameterBlock(axisCount, passwords[0], passwords[1], passwords[2]);
  return {
      {contract::kBlockParameters, std::vector<float>(parameters.floats().begin(), parameters.floats().end())},
      {1, DemoWindingProgram(axisCount)},
      {2, DemoLoopProgram(axisCount)},
      {3, EmptyProgram(axisCount)},
      {contract::kBlockIoNames, io::DefaultNamesBlock(axisCount)},
  };
}

link::Status WriteDefaultFlash(FlashStore& flash, int axisCount, const Passwords& passwords) {
  return flash.WriteMany(DefaultFlashBlocks(axisCount, passwords));
}

int FlashAxisCount(const FlashStore& flash) {
  const std::vector<float>* block = flash.Block(contract::kBlockParameters);
  const auto index = static_cast<std::size_t>(params::Header::blockAxisCount);
  if (block == nullptr || block->size() <= index) return 0;
  const float n = (*block)[index];
  // The range is tested before the cast because converting an out-of-range float to int is
  // undefined. NaN fails the comparisons and gives 0; 2.7 is cut to 2, and 16.5 gives 0.
  return n >= 1.0f && n <= 16.0f ? static_cast<int>(n) : 0;
}

}  // namespace tolmek::sim
