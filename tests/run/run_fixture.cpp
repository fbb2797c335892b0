/*
 * Prepares programs and controller state for the run tests and inspects the queries sent. A built
 * program is stored in the virtual controller's flash and selected; afterwards the recorded calls
 * can be filtered by prefix and compared with the expected query text.
 */
#include "tests/run/run_fixture.h"

#include "program/instruction.h"
#include "program/program_storage.h"

namespace tolmek::testing {

program::ProgramBlock MakeMoveProgram(std::string_view name, int n) {
  program::ProgramBlock block;
  block.InitHeader(6, name);
  block.setTotalLines(n);
  using F = program::MoveFields;
  for (int r = 0; r < n; ++r) {
    auto record = program::InstructionRecord::Of(program::InstructionType::Move);
    record.fields[F::x] = static_cast<float>(r) + 0.125f;
    record.fields[F::y] = static_cast<float>(r) + 0.25f;
    record.fields[F::z] = static_cast<float>(r) + 0.5f;
    record.fields[F::u] = static_cast<float>(r) * 2.0f;
    record.fields[F::speed] = static_cast<float>(10 + r);
    record.fields[F::uDirection] = 1.0f;
    // The mask combines to 0xEC00 (60416), which a float holds exactly.
    record.fields[F::axisMask] = static_cast<float>(0xE000 | 0x800 | 0x400);
    record.fields[F::a] = static_cast<float>(r) * 3.0f;
    record.fields[F::b] = static_cast<float>(r) * 4.0f;
    block.SetStep(r, record);
  }
  return block;
}

void StoreAndSelect(sim::VirtualController& controller, int fileId, const program::ProgramBlock& block) {
  // The header's line total decides how much of the block is written, so it must be set before
  // storing.
  const int steps = program::StepCountOf(block.totalLines());
  controller.flashForSetup().Write(static_cast<std::uint32_t>(fileId), program::StoredFloats(steps),
                                   block.floats.data());
  controller.SetCurrentFile(static_cast<std::uint32_t>(fileId));
}

std::vector<std::string> QueriesStartingWith(const sim::VirtualController& controller, std::string_view prefix) {
  std::vector<std::string> found;
  for (const sim::CallEntry& call : controller.Calls()) {
    // substr stops at the end of a command shorter than the prefix, which then does not match.
    if (call.kind == sim::CallKind::Execute && std::string_view(call.command).substr(0, prefix.size()) == prefix) {
      found.push_back(call.command);
    }
  }
  return found;
}

// The end row is excluded and the last comma stays: column 3 with rows 2 to 4 gives
// "?g_apara3(2),g_apara3(3),".
std::string ColumnQuery(int column, int start, int end) {
  std::string text = "?";
  for (int row = start; row < end; ++row) {
    text += column == 0 ? "g_atype(" + std::to_string(row) + ")," :
                          "g_apara" + std::to_string(column) + "(" + std::to_string(row) + "),";
  }
  return text;
}

}  // namespace tolmek::testing
