#pragma once
// EditorDuty: the entry into the editor, which loads the controller's
// current program when the editor did not hold it, and what a tick on an
// editor screen reads and answers: the editor lock (register 497), the
// editor request (106), the controller's test-run request (809) and the
// watch of a pending test run (840).
#include <cstdint>

#include "session/screen_duty.h"

namespace tolmek::session {

// What the last editor tick found for the page to act on.
struct EditorEvents {
  bool lockChanged = false;   // EditorLock took a new value: show or hide the buttons, relist
  int lockValue = 0;          // the register-497 value read
  bool testRunAsked = false;  // register 809 asked for a test run of the selected step
  bool testRunEnded = false;  // the pending test run reported 0: move the selection on
  int testRunRow = -1;        // with testRunEnded: the row of the step that was tested
};

class EditorDuty : public ScreenDuty {
 public:
  // LoadCurrentProgram when the entry asks for the program; a new program
  // has nothing unsaved. When the load fails the program is marked as not
  // read, so that the editor edits none of it.
  void Enter(ControllerSession& session) override;
  void Tick(ControllerSession& session) override;
  const EditorEvents& events() const { return events_; }
  // The last entry loaded the program: the page lists it anew.
  bool programLoaded() const { return programLoaded_; }

 private:
  void WatchTestRun(ControllerSession& session);

  EditorEvents events_;
  bool programLoaded_ = false;
};

}  // namespace tolmek::session
