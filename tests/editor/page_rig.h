#pragma once
// The twenty instruction pages over the in-process virtual controller, with
// scripted operator prompts, for the page and test-run tests.
#include <QWidget>
#include <memory>

#include "session/shared_state.h"
#include "editor/dialog/controller_page_host.h"
#include "editor/pages/page_table.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "widgets/user_dialogs.h"

namespace tolmek::testing {

struct InstructionPagesRig {
  explicit InstructionPagesRig(int axes = 6, bool machineProgram = false);

  // Text commands posting code to register 164 since the last ClearCalls.
  int Posted(int code) const;
  int CommandsPosted() const;  // any code
  std::array<float, 11> StepRegisters() const;  // float registers 810 .. 830

  sim::VirtualController controller;
  sim::InProcessLibrary library{controller};
  link::ControllerLink link{library};
  std::unique_ptr<app::SharedState> state = std::make_unique<app::SharedState>();
  widgets::ScriptedDialogs dialogs;
  editor::ControllerPageHost host{link, *state, dialogs};
  QWidget frame;
  std::unique_ptr<editor::PageSet> pages;
};

}  // namespace tolmek::testing
