/*
 * Declares an adapter that turns each run library request into a call on one machine, and an owner
 * that ties this adapter to a run controller. The adapter keeps no copies, so a read shows the
 * machine as it is at that moment and a write is visible to the machine at once. Control flows in
 * through the owner's overrides, and its effects flow back out through the adapter.
 */
#pragma once
// The run library inside the virtual controller: MachineIo over the machine
// program's memory, flash and current program, and the machine program's
// seams (program scan in state 3, commands, scans, reset) handed to
// RunControl. The run library itself sees only its MachineIo seam.
#include <cstdint>

#include "sim/machine_extension.h"
#include "sim/machine_program.h"
#include "sim/run/machine_io.h"
#include "sim/run/run_control.h"

namespace tolmek::sim {

// Bound to one machine for life through a reference it does not own; the machine has to outlive
// it.
class MachineProgramIo final : public run::MachineIo {
 public:
  explicit MachineProgramIo(MachineProgram& machine) : machine_(machine) {}

  // Single cells are not range checked: Memory masks the address to 16 bits, so 65536 would reach
  // register 0.
  std::uint16_t Register(std::uint32_t n) const override { return machine_.memory().Reg(n); }
  void SetRegister(std::uint32_t n, std::uint16_t value) override { machine_.memory().SetReg(n, value); }
  bool Bit(std::uint32_t n) const override { return machine_.memory().Bit(n); }
  void SetBit(std::uint32_t n, bool value) override { machine_.memory().SetBit(n, value); }
  float FloatRegister(std::uint32_t n) const override { return machine_.memory().Float(n); }
  void SetFloatRegister(std::uint32_t n, float value) override { machine_.memory().SetFloat(n, value); }
  // Memory takes the axis modulo its six slots, so axis 6 would answer the position of axis 0.
  float Position(int axis) const override { return machine_.memory().Position(static_cast<std::uint32_t>(axis)); }
  void SetPosition(int axis, float value) override {
    machine_.memory().SetPosition(static_cast<std::uint32_t>(axis), value);
  }
  bool CurrentProgramValid() const override;
  int CurrentStepCount() const override;
  run::StepRecord CurrentStep(int row) const override;
  bool ReadProgramFile(int fileId, run::ProgramImage* image) const override;
  run::MachineSettings Settings() const override;
  bool OnEditorScreen() const override { return IsEditorScreen(machine_.screen()); }
  std::uint64_t NowMs() const override { return machine_.nowMs(); }
  std::uint64_t WallMs() const override { return machine_.wallMs(); }
  // Each draw advances the machine's own generator, so the order of draws is part of what makes a
  // run repeatable from the same seed.
  std::uint32_t Random() override { return static_cast<std::uint32_t>(machine_.random()()); }
  void RaiseWarning(std::uint16_t number) override { machine_.RaiseWarning(number); }
  void RaiseTapeRequest() override { machine_.RaiseRequest(contract::kPromptTapeWire, 0); }
  // True just while the tape prompt is the open request; another open prompt reads as false.
  bool TapeRequestOpen() const override { return machine_.openRequest() == contract::kPromptTapeWire; }
  void WireBreakSeen(int input, bool activeHigh) override { machine_.NoteWireBreak(input, activeHigh); }

 private:
  MachineProgram& machine_;
};

// Its address is handed to the machine during construction, so the object has to stay where it is
// for as long as the machine may call it.
class MachineRun final : public ProgramRunner, public MachineExtension {
 public:
  // Hooks itself into the machine program.
  explicit MachineRun(MachineProgram& machine);

  void RunScan(MachineProgram& machine, std::uint32_t elapsedMs) override;
  void Stop(MachineProgram& machine) override;
  bool OnCommand(MachineProgram& machine, std::uint16_t code) override;
  void OnScan(MachineProgram& machine, std::uint32_t elapsedMs) override;
  bool ResetMayProceed(MachineProgram& machine) override;
  void AfterReset(MachineProgram& machine) override;
  bool AlarmCauseHolds(const MachineProgram& machine, std::uint16_t coil) const override;

 private:
  // Has to stay declared before control_: members are built in this order, and control_ is
  // constructed from io_.
  MachineProgramIo io_;
  run::RunControl control_;
};

}  // namespace tolmek::sim
