#pragma once
// A controller session linked to a passive in-process controller (a plain
// register store), for the tests of the page duties.
#include "session/controller_session.h"
#include "link/contract.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"

namespace tolmek::testing {

struct SessionRig {
  explicit SessionRig(int axes = 6)
      : controller(sim::ControllerOptions{axes, false, 0}), library(controller), session(library) {
    session.link().OpenEthernet("127.0.0.1");
    session.ConnectSetup();
    controller.ClearCalls();
  }
  // The controller shows screen code; one tick follows it.
  void TickOn(int code) {
    controller.SetRegister(contract::kRegScreenCode, static_cast<std::uint16_t>(code));
    session.Tick();
  }

  sim::VirtualController controller;
  sim::InProcessLibrary library;
  session::ControllerSession session;
};

}  // namespace tolmek::testing
