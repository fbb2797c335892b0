/*
 * Connects a virtual controller in the same process to a set of instruction pages and reads back
 * what the pages sent. The constructor opens a handle, gives it to the link and sets the axis
 * count, then builds the pages. The query methods inspect the controller's recorded calls and
 * registers.
 */
#include "page_rig.h"

#include <string>

#include "link/contract.h"
#include "tests/support/controller_calls.h"

namespace tolmek::testing {

InstructionPagesRig::InstructionPagesRig(int axes, bool machineProgram)
    : controller(sim::ControllerOptions{axes, machineProgram, 0}) {
  link::ControllerHandle handle = nullptr;
  library.MC_OpenEth("127.0.0.1", &handle);
  link.Adopt(handle);
  state->axisCount = static_cast<std::uint16_t>(axes);
  pages = std::make_unique<editor::PageSet>(host, &frame);
}

int InstructionPagesRig::Posted(int code) const { return PostedCount(controller, code); }

int InstructionPagesRig::CommandsPosted() const {
  const std::string prefix = "modbus_reg(" + std::to_string(contract::kRegCommand) + ") = ";
  int n = 0;
  for (const sim::CallEntry& call : controller.Calls())
    if (call.kind == sim::CallKind::ExecuteNoAck && call.command.rfind(prefix, 0) == 0) ++n;
  return n;
}

std::array<float, 11> InstructionPagesRig::StepRegisters() const {
  std::array<float, 11> floats{};
  // Neighbouring slots are two registers apart, so slot 10 is read at offset 20.
  for (std::uint32_t i = 0; i < 11; ++i) floats[i] = controller.Float(contract::kFloatStepRecord + 2 * i);
  return floats;
}

}  // namespace tolmek::testing
