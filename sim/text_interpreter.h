#pragma once
// The controller's text command interface: queries ("?" and comma-separated
// expressions, values joined by tabs) and the two register assignments.
// Anything else is refused with ERR_COMMAND, memory unchanged, no reply.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/call_checks.h"
#include "link/status.h"
#include "sim/memory.h"
#include "sim/program_variables.h"

namespace tolmek::sim {

struct TextOutcome {
  Status status = link::kOk;
  std::string reply;                       // empty for assignments and refused texts
  std::optional<std::uint16_t> command;    // set when the text wrote the command register
};

// The longest reply a query may build: what one wire frame carries, the
// limit every client library puts on a reply. A longer one is refused with
// ERR_FRAME_TOO_LARGE as soon as it passes this size, so that no query can
// make the controller build a reply of any size.
inline constexpr std::size_t kMaxReplyBytes = link::checks::kMaxReplyBytes;

class TextInterpreter {
 public:
  TextInterpreter(Memory& memory, const ProgramVariables& program, std::size_t maxReply = kMaxReplyBytes)
      : memory_(memory), program_(program), maxReply_(maxReply) {}
  TextOutcome Run(std::string_view text);

 private:
  Memory& memory_;
  const ProgramVariables& program_;
  std::size_t maxReply_;
};

// Shortest decimal text that reads back to the same float.
std::string FormatFloat(float value);

}  // namespace tolmek::sim
