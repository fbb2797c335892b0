#pragma once
// DispatchPrompt: the last step of every poll tick. From the controller's
// prompt request that the session read (register 100) it opens, updates or
// closes the modal prompts so that a prompt stays open exactly as long as it
// is requested.
// Opening runs the prompt modally inside the tick; the ticks that run nested
// in it go through the same table and may update or close it.
namespace tolmek::session {
class ControllerSession;
struct PromptRead;
}
namespace tolmek::access {
class PasswordDialog;
}
namespace tolmek::widgets {
class PromptDialog;
}

namespace tolmek::app {

class ConfirmDialog;
class TapeWireDialog;
class WarningDialog;

struct Prompts {
  ConfirmDialog& confirm;
  WarningDialog& warning;
  TapeWireDialog& tapeWire;
  access::PasswordDialog& password;
};

class PromptDispatcher {
 public:
  PromptDispatcher(session::ControllerSession& session, Prompts prompts) : session_(session), prompts_(prompts) {}

  // warningKept: this tick has just put the warning on the test-run notice,
  // so a request of 0 must not close it.
  void DispatchPrompt(bool warningKept);

 private:
  void AskPassword(const session::PromptRead& prompt);
  void ShowTapeWire(const session::PromptRead& prompt);
  void AskProductionClear();
  void ShowWarning(const session::PromptRead& prompt);
  void AskDeleteFile();
  // Closes every open prompt but the one kept (the poll's cancel).
  void CloseAllBut(const widgets::PromptDialog& kept);
  void CloseAll(bool keepWarning);

  session::ControllerSession& session_;
  Prompts prompts_;
};

}  // namespace tolmek::app
