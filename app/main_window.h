#pragma once
// MainWindow: the one window of the operator program. It owns the link to
// the controller, the shared state, every page and every modal prompt, and
// runs the poll that keeps the visible page in step with the controller:
// the controller's screen number decides which page is shown.
#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "app/captions.h"
#include "app/connection_manager.h"
#include "app/prompt_dispatcher.h"
#include "app/shared_state.h"
#include "link/controller_link.h"

class QLabel;
class QPushButton;

namespace tolmek::widgets {
class UserDialogs;
}
namespace tolmek::access {
class PasswordDialog;
}

namespace tolmek::app {

class AlarmPage;
class ConfirmDialog;
class ConnectBar;
class FileManagerPage;
class InputWaitPage;
class IoTestDialog;
class ManualPage;
class ParameterDialog;
class ProgramEditorPage;
class RunPage;
class TapeWireDialog;
class WarningDialog;

inline constexpr int kPollPeriodMs = 600;

struct MainWindowOptions {
  // Start the 600 ms poll timer when a link is set up. Tests that drive the
  // ticks themselves turn it off.
  bool pollTimer = true;
};

class MainWindow final : public QMainWindow, public ConnectionHost {
  Q_OBJECT
 public:
  MainWindow(link::ClientLibrary& library, widgets::UserDialogs& dialogs, MainWindowOptions options = {},
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // One poll tick (the timer's handler).
  void PollTick();
  // Hides every page and shows the one for ScreenCode, with its entry actions.
  void ShowScreen() override;
  // Run right after a link opened: axis count, A/B controls, parameter
  // block, poll timer. 0 or the error that makes the link fail.
  link::Status ConnectSetup() override;

  SharedState& state() { return state_; }
  link::ControllerLink& controllerLink() { return link_; }
  QTimer& pollTimer() { return pollTimer_; }

  ConnectBar* connectBar() const { return connectBar_; }
  ConnectionManager& connection() { return *connection_; }
  QPushButton* openFileButton() const { return openFile_; }
  QLabel* welcomeLabel() const { return welcome_; }
  QAction* aboutAction() const { return aboutAction_; }
  QRect PageRect() const;

  TapeWireDialog& tapeWireDialog() { return *tapeWire_; }
  WarningDialog& warningDialog() { return *warning_; }
  ConfirmDialog& confirmDialog() { return *confirm_; }
  access::PasswordDialog& passwordDialog() { return *password_; }
  IoTestDialog* ioTestDialog() const { return ioTest_; }
  RunPage* runPage() const { return runPage_; }
  ManualPage* manualPage() const { return manualPage_; }
  ParameterDialog* parameterDialog() const { return parameterDialog_; }
  FileManagerPage* fileManagerPage() const { return fileManager_; }
  ProgramEditorPage* editorPage() const { return editor_; }
  AlarmPage* alarmPage() const { return alarmPage_; }
  InputWaitPage* inputWaitPage() const { return inputWait_; }
  QList<QWidget*> Pages() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // ConnectionHost
  void SetLinkState(LinkState state) override;
  void RequestListingReload() override { state_.listingSync = kListingReload; }
  QWidget* DialogParent() override { return this; }

  void BuildControls();
  void LayoutClientArea();
  void ShowAbout();
  link::Status LoadParameterBlock();
  void EnterParameterScreens();

  // Poll steps.
  void LoseLink();
  void ReadPositions();
  bool RunScreenDuties();  // true when the warning was kept for this tick
  void FileCommandHandshake();
  void MachineCoordinates();
  bool EditorDuties();

  link::ControllerLink link_;
  widgets::UserDialogs& dialogs_;
  MainWindowOptions options_;
  SharedState state_;

  // Prompts, in construction order.
  std::unique_ptr<TapeWireDialog> tapeWire_;
  std::unique_ptr<WarningDialog> warning_;
  std::unique_ptr<ConfirmDialog> confirm_;
  std::unique_ptr<access::PasswordDialog> password_;
  std::unique_ptr<PromptDispatcher> dispatcher_;

  QWidget* client_ = nullptr;
  ConnectBar* connectBar_ = nullptr;
  std::unique_ptr<ConnectionManager> connection_;
  QPushButton* openFile_ = nullptr;
  QLabel* welcome_ = nullptr;
  QAction* aboutAction_ = nullptr;

  ManualPage* manualPage_ = nullptr;
  RunPage* runPage_ = nullptr;
  IoTestDialog* ioTest_ = nullptr;
  ParameterDialog* parameterDialog_ = nullptr;
  FileManagerPage* fileManager_ = nullptr;
  ProgramEditorPage* editor_ = nullptr;
  AlarmPage* alarmPage_ = nullptr;
  InputWaitPage* inputWait_ = nullptr;

  QTimer pollTimer_;
};

}  // namespace tolmek::app
