#pragma once
// A main window linked to an in-process virtual controller, for widget tests
// that drive the poll ticks themselves.
#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

namespace tolmek::testing {

// Serial devices and the IO names file of the tests live in a directory of
// their own; call before the first window is built.
void UseTestSerialDirectory(const TempDir& dir);
// Creates the device file of serial port n there.
void AddSerialDevice(const TempDir& dir, int port);

struct Rig {
  explicit Rig(int axes = 6, bool machineProgram = false, bool pollTimer = false);

  // "IP鏈接" to 127.0.0.1; true when the link is open afterwards.
  bool Link();
  // The controller shows screen code; one tick of the window follows it.
  void TickOn(int code);
  // Commands posted to register 164 with this code since the last ClearCalls.
  int Posted(int code) const;
  // Register writes starting at reg since the last ClearCalls.
  int WritesTo(std::uint32_t reg) const;
  int ReadsOf(sim::CallKind kind, std::uint32_t start) const;
  int QueriesOf(const std::string& command) const;

  TempDir recordDir;  // the production record's file
  sim::VirtualController controller;
  sim::InProcessLibrary library{controller};
  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<app::MainWindow> window;
};

// Runs inside() from the event loop of the modal prompt that open() starts;
// inside() must close it. A prompt still open after 5 s is closed and the
// test fails, so a broken prompt cannot hang the suite.
void WhileOpen(const std::function<void()>& open, const std::function<void()>& inside);

}  // namespace tolmek::testing
