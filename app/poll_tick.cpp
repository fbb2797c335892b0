// MainWindow's poll: one tick every 600 ms while linked.
#include "access/password_dialog.h"
#include "app/alarm_page.h"
#include "app/confirm_dialog.h"
#include "app/main_window.h"
#include "app/manual_page.h"
#include "app/parameter_dialog.h"
#include "app/positions.h"
#include "app/program_editor_page.h"
#include "app/run_page.h"
#include "app/screen_map.h"
#include "app/teach_speed.h"
#include "app/warning_dialog.h"

namespace tolmek::app {
namespace {

constexpr std::uint16_t kTestRunStatusNothing = 255;   // register 840 when nothing arrived

}  // namespace

// The screen code is read first because it decides which positions and page duties this tick
// needs. Prompts come last, since they must know whether the duties hold the warning open. A
// failed screen read counts as a lost link and ends the tick.
void MainWindow::PollTick() {
  if (!link_.linked()) return;
  int code = state_.screenCode;
  if (link_.ReadScreenCode(code) != link::kOk) {
    LoseLink();
    return;
  }
  // Narrowed before the comparison, so that a code of 65535 is compared and stored as -1.
  const auto screen = static_cast<std::int16_t>(code);
  if (screen != state_.screenCode) {
    state_.screenCode = screen;
    ShowScreen();
  }
  if (ReadsPositions(state_.screenCode)) ReadPositions();
  const bool warningKept = RunScreenDuties();
  // A prompt opened by the duties runs nested ticks; one of them may have
  // lost the link meanwhile.
  if (!link_.linked()) return;
  dispatcher_->DispatchPrompt(warningKept);
}

// The library needs the handle to close the link, so the handle is cleared only after MC_Close.
// ShowScreen runs last, when the state already says that the link is gone.
void MainWindow::LoseLink() {
  SetLinkState(LinkState::Lost);
  link_.library().MC_Close(link_.handle());
  link_.setHandle(nullptr);
  state_.lastSystemState = kSystemStateUnknown;
  ShowScreen();
}

void MainWindow::ReadPositions() {
  bool uRead = false;
  // The kAxisSlots bound stops a larger axis count from running past the slots. Slots from
  // axisCount upwards keep their old values.
  for (int axis = 0; axis < state_.axisCount && axis < kAxisSlots; ++axis) {
    float value = state_.positionCache[static_cast<std::size_t>(axis)];
    if (link_.ReadAxisPosition(axis, value) != link::kOk) {
      value = kPositionReadFailed;
    } else if (axis == kAxisU) {
      uRead = true;
    }
    state_.positionCache[static_cast<std::size_t>(axis)] = value;
  }
  // A failed U read keeps the failure value in sight instead of folding it.
  if (uRead) state_.positionCache[kAxisU] = NormaliseU(state_.positionCache[kAxisU]);
}

// Runs the duties of the current screen only. The result is true only when EditorDuties keeps the
// test run warning up.
bool MainWindow::RunScreenDuties() {
  const int screen = state_.screenCode;
  const float* positions = state_.positionCache.data();
  if (screen == contract::kScreenRun) {
    runPage_->SetPositions(positions, kAxisSlots);
    runPage_->RefreshRunPage();
    runPage_->RefreshListing();
    FileCommandHandshake();
    editor_->SetRunListTopLine(runPage_->FirstVisibleLine());
  } else if (screen == contract::kScreenManual) {
    SyncTeachSpeed(link_, *manualPage_->teachSpeed());
    manualPage_->SetPositions(positions, kAxisSlots);
  } else if (IsEditorScreen(screen)) {
    return EditorDuties();
  } else if (screen == contract::kScreenAlarm) {
    SyncTeachSpeed(link_, *alarmPage_->teachSpeed());
    alarmPage_->SetPositions(positions, kAxisSlots);
  } else if (IsParameterScreen(screen)) {
    SyncTeachSpeed(link_, *parameterDialog_->workpieceZero()->teachSpeed());
    MachineCoordinates();
  } else if (screen == contract::kScreenHoming) {
    link_.PostCommand(contract::kCmdHomingHeartbeat);
  }
  return false;
}

// Waits for the register to be seen at zero and then nonzero. With latch 0 and a register value of
// 3, this tick writes 0; a later tick reads 0 and sets latch 1; the next nonzero value sets latch
// 2 and stays in the register. Latch 2 ends the reading, and a failed read leaves the latch as it
// was.
void MainWindow::FileCommandHandshake() {
  if (state_.fileCommandLatch == 2) return;
  std::uint16_t value = 0;
  if (link_.ReadRegister(contract::kRegFileCommandHandshake, value) != link::kOk) return;
  if (value == 0) {
    state_.fileCommandLatch = 1;
  } else if (state_.fileCommandLatch == 1) {
    state_.fileCommandLatch = 2;
  } else {
    link_.WriteRegister(contract::kRegFileCommandHandshake, 0);
  }
}

void MainWindow::MachineCoordinates() {
  float values[kAxisSlots] = {};
  const auto count = static_cast<std::uint16_t>(state_.axisCount);
  // A failed read leaves the last coordinates on the page, unlike ReadPositions, which puts a
  // failure value in the slot.
  if (link_.ReadFloatRegisters(contract::kFloatMachineCoordinates, count, values) != link::kOk) return;
  parameterDialog_->workpieceZero()->SetMachineCoordinates(values, count);
}

bool MainWindow::EditorDuties() {
  editor_->SetStatusPositions(state_.positionCache.data(), state_.axisCount);

  std::uint16_t lock = 0;
  // Only the low byte decides whether the lock changed: 0x0100 against a stored 0 is ignored,
  // while 0x0101 is a change and is stored as 1.
  if (link_.ReadRegister(contract::kRegEditorLock, lock) == link::kOk &&
      static_cast<std::uint8_t>(lock & 0xFFu) != state_.editorLock) {
    state_.editorLock = static_cast<std::uint8_t>(lock & 0xFFu);
    editor_->OnRunningChanged(lock);
  }

  std::uint16_t request = 0;
  if (link_.ReadRegister(contract::kRegEditorRequest, request) == link::kOk) {
    // The asking value is answered with a command and left in the register; other values are
    // overwritten with 0.
    if (request == contract::kEditorRequestAsk) {
      link_.PostCommand(contract::kCmdEditorRequestAck);
    } else {
      link_.WriteRegister(contract::kRegEditorRequest, 0);
    }
  }

  std::uint16_t ask = 0;
  if (link_.ReadRegister(contract::kRegTestRunAsk, ask) == link::kOk && ask != 0) {
    editor_->ScheduleTestRun();
    // Cleared once the start is scheduled, so that the next tick does not schedule another.
    link_.WriteRegister(contract::kRegTestRunAsk, 0);
  }

  // The status is read only while a test run is pending. Done ends the pending state; a failed
  // read or another status keeps it pending but does not hold the warning.
  if (state_.testRunPending == kTestRunNone) return false;
  std::uint16_t status = kTestRunStatusNothing;
  if (link_.ReadRegister(contract::kRegTestRunStatus, status) != link::kOk) return false;
  if (status == contract::kTestRunDone) {
    state_.testRunPending = kTestRunNone;
    return false;
  }
  if (status != contract::kTestRunRunning) return false;
  confirm_->CloseByPoll();
  password_->CloseByPoll();
  if (warning_->IsOpen()) {
    // An open warning with another number is switched in place, because opening it again would be
    // wrong for a dialog already up.
    if (warning_->number() != kWarningTestRun) {
      warning_->SetNumber(kWarningTestRun);
      warning_->RefreshText();
    }
  } else {
    warning_->SetNumber(kWarningTestRun);
    warning_->Open();
  }
  // Passed on to CloseAll, which then spares this warning when no prompt is requested.
  return true;
}

}  // namespace tolmek::app
