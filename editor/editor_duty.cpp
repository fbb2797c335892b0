/*
 * Loads the shared current program from flash when the editor is entered, then polls controller
 * registers on each tick. What a tick finds goes into events_, which starts empty every time, so
 * the page has to read it before the next tick. The row of a pending test run lives in the shared
 * state and is cleared here once the controller reports the run done.
 */
#include "editor/editor_duty.h"

#include "session/controller_session.h"
#include "link/contract.h"
#include "program/program_storage.h"

namespace tolmek::session {

using namespace tolmek::contract;

void EditorDuty::Enter(ControllerSession& session) {
  programLoaded_ = false;
  if (!session.entry().programLoaded) return;
  program::CurrentProgram& current = session.state().currentProgram;
  // A failed read of the current line changes nothing and redraws nothing.
  programLoaded_ = program::LoadCurrentProgram(session.link(), current);
  if (programLoaded_) {
    current.unsaved = false;
  } else {
    // The buffer holds whatever the run page or the file manager left in
    // it, not a file this entry loaded: nothing of it may be saved.
    current.loaded = program::LoadedFile::kNotRead;
  }
}

void EditorDuty::Tick(ControllerSession& session) {
  link::ControllerLink& link = session.link();
  app::SharedState& state = session.state();
  events_ = {};

  std::uint16_t lock = 0;
  // Only the low byte decides whether the lock changed: going from 0x0101 to 0x0201 raises no
  // event. lockValue still carries the full register.
  if (link.ReadRegister(kRegEditorLock, lock) == link::kOk &&
      static_cast<std::uint8_t>(lock & 0xFFu) != state.editorLock) {
    state.editorLock = static_cast<std::uint8_t>(lock & 0xFFu);
    events_.lockChanged = true;
    events_.lockValue = lock;
  }

  std::uint16_t request = 0;
  if (link.ReadRegister(kRegEditorRequest, request) == link::kOk) {
    if (request == kEditorRequestAsk) {
      link.PostCommand(kCmdEditorRequestAck);
    } else {
      // Any other value, 0 included, is overwritten with 0 on each tick.
      link.WriteRegister(kRegEditorRequest, 0);
    }
  }

  std::uint16_t ask = 0;
  if (link.ReadRegister(kRegTestRunAsk, ask) == link::kOk && ask != 0) {
    // The write's result is not looked at: if it fails, the register keeps its value and the next
    // tick raises the event again.
    events_.testRunAsked = true;
    link.WriteRegister(kRegTestRunAsk, 0);
  }

  WatchTestRun(session);
}

void EditorDuty::WatchTestRun(ControllerSession& session) {
  app::SharedState& state = session.state();
  if (state.testRunPending == app::kTestRunNone) return;
  std::uint16_t status = kTestRunNothing;
  // A failed read leaves the run pending, so the next tick asks again.
  if (session.link().ReadRegister(kRegTestRunStatus, status) != link::kOk) return;
  if (status == kTestRunDone) {
    events_.testRunEnded = true;
    // testRunPending is both the flag and the row, so the row must be copied before it is cleared.
    events_.testRunRow = state.testRunPending;
    state.testRunPending = app::kTestRunNone;
    return;
  }
  if (status == kTestRunRunning) session.RequestTestRunNotice();
}

}  // namespace tolmek::session
