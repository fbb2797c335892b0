#pragma once
// Seams of the machine program for what runs the machine itself: program
// execution in state 3, homing, motion, the reset conditions. The screens and
// prompts of MachineProgram do not depend on them; without an extension the
// commands it does not know are ignored.
#include <cstdint>

namespace tolmek::sim {

class MachineProgram;

// Runs the current program while the system state is 3.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Called on every scan while running; elapsedMs is the scan period.
  virtual void RunScan(MachineProgram& machine, std::uint32_t elapsedMs) = 0;
  // Every motion and test run ends (command 4, alarms).
  virtual void Stop(MachineProgram& machine) = 0;
};

// Commands and scans beyond navigation, prompts and passwords.
class MachineExtension {
 public:
  virtual ~MachineExtension() = default;
  // Offered every command code before the screen table; true when handled.
  virtual bool OnCommand(MachineProgram& machine, std::uint16_t code) = 0;
  // Called on every scan after the prompts were re-asserted.
  virtual void OnScan(MachineProgram& machine, std::uint32_t elapsedMs) = 0;
  // The reset was asked for; false holds the reset (for example while a
  // reset-condition input is missing) and it is asked again on each scan.
  virtual bool ResetMayProceed(MachineProgram& machine) = 0;
  // The reset finished (state 1): homing after reset starts here.
  virtual void AfterReset(MachineProgram& machine) = 0;
  // Whether the cause of an active alarm coil that the extension raises
  // (a soft limit) is still there; command 7 keeps such an alarm.
  virtual bool AlarmCauseHolds(const MachineProgram& /*machine*/, std::uint16_t /*coil*/) const { return false; }
};

}  // namespace tolmek::sim
