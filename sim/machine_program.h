#pragma once
// The machine program: the controller's own program as far as the operator
// program sees it. It receives every command code posted to register 164 and
// a scan every 10 ms of simulated time, moves between screens (register 450),
// keeps the system state (low byte of register 31) and raises its requests
// (register 100) again on every scan until they are answered.
#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "sim/flash_store.h"
#include "sim/machine_extension.h"
#include "sim/memory.h"
#include "sim/program_variables.h"
#include "sim/run/machine_io.h"

namespace tolmek::sim {

inline constexpr std::uint32_t kScanPeriodMs = run::kScanPeriodMs;
inline constexpr std::uint32_t kResetDurationMs = 1000;

class MachineProgram {
 public:
  MachineProgram(Memory& memory, FlashStore& flash, ProgramVariables& program, std::uint32_t randomStart);

  // Boot state of the screen, state and requests; reads the parameter block.
  void Boot();

  void OnCommand(std::uint16_t code);
  // Runs every scan that falls into the next ms of simulated time.
  void Advance(std::uint32_t ms);
  std::uint64_t nowMs() const { return nowMs_; }
  // Wall-clock time in milliseconds (a steady clock unless a test sets one):
  // what the operator program's own ticks are measured in.
  std::uint64_t wallMs() const { return wallClock_(); }
  void SetWallClock(std::function<std::uint64_t()> clock);

  int screen() const;
  void ShowScreen(int screen);
  std::uint16_t state() const;
  void SetState(std::uint16_t state);

  // Opens a request (register 100) with the value of register 101 (password)
  // or 104 (warning); code 0 withdraws the open one.
  void RaiseRequest(std::uint16_t code, std::uint16_t arg);
  void RaiseWarning(std::uint16_t number);
  std::uint16_t openRequest() const { return request_; }

  // Alarm causes (coils 330 to 399): a cause sets its coil; command 7 clears
  // the coils whose cause is gone.
  void SetAlarmCause(std::uint16_t coil, bool active);
  // The wire break alarm was raised for this input: it holds while the
  // input still shows the break (activeHigh: on is a break).
  void NoteWireBreak(int input, bool activeHigh);

  // Ends every motion and test run; state 1 unless the machine was never reset.
  void Stop();

  // The parameter block as last read from flash (block 0).
  float Parameter(std::uint32_t index) const;
  void ReloadParameters();

  Memory& memory() { return memory_; }
  FlashStore& flash() { return flash_; }
  ProgramVariables& program() { return program_; }
  std::mt19937& random() { return random_; }

  void SetRunner(ProgramRunner* runner) { runner_ = runner; }
  void SetExtension(MachineExtension* extension) { extension_ = extension; }

 private:
  void Scan();
  void WatchAlarms();
  void ReassertRequest();
  void Dispatch(std::uint16_t code);
  void Reject() { RaiseWarning(2); }
  // A command refused; a refused test run also reports its end (register
  // 840), so that an operator program waiting for it sees one.
  void Refuse(std::uint16_t code);
  bool CauseHolds(std::uint16_t coil) const;
  void ShowWireBreakLamp();
  void WatchStateChange();
  void AskPassword(std::uint16_t kind);
  void CheckPassword();
  void Back();
  void LeaveAlarm();
  void StartReset();

  Memory& memory_;
  FlashStore& flash_;
  ProgramVariables& program_;
  std::mt19937 random_;
  ProgramRunner* runner_ = nullptr;
  MachineExtension* extension_ = nullptr;

  std::uint64_t nowMs_ = 0;
  std::uint32_t pendingMs_ = 0;
  std::uint16_t request_ = 0;
  std::uint16_t requestArgRegister_ = 0;  // 101, 104 or 0
  std::uint16_t requestArg_ = 0;
  bool resetting_ = false;
  std::uint32_t resetElapsedMs_ = 0;
  int screenBeforeAlarm_ = 11;
  std::array<bool, 70> alarmCause_{};
  std::array<bool, 70> alarmSeen_{};
  std::array<float, 200> parameters_{};
  int wireBreakInput_ = -1;
  bool wireBreakActiveHigh_ = true;
  std::uint16_t lastState_ = 0;
  std::function<std::uint64_t()> wallClock_;
};

bool IsEditorScreen(int screen);
bool IsParameterScreen(int screen);  // 13 to 21 and 25

}  // namespace tolmek::sim
