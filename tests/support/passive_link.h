#pragma once
// A link to an in-process virtual controller for the tests of the plain
// screen units: linked, call record cleared.
#include <optional>
#include <string>
#include <vector>

#include "link/controller_link.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"

namespace tolmek::testing {

struct LinkedController {
  explicit LinkedController(int axes = 6, bool machineProgram = false)
      : controller(sim::ControllerOptions{axes, machineProgram, 0}), library(controller), link(library) {
    link::ControllerHandle handle = nullptr;
    library.MC_OpenEth("127.0.0.1", &handle);
    link.Adopt(handle);
    controller.ClearCalls();
  }

  // The calls of one kind since the last ClearCalls.
  std::vector<sim::CallEntry> CallsOf(sim::CallKind kind) const {
    std::vector<sim::CallEntry> out;
    for (const auto& call : controller.Calls()) {
      if (call.kind == kind) out.push_back(call);
    }
    return out;
  }
  // The texts of the text commands since the last ClearCalls.
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& call : controller.Calls()) {
      if (call.kind == sim::CallKind::Execute || call.kind == sim::CallKind::ExecuteNoAck) out.push_back(call.command);
    }
    return out;
  }
  // The next query with exactly this text fails.
  void FailCommand(const std::string& text) {
    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    fault.command = text;
    fault.status = link::ERR_TIMEOUT;
    controller.AddFault(fault);
  }
  // Every call failing from now on, of one kind and (optionally) start.
  void Fail(sim::CallKind kind, std::optional<std::uint32_t> start = std::nullopt, bool once = true) {
    sim::Fault fault;
    fault.kind = kind;
    fault.start = start;
    fault.status = link::ERR_TIMEOUT;
    fault.once = once;
    controller.AddFault(fault);
  }

  sim::VirtualController controller;
  sim::InProcessLibrary library;
  link::ControllerLink link;
};

}  // namespace tolmek::testing
