// Any bytes as a command text: the interpreter answers without reading or
// writing outside memory, a refused text leaves memory unchanged and gives no
// reply, and only an assignment to the command register posts a code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "link/contract.h"
#include "sim/memory.h"
#include "sim/program_variables.h"
#include "sim/text_interpreter.h"

namespace {

using namespace tolmek;

sim::Memory& SharedMemory() {
  static sim::Memory memory;
  return memory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim::Memory& memory = SharedMemory();
  static sim::ProgramVariables program;
  sim::TextInterpreter interpreter(memory, program);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // A few cells a refused text must not touch.
  const std::uint16_t before[3] = {memory.Reg(0), memory.Reg(164), memory.Reg(65535)};
  const sim::TextOutcome outcome = interpreter.Run(text);
  if (outcome.status != link::kOk) {
    if (outcome.status != link::ERR_COMMAND || !outcome.reply.empty() || outcome.command) std::abort();
    if (memory.Reg(0) != before[0] || memory.Reg(164) != before[1] || memory.Reg(65535) != before[2]) std::abort();
  }
  if (outcome.command && memory.Reg(contract::kRegCommand) != *outcome.command) std::abort();
  return 0;
}
