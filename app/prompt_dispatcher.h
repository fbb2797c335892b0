#pragma once
// DispatchPrompt: the last step of every poll tick. It reads the controller's
// prompt request (register 100) and opens, updates or closes the modal
// prompts so that a prompt stays open exactly as long as it is requested.
// Opening runs the prompt modally inside the tick; the ticks that run nested
// in it go through the same table and may update or close it.
namespace tolmek::link {
class ControllerLink;
}
namespace tolmek::access {
class PasswordDialog;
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
  PromptDispatcher(link::ControllerLink& link, Prompts prompts) : link_(link), prompts_(prompts) {}

  // warningKept: this tick has just put the warning on the test-run notice,
  // so a request of 0 must not close it.
  void DispatchPrompt(bool warningKept);

 private:
  void AskPassword();
  void ShowTapeWire();
  void AskProductionClear();
  void ShowWarning();
  void AskDeleteFile();
  void CloseAll(bool keepWarning);

  link::ControllerLink& link_;
  Prompts prompts_;
};

}  // namespace tolmek::app
