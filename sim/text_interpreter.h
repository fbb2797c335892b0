#pragma once
// The controller's text command interface: queries ("?" and comma-separated
// expressions, values joined by tabs) and the two register assignments.
// Anything else is refused with ERR_COMMAND, memory unchanged, no reply.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/status.h"
#include "sim/memory.h"
#include "sim/program_variables.h"

namespace tolmek::sim {

struct TextOutcome {
  Status status = link::kOk;
  std::string reply;                       // empty for assignments and refused texts
  std::optional<std::uint16_t> command;    // set when the text wrote the command register
};

class TextInterpreter {
 public:
  TextInterpreter(Memory& memory, const ProgramVariables& program) : memory_(memory), program_(program) {}
  TextOutcome Run(std::string_view text);

 private:
  Memory& memory_;
  const ProgramVariables& program_;
};

// Shortest decimal text that reads back to the same float.
std::string FormatFloat(float value);

}  // namespace tolmek::sim
