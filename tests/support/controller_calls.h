#pragma once
// Counts in the in-process virtual controller's call record: what the code
// under test asked of the controller.
#include <cstdint>
#include <string>

#include "sim/virtual_controller.h"

namespace tolmek::testing {

// Calls of the kind.
inline int CallCount(const sim::VirtualController& controller, sim::CallKind kind) {
  int n = 0;
  for (const sim::CallEntry& call : controller.Calls()) n += call.kind == kind;
  return n;
}

// Calls of the kind that start at the address.
inline int CallCount(const sim::VirtualController& controller, sim::CallKind kind, std::uint32_t start) {
  int n = 0;
  for (const sim::CallEntry& call : controller.Calls()) n += call.kind == kind && call.start == start;
  return n;
}

// Commands with the code posted to register 164.
inline int PostedCount(const sim::VirtualController& controller, int code) {
  const std::string text = "modbus_reg(164) = " + std::to_string(code);
  int n = 0;
  for (const sim::CallEntry& call : controller.Calls()) {
    n += call.kind == sim::CallKind::ExecuteNoAck && call.command == text;
  }
  return n;
}

}  // namespace tolmek::testing
