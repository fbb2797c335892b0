#pragma once
// The virtual controller: memory, text interpreter, flash and machine program
// behind the calls a controller serves. Thread-safe: one mutex, calls served
// one at a time. Every call is recorded; faults answer calls on demand.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sim/call_record.h"
#include "sim/controller_service.h"
#include "sim/flash_store.h"
#include "sim/machine_program.h"
#include "sim/memory.h"
#include "sim/program_variables.h"
#include "sim/machine_run.h"
#include "sim/text_interpreter.h"

namespace tolmek::sim {

struct ControllerOptions {
  int axisCount = 6;            // 4, 5 or 6
  bool machineProgram = true;   // false: a passive register store
  std::uint32_t randomStart = 0;  // start value of the machine program's random numbers
  // Bounds of the in-memory call record (a ring of the latest calls).
  std::size_t recordedCalls = CallRecord::kDefaultMaxEntries;
  std::size_t recordedTextBytes = CallRecord::kDefaultMaxTextBytes;
};

// How much of its bounds the call record uses.
struct CallRecordUse {
  std::size_t entries = 0;
  std::size_t textBytes = 0;
  std::uint64_t dropped = 0;
};

class VirtualController final : public ControllerService {
 public:
  explicit VirtualController(ControllerOptions options = {});

  // Set-up before serving: the flash to use (replaces the in-memory one).
  // Boot() then puts the boot state in place again.
  FlashStore& flashForSetup() { return flash_; }
  void Boot();

  // ControllerService.
  Status Execute(std::string_view command, std::string* reply) override;
  Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) override;
  Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) override;
  Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) override;
  Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override;
  Status FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats,
                         std::uint32_t* count) override;
  Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) override;
  Status GetOutput(std::uint32_t output, std::uint32_t* value) override;
  Status SetOutput(std::uint32_t output, std::uint32_t value) override;

  // Call record and faults.
  // The latest calls, oldest first (the record is a bounded ring).
  std::vector<CallEntry> Calls() const;
  CallRecordUse RecordUse() const;
  void ClearCalls();
  void AddFault(const Fault& fault);
  void ClearFaults();
  // Called after each recorded call, under the controller's lock (trace).
  void SetCallObserver(std::function<void(const CallEntry&)> observer);

  // Machine program on or off (off: register 164 only stores the code).
  void SetPassive(bool passive);
  // Runs the machine program's scans for ms of simulated time.
  void Advance(std::uint32_t ms);
  // The wall clock (milliseconds) the machine program measures the
  // operator program's heartbeat by; null: the steady clock.
  void SetWallClock(std::function<std::uint64_t()> clock);

  // Direct access for tests and the console; not recorded.
  std::uint16_t Register(std::uint32_t reg) const;
  // A write to the command mailbox hands the code to the machine program,
  // as an assignment through the text interface does.
  void SetRegister(std::uint32_t reg, std::uint16_t word);
  bool Bit(std::uint32_t bit) const;
  void SetBit(std::uint32_t bit, bool on);
  float Float(std::uint32_t reg) const;
  void SetFloat(std::uint32_t reg, float value);
  float Position(std::uint32_t axis) const;
  void SetPosition(std::uint32_t axis, float value);
  // Makes a file current whatever its block holds, as at start-up.
  void SetCurrentFile(std::uint32_t fileId);
  std::uint32_t CurrentFile() const;

  // Runs f with the machine program under the controller's lock.
  template <typename F>
  auto WithMachine(F&& f) {
    std::lock_guard lock(mutex_);
    return f(machine_);
  }

  int axisCount() const { return options_.axisCount; }

 private:
  // Answers the call from a fault when one matches; true when it did.
  // landed: set to the status to answer after the call was carried out, for
  // a fault that lets the call land; the call then goes ahead.
  bool Faulted(CallEntry& entry, std::string* reply, std::optional<Status>* landed = nullptr);
  void Finish(CallEntry& entry);

  ControllerOptions options_;
  mutable std::mutex mutex_;
  Memory memory_;
  FlashStore flash_;
  ProgramVariables program_;
  TextInterpreter interpreter_{memory_, program_};
  MachineProgram machine_;
  MachineRun run_{machine_};  // program execution, homing and motion
  CallRecord record_{options_.recordedCalls, options_.recordedTextBytes};
  FaultPlan faults_;
  std::function<void(const CallEntry&)> observer_;
  bool passive_ = false;
};

}  // namespace tolmek::sim
