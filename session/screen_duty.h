#pragma once
// The seams between the controller session and the screens.
namespace tolmek::session {

class ControllerSession;

// A page's poll duty: what the tick reads and decides for one page, in plain
// C++, so that it runs and is tested without any widget. The page renders
// what its duty read after each tick.
class ScreenDuty {
 public:
  virtual ~ScreenDuty() = default;
  // Entry actions that talk to the controller: run when the controller
  // switches to one of the page's screens, after the session's own entry
  // bookkeeping and before the page is shown.
  virtual void Enter(ControllerSession& session) { (void)session; }
  // The page's duties in a tick on one of its screens, after the positions.
  virtual void Tick(ControllerSession& session) = 0;
  // The work of a page's own, faster timer (the IO test screens' 200 ms
  // refresh), which the page runs through the session.
  virtual void TimerTick(ControllerSession& session) { (void)session; }
};

// What the window does for the session: show pages and prompts.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // The screen changed, or the link closed: hide every page, run the
  // session's EnterScreen, show the page of the screen.
  virtual void ShowScreen() = 0;
  // The screen-code read failed and the link was closed.
  virtual void LinkLost() = 0;
  // The tick's duties ran: the visible page renders what they read, and the
  // test-run notice opens or stays when the snapshot asks for it.
  virtual void TickRead() = 0;
  // The prompt read of the tick: open, update or close the prompts.
  virtual void DispatchPrompt() = 0;
};

}  // namespace tolmek::session
