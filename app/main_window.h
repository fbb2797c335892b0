#pragma once
// MainWindow: the one window of the operator program. It owns the
// controller session (the link, the shared state and the poll), every page
// and every modal prompt. Its timer runs the session's tick; the window is
// the session's view: the controller's screen number decides which page is
// shown, and the shown page renders what the tick read.
#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "app/captions.h"
#include "app/connection_manager.h"
#include "alarm/alarm_duty.h"
#include "prompts/ui/prompt_dispatcher.h"
#include "session/controller_session.h"
#include "editor/editor_duty.h"
#include "files/file_manager_duty.h"
#include "session/page_duties.h"
#include "run/run_duty.h"
#include "session/shared_state.h"
#include "link/controller_link.h"
#include "link/library_choice.h"
#include "manual/manual_control.h"
#include "production/production_feed.h"
#include "plant/plant_feed.h"

class QLabel;
class QPushButton;

namespace tolmek::widgets {
class UserDialogs;
}
namespace tolmek::access {
class PasswordDialog;
}

namespace tolmek::editor {
class InstructionDialog;
}
namespace tolmek::production {
class ProductionWindow;
}

namespace tolmek::app {

class AlarmPage;
class PlantStatusLabel;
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

inline constexpr int kPollPeriodMs = contract::kPollPeriodMs;

struct MainWindowOptions {
  MainWindowOptions(bool pollTimer = true) : pollTimer(pollTimer) {}  // NOLINT: MainWindowOptions{false} reads well
  // Start the 600 ms poll timer when a link is set up. Tests that drive the
  // ticks themselves turn it off.
  bool pollTimer = true;
  // The production record's file; empty: $XDG_DATA_HOME/tolmek/production.sqlite.
  std::string productionRecordPath;
  // The name of this machine (--machine), written with every row of the
  // record beside the link's address; empty when none is set.
  std::string machineName;
  // The client library the window links through, for the About box.
  link::LibraryChoice library;
  // The plant link (tolmek --plant-broker, [plant] in tolmek.conf); not
  // enabled: off, with plantProblem saying why when the settings were refused.
  plant::PlantSettings plant;
  std::string plantProblem;
};

class MainWindow final : public QMainWindow, public ConnectionHost, public session::SessionView {
  Q_OBJECT
 public:
  MainWindow(link::ClientLibrary& library, widgets::UserDialogs& dialogs, MainWindowOptions options = {},
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // One poll tick (the timer's handler): the session's tick.
  void PollTick() { session_.Tick(); }
  // Hides every page and shows the one for ScreenCode, with its entry actions.
  void ShowScreen() override;
  // Run right after a link opened: axis count, A/B controls, parameter
  // block, poll timer. 0 or the error that makes the link fail.
  link::Status ConnectSetup() override;

  session::ControllerSession& session() { return session_; }
  session::RunDuty& runDuty() { return runDuty_; }
  SharedState& state() { return session_.state(); }
  link::ControllerLink& controllerLink() { return session_.link(); }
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
  editor::InstructionDialog* instructionDialog() const { return instructionDialog_.get(); }
  QList<QWidget*> Pages() const;

  production::ProductionFeed& production() { return *production_; }
  // The "生產記錄" window, made when the run page first asks for it.
  production::ProductionWindow* productionWindow() const { return productionWindow_; }
  void OpenProductionRecord();
  // The status area's line about the production record's file (empty while it is fine).
  QLabel* productionStatus() const { return productionStatus_; }
  // Shows the record writer's trouble in the status line when it changed.
  void ShowProductionTrouble();
  // The plant link; null when it is off.
  plant::PlantFeed* plant() { return plant_.get(); }
  PlantStatusLabel* plantStatus() const { return plantStatus_; }
  void ShowPlantStatus();

 signals:
  // A modal prompt is about to open over the pages.
  void promptOpening();
  // The link opened, closed or was lost.
  void linkStateChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // ConnectionHost
  void SetLinkState(LinkState state) override;
  void RequestListingReload() override { session_.state().listingSync = ListingSync::Reload; }
  QWidget* DialogParent() override { return this; }
  void LinkClosing() override {
    production_->LinkClosed();
    emit linkStateChanged();
  }

  // SessionView
  void LinkLost() override;
  void TickRead() override;
  void DispatchPrompt() override;

  void BuildControls();
  void LayoutClientArea();
  void ShowAbout();
  void ShowControllerText();
  void ShowPage(QWidget* page);
  // Shows warning 30 while the editor's test run reports running.
  void KeepTestRunNotice();
  void RenderEditor();

  session::ControllerSession session_;
  session::RunDuty runDuty_{session_};
  session::EditorDuty editorDuty_;
  files::FileManagerDuty fileManagerDuty_{session_};
  manual::ManualDuty manualDuty_;
  alarm::AlarmDuty alarmDuty_;
  alarm::InputWaitDuty inputWaitDuty_;
  session::ParameterScreensDuty parameterDuty_;
  session::IoTestDuty ioTestDuty_;
  widgets::UserDialogs& dialogs_;
  MainWindowOptions options_;
  bool warningKept_ = false;  // this tick keeps the warning up for the test run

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
  // The editor's instruction dialog; it goes before the session it uses.
  std::unique_ptr<editor::InstructionDialog> instructionDialog_;

  QTimer pollTimer_;

  // The record of production: the feed with its writer thread, the window, the status line.
  std::unique_ptr<production::ProductionFeed> production_;
  production::ProductionWindow* productionWindow_ = nullptr;
  QLabel* productionStatus_ = nullptr;
  std::uint64_t productionTroubleSerial_ = 0;
  QTimer productionStatusTimer_;
  // The plant link: its feed with the publisher's thread, the status bar's piece.
  std::unique_ptr<plant::PlantFeed> plant_;
  PlantStatusLabel* plantStatus_ = nullptr;
};

}  // namespace tolmek::app
