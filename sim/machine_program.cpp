/*
 * Moves the operator's screens, the system state and the prompts by reading and writing registers
 * and coils, driven by commands and by simulated time. A command passes the busy filter, is
 * offered to the extension, and reaches the screen table if the extension did not take it. A scan
 * handles alarms, then the reset, the running program, the open request and the extension, in that
 * order. Screen and state live in registers, so a write from outside takes effect directly, while
 * the open request is kept in members and copied out again. Nothing here locks, so commands and
 * scans must not overlap.
 */
#include "sim/machine_program.h"

#include <algorithm>
#include <chrono>

#include "link/contract.h"

namespace tolmek::sim {

namespace c = contract;

namespace {

// Coils 330 to 399 make 399 - 330 + 1 = 70, the length of alarmCause_ and alarmSeen_. A wider
// range needs longer arrays.
constexpr std::uint32_t kAlarmCoils = c::kBitAlarmLast - c::kBitAlarmFirst + 1;

// Block 0 indices of the three passwords, by prompt kind.
int PasswordIndex(std::uint16_t kind) {
  switch (kind) {
    case c::kPasswordKindParameters: return 4;
    case c::kPasswordKindPasswordSettings: return 3;
    case c::kPasswordKindFileManager: return 5;
    // CheckPassword takes -1 as no match, so an unlisted kind cannot be answered with a password.
    default: return -1;
  }
}

int ScreenOfKind(std::uint16_t kind) {
  switch (kind) {
    case c::kPasswordKindParameters: return c::kScreenParameterFirst;
    case c::kPasswordKindPasswordSettings: return c::kScreenPasswordSettings;
    // CheckPassword gets here after PasswordIndex knew the kind, which leaves the file manager as
    // the one remaining case.
    default: return c::kScreenFileManager;
  }
}

}  // namespace

// The ranges have gaps: 37 and 39 belong to the editor, 38 does not. Reset, I/O test, browsing and
// the editor acknowledgement depend on this answer.
bool IsEditorScreen(int s) {
  return (s >= 32 && s <= 37) || (s >= 39 && s <= 42) || (s >= 44 && s <= 48) || s == 52 || s == 57 ||
         (s >= 59 && s <= 61);
}

bool IsParameterScreen(int s) { return c::RereadsParametersOn(s); }

MachineProgram::MachineProgram(Memory& memory, FlashStore& flash, ProgramVariables& program, std::uint32_t randomStart)
    : memory_(memory), flash_(flash), program_(program), random_(randomStart) {
  SetWallClock(nullptr);
}

// An empty function brings back the steady clock, so wallMs() has something to call; the
// constructor relies on this.
void MachineProgram::SetWallClock(std::function<std::uint64_t()> clock) {
  if (clock) {
    wallClock_ = std::move(clock);
    return;
  }
  wallClock_ = [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  };
}

void MachineProgram::Boot() {
  request_ = 0;
  requestArgRegister_ = 0;
  requestArg_ = 0;
  resetting_ = false;
  resetElapsedMs_ = 0;
  screenBeforeAlarm_ = c::kScreenRun;
  alarmCause_.fill(false);
  // A coil still on at boot therefore counts as a new alarm on the first scan.
  alarmSeen_.fill(false);
  wireBreakInput_ = -1;
  // Taken from the register, so that the first WatchStateChange does not see a change that did not
  // happen.
  lastState_ = state();
  ReloadParameters();
}

// The cast makes the register signed: 0xFFFF reads as -1, not 65535.
int MachineProgram::screen() const { return static_cast<std::int16_t>(memory_.Reg(c::kRegScreenCode)); }

void MachineProgram::ShowScreen(int screen) {
  memory_.SetReg(c::kRegScreenCode, static_cast<std::uint16_t>(screen));
}

std::uint16_t MachineProgram::state() const { return memory_.Reg(c::kRegSystemState) & 0xFFu; }

void MachineProgram::SetState(std::uint16_t state) {
  // The high byte is not part of the state and must survive: 0x1203 set to state 1 becomes 0x1201.
  const std::uint16_t high = memory_.Reg(c::kRegSystemState) & 0xFF00u;
  memory_.SetReg(c::kRegSystemState, static_cast<std::uint16_t>(high | (state & 0xFFu)));
}

float MachineProgram::Parameter(std::uint32_t index) const {
  return index < parameters_.size() ? parameters_[index] : 0.0f;
}

void MachineProgram::ReloadParameters() {
  // Cleared first, so a missing or short block reads as 0 and not as values from the earlier load.
  parameters_.fill(0.0f);
  if (const auto* block = flash_.Block(c::kBlockParameters)) {
    std::copy_n(block->begin(), std::min(block->size(), parameters_.size()), parameters_.begin());
  }
}

// There is one request at a time, so a new one, including the warning from Reject, replaces
// whatever was open. Code 0 clears register 100 but leaves the last value in 101 or 104.
void MachineProgram::RaiseRequest(std::uint16_t code, std::uint16_t arg) {
  request_ = code;
  requestArg_ = arg;
  requestArgRegister_ = code == c::kPromptPassword  ? c::kRegPasswordKind
                        : code == c::kPromptWarning ? c::kRegWarningNumber
                                                    : 0;
  memory_.SetReg(c::kRegPromptRequest, code);
  if (requestArgRegister_ != 0) memory_.SetReg(requestArgRegister_, arg);
}

void MachineProgram::RaiseWarning(std::uint16_t number) { RaiseRequest(c::kPromptWarning, number); }

void MachineProgram::SetAlarmCause(std::uint16_t coil, bool active) {
  // Also guards the array index below. Taking a cause away leaves the coil on; it stays latched
  // until LeaveAlarm clears it.
  if (coil < c::kBitAlarmFirst || coil > c::kBitAlarmLast) return;
  alarmCause_[coil - c::kBitAlarmFirst] = active;
  if (active) memory_.SetBit(coil, true);
}

void MachineProgram::NoteWireBreak(int input, bool activeHigh) {
  wireBreakInput_ = input;
  wireBreakActiveHigh_ = activeHigh;
}

void MachineProgram::Stop() {
  if (runner_ != nullptr) runner_->Stop(*this);
  resetting_ = false;
  // A machine that was not reset stays so, since a stop must not stand in for the reset.
  if (state() != c::kStateNotReset) SetState(c::kStateIdle);
}

void MachineProgram::Advance(std::uint32_t ms) {
  // The remainder carries over: with a 10 ms period, Advance(25) runs two scans and keeps 5 ms,
  // and a following Advance(5) runs the third.
  pendingMs_ += ms;
  while (pendingMs_ >= kScanPeriodMs) {
    pendingMs_ -= kScanPeriodMs;
    nowMs_ += kScanPeriodMs;
    Scan();
  }
}

void MachineProgram::Scan() {
  // First, so that a new alarm stops the machine before the program gets another scan.
  WatchAlarms();
  if (resetting_ && (extension_ == nullptr || extension_->ResetMayProceed(*this))) {
    // Time counts just in scans where the reset may proceed, so a hold stretches it: 1000 ms takes
    // 100 permitted scans.
    resetElapsedMs_ += kScanPeriodMs;
    if (resetElapsedMs_ >= kResetDurationMs) {
      // Both are settled before AfterReset, so a state the extension sets there is not
      // overwritten.
      resetting_ = false;
      SetState(c::kStateIdle);
      if (extension_ != nullptr) extension_->AfterReset(*this);
    }
  }
  if (runner_ != nullptr && state() == c::kStateRunning) runner_->RunScan(*this, kScanPeriodMs);
  ReassertRequest();
  if (extension_ != nullptr) extension_->OnScan(*this, kScanPeriodMs);
  WatchStateChange();
}

// The editor lock shows the running line while the machine is paused; it
// ends whenever the state leaves 5 (stop, reset, resume, alarm).
void MachineProgram::WatchStateChange() {
  const std::uint16_t now = state();
  if (lastState_ == c::kStatePaused && now != c::kStatePaused) memory_.SetReg(c::kRegEditorLock, 0);
  lastState_ = now;
}

void MachineProgram::ShowWireBreakLamp() {
  memory_.SetBit(c::kBitOutputBase + c::kOutputWireBreakLamp, memory_.Bit(c::kAlarmWireBreak));
}

void MachineProgram::WatchAlarms() {
  for (std::uint32_t i = 0; i < kAlarmCoils; ++i) {
    const std::uint32_t coil = c::kBitAlarmFirst + i;
    // A lasting cause switches its coil on again if something else cleared it.
    if (alarmCause_[i]) memory_.SetBit(coil, true);
    const bool active = memory_.Bit(coil);
    // Acts on the change from off to on, so an alarm that stays on does not pull the operator back
    // to the alarm screen on each scan.
    if (active && !alarmSeen_[i]) {
      // With two new alarms in one scan, the second finds the alarm screen already showing and
      // keeps the screen stored by the first.
      if (screen() != c::kScreenAlarm) screenBeforeAlarm_ = screen();
      ShowScreen(c::kScreenAlarm);
      Stop();
    }
    alarmSeen_[i] = active;
  }
  ShowWireBreakLamp();
}

void MachineProgram::ReassertRequest() {
  if (request_ == 0) return;
  // The tape and wire dialog answers by writing 0 to register 100.
  if (request_ == c::kPromptTapeWire && memory_.Reg(c::kRegPromptRequest) != c::kPromptTapeWire) {
    request_ = 0;
    return;
  }
  // For the other prompts, overwriting the register is no answer; the value returns on the next
  // scan until a command closes or replaces the request.
  memory_.SetReg(c::kRegPromptRequest, request_);
  if (requestArgRegister_ != 0) memory_.SetReg(requestArgRegister_, requestArg_);
}

namespace {

// While a program runs or the machine homes, only these commands are taken.
bool AllowedWhileBusy(std::uint16_t code) {
  switch (code) {
    case c::kCmdPause:
    case c::kCmdStop:
    case c::kCmdStepMode:
    case c::kCmdLeaveAlarm:
    case c::kCmdClearProduction:
    case c::kCmdDismiss:
    case c::kCmdPasswordEntered:
    case c::kCmdTeachSpeedStep:
    case c::kCmdDeleteConfirmOk:
    case c::kCmdDeleteConfirmCancel:
    case c::kCmdHomingHeartbeat:
      return true;
    default:
      return false;
  }
}

}  // namespace

void MachineProgram::OnCommand(std::uint16_t code) {
  const std::uint16_t st = state();
  // The filter comes before the extension, so the extension is not offered a command refused here.
  if ((st == c::kStateRunning || st == c::kStateHoming) && !AllowedWhileBusy(code)) {
    Refuse(code);
  } else if (extension_ == nullptr || !extension_->OnCommand(*this, code)) {
    Dispatch(code);
  }
  // Checked here too, so the editor lock ends with the command and does not wait for a scan.
  WatchStateChange();
}

void MachineProgram::Refuse(std::uint16_t code) {
  Reject();
  if (code == c::kCmdTestRun) memory_.SetReg(c::kRegTestRunStatus, c::kTestRunDone);
}

void MachineProgram::AskPassword(std::uint16_t kind) { RaiseRequest(c::kPromptPassword, kind); }

void MachineProgram::CheckPassword() {
  const int index = PasswordIndex(requestArg_);
  // Parameters are floats, so the entered integer is converted for the comparison. The kind comes
  // from requestArg_, so a changed register 101 has no effect.
  const float entered = static_cast<float>(memory_.Reg32(c::kRegPasswordValue));
  if (index < 0 || entered != Parameter(static_cast<std::uint32_t>(index))) return;  // the request stays
  // Must be worked out before RaiseRequest, which sets requestArg_ to 0.
  const int target = ScreenOfKind(requestArg_);
  RaiseRequest(c::kPromptNone, 0);
  ShowScreen(target);
}

void MachineProgram::Back() {
  const int s = screen();
  if (s == c::kScreenFileManager) {
    // Editing a chosen file may have selected another one, so the current file is selected again
    // before the run screen returns.
    program_.Select(memory_.Reg(c::kRegCurrentFile), flash_, memory_);
    program_.Mirror(flash_, memory_);
    ShowScreen(c::kScreenRun);
  } else if (IsParameterScreen(s)) {
    // Picks up what was saved to flash while the parameter screens were open.
    ReloadParameters();
    ShowScreen(c::kScreenRun);
  } else if (s == c::kScreenEditorIoTest) {
    ShowScreen(c::kScreenEditor);
  } else {
    ShowScreen(c::kScreenRun);
  }
}

// Clears coil by coil: with two alarms on and one cause gone, that coil goes off, the other stays,
// and so does the alarm screen.
void MachineProgram::LeaveAlarm() {
  bool left = false;
  for (std::uint32_t i = 0; i < kAlarmCoils; ++i) {
    const std::uint32_t coil = c::kBitAlarmFirst + i;
    if (!memory_.Bit(coil)) continue;
    if (CauseHolds(static_cast<std::uint16_t>(coil))) {
      left = true;
    } else {
      memory_.SetBit(coil, false);
      // Forgotten at once, so the same alarm coming back before the next scan counts as new.
      alarmSeen_[i] = false;
      if (coil == c::kAlarmWireBreak) wireBreakInput_ = -1;
    }
  }
  ShowWireBreakLamp();
  if (!left) ShowScreen(screenBeforeAlarm_);
}

// Whether the cause of an active alarm is still there. Program errors have
// no lasting cause and clear at once.
bool MachineProgram::CauseHolds(std::uint16_t coil) const {
  if (alarmCause_[coil - c::kBitAlarmFirst]) return true;  // set from the console
  if (coil == c::kAlarmProductionReached) {
    // The production target holds while the count is at or above a
    // non-zero target.
    const std::uint32_t target = memory_.Reg32(c::kRegProductionTarget);
    // With a target of 100, a count of 100 holds the alarm and 99 does not; a target of 0 does not
    // hold it.
    return target != 0 && memory_.Reg32(c::kRegProduction) >= target;
  }
  if (coil == c::kAlarmWireBreak) {
    // Without a noted input there is nothing to watch, and the alarm can be cleared.
    return wireBreakInput_ >= 0 &&
           memory_.Bit(c::kBitInputBase + static_cast<std::uint32_t>(wireBreakInput_)) == wireBreakActiveHigh_;
  }
  return extension_ != nullptr && extension_->AlarmCauseHolds(*this, coil);
}

void MachineProgram::StartReset() {
  SetState(c::kStateResetting);
  resetting_ = true;
  // A second reset command during a reset starts the full duration again.
  resetElapsedMs_ = 0;
}

void MachineProgram::Dispatch(std::uint16_t code) {
  const int s = screen();
  const std::uint16_t st = state();
  const bool onRun = s == c::kScreenRun;
  switch (code) {
    case c::kCmdReset:
      if (onRun || s == c::kScreenParameterFirst || IsEditorScreen(s)) StartReset(); else Reject();
      break;
    case c::kCmdStop:
      Stop();
      break;
    case c::kCmdLeaveAlarm:
      if (s == c::kScreenAlarm) LeaveAlarm(); else Reject();
      break;
    case c::kCmdClearProduction:
      if (!onRun) {
        Reject();
      } else if (request_ == c::kPromptProductionClear) {
        memory_.SetReg32(c::kRegProduction, 0);
        RaiseRequest(c::kPromptNone, 0);
      } else {
        RaiseRequest(c::kPromptProductionClear, 0);
      }
      break;
    case c::kCmdEditFile:
    case c::kCmdEditFileAlt:
      if (onRun && (st == c::kStateNotReset || st == c::kStateIdle || st == c::kStatePaused)) {
        // The lock is set for a paused machine alone; WatchStateChange takes it off once the state
        // leaves 5.
        memory_.SetReg(c::kRegEditorLock, st == c::kStatePaused ? 1 : 0);
        ShowScreen(c::kScreenEditor);
      } else {
        Reject();
      }
      break;
    case c::kCmdManual:
      if (onRun) ShowScreen(c::kScreenManual); else Reject();
      break;
    case c::kCmdIoTest:
      if (onRun) ShowScreen(c::kScreenIoTest);
      else if (IsEditorScreen(s)) ShowScreen(c::kScreenEditorIoTest);
      else Reject();
      break;
    case c::kCmdParameters:
      if (onRun) AskPassword(c::kPasswordKindParameters); else Reject();
      break;
    case c::kCmdFileManager:
    case c::kCmdFileManagerAlt:
      if (onRun) AskPassword(c::kPasswordKindFileManager); else Reject();
      break;
    case c::kCmdBack:
      if (s == c::kScreenFileManager || s == c::kScreenManual || IsParameterScreen(s) || s == c::kScreenIoTest ||
          s == c::kScreenEditorIoTest) {
        Back();
      } else {
        Reject();
      }
      break;
    case c::kCmdDismiss:
      // Also posted when the operator program closes a warning the machine
      // already withdrew; with no request open there is nothing to dismiss.
      if (request_ != c::kPromptNone) RaiseRequest(c::kPromptNone, 0);
      break;
    case c::kCmdPasswordEntered:
      if (request_ == c::kPromptPassword) CheckPassword(); else Reject();
      break;
    case c::kCmdTeachSpeedStep: {
      const std::uint16_t v = memory_.Reg(c::kRegTeachSpeed);
      // Steps 1, 2, 3 and back to 1; 0 or a value above 3 also gives 1.
      memory_.SetReg(c::kRegTeachSpeed, static_cast<std::uint16_t>(v >= 1 && v < 3 ? v + 1 : 1));
      break;
    }
    case c::kCmdPasswordTabSelected:
      if (s == c::kScreenParameterFirst) AskPassword(c::kPasswordKindPasswordSettings); else Reject();
      break;
    case c::kCmdPasswordTabLeft:
      if (s == c::kScreenPasswordSettings) ShowScreen(c::kScreenParameterFirst); else Reject();
      break;
    case c::kCmdParametersSaved:
      if (IsParameterScreen(s)) ReloadParameters(); else Reject();
      break;
    case c::kCmdDeleteConfirmOk:
    case c::kCmdDeleteConfirmCancel:
      // Both answers just close the prompt; no file is deleted here.
      if (request_ == c::kPromptDeleteConfirm) RaiseRequest(c::kPromptNone, 0); else Reject();
      break;
    case c::kCmdEditChosenFile:
      if (s != c::kScreenFileManager) {
        Reject();
      } else if (program_.Select(memory_.Reg(c::kRegEditFile), flash_, memory_)) {
        program_.Mirror(flash_, memory_);
        ShowScreen(c::kScreenEditor);
      } else {
        RaiseWarning(c::kWarnBadFile);
      }
      break;
    case c::kCmdEditorRequestAck:
      if (IsEditorScreen(s)) memory_.SetReg(c::kRegEditorRequest, 0); else Reject();
      break;
    case c::kCmdBrowseFile:
      if (IsEditorScreen(s)) {
        // While paused, the line chosen in the editor becomes the current line before the screen
        // changes.
        if (st == c::kStatePaused) memory_.SetReg(c::kRegCurrentLine, memory_.Reg(c::kRegEditorLine));
        ShowScreen(c::kScreenFileManager);
      } else {
        Reject();
      }
      break;
    default:
      // Codes of program execution, homing and motion belong to the extension.
      break;
  }
}

}  // namespace tolmek::sim
