/*
 * Lets a test drive RunControl without a controller: the test fills the memory, settings and
 * program in FakeIo, sends commands, moves time on and reads the results from the same memory.
 * FakeMachine offers each command to RunControl first and carries out reset and stop itself when
 * RunControl doesn't take them. Time passes in scans of 10 ms: the clock, then a pending reset,
 * then the program if the state is running, and last OnScan in every state. The machine state is
 * kept in that shared memory, so a change made by either side counts from the next check on.
 */
#pragma once
// A fake machine for the run library's tests: plain memory behind MachineIo,
// a programmable current program and flash files, and a scan loop that does
// what the machine program around the run library does (the reset's second,
// stop, the state-3 program scan) in simulated time.
#include <map>
#include <random>
#include <vector>

#include "link/contract.h"
#include "sim/run/machine_io.h"
#include "sim/run/run_control.h"

namespace tolmek::sim::run::testing {

class FakeIo : public MachineIo {
 public:
  FakeIo() : regs_(65536, 0), bits_(65536, 0) {
    settings.axisCount = 6;
    // 600 r/min with a 10 mm lead is 600 * 10 / 60 = 100 mm/s; for U it is 600 * 360 / 60 = 3600
    // degrees/s. The tests' times and positions are worked out from these values.
    settings.maxSpeed.fill(600.0f);  // linear axes 100 mm/s with a 10 mm lead, U 3600 degrees/s
    settings.homingSpeed.fill(300.0f);
    settings.lead.fill(10.0f);
    settings.softLimitPlus.fill(1000.0f);
    settings.softLimitMinus.fill(-1000.0f);
    settings.moveRefSpeed = 100.0f;
    settings.wrapRefSpeed = 50.0f;
    settings.teachSpeedHigh = 50.0f;
    settings.teachSpeedMedium = 20.0f;
    settings.teachSpeedLow = 10.0f;
    settings.headCount = 2;
    regs_[contract::kRegScreenCode] = contract::kScreenRun;
    regs_[contract::kRegTeachSpeed] = 1;
  }

  // The mask keeps the index inside the 65536 entries: number 65536 wraps round to 0.
  std::uint16_t Register(std::uint32_t n) const override { return regs_[n & 0xFFFF]; }
  void SetRegister(std::uint32_t n, std::uint16_t v) override { regs_[n & 0xFFFF] = v; }
  bool Bit(std::uint32_t n) const override { return bits_[n & 0xFFFF] != 0; }
  void SetBit(std::uint32_t n, bool v) override { bits_[n & 0xFFFF] = v ? 1 : 0; }
  // Floats have a map of their own, so a float write doesn't show in the 16-bit registers of the
  // same number. A number never written reads as 0.
  float FloatRegister(std::uint32_t n) const override { return floats_.count(n) ? floats_.at(n) : 0.0f; }
  void SetFloatRegister(std::uint32_t n, float v) override { floats_[n] = v; }
  float Position(int axis) const override { return positions_[static_cast<std::size_t>(axis)]; }
  void SetPosition(int axis, float v) override { positions_[static_cast<std::size_t>(axis)] = v; }
  bool CurrentProgramValid() const override { return programValid; }
  int CurrentStepCount() const override { return static_cast<int>(program.size()); }
  // Rows count from 0, while the line register counts from 1. A row outside the program throws
  // instead of reading stray memory.
  StepRecord CurrentStep(int row) const override { return program.at(static_cast<std::size_t>(row)); }
  bool ReadProgramFile(int id, ProgramImage* image) const override {
    auto it = files.find(id);
    // An unknown id leaves the image as it was, so the caller has to look at the result first.
    if (it == files.end()) return false;
    image->steps = it->second;
    return true;
  }
  MachineSettings Settings() const override { return settings; }
  bool OnEditorScreen() const override { return Register(contract::kRegScreenCode) == contract::kScreenEditor; }
  std::uint64_t NowMs() const override { return now; }
  std::uint32_t Random() override { return random_(); }
  void RaiseWarning(std::uint16_t number) override {
    SetRegister(contract::kRegPromptRequest, contract::kPromptWarning);
    SetRegister(contract::kRegWarningNumber, number);
  }
  void RaiseTapeRequest() override {
    tapeOpen_ = true;
    SetRegister(contract::kRegPromptRequest, contract::kPromptTapeWire);
  }
  // The tape dialog closes by writing 0 to register 100.
  bool TapeRequestOpen() const override {
    // Both conditions are needed: the flag is never cleared, and the register alone would also
    // count a request that was not raised through RaiseTapeRequest.
    return tapeOpen_ && Register(contract::kRegPromptRequest) == contract::kPromptTapeWire;
  }

  MachineSettings settings;
  std::vector<StepRecord> program;
  bool programValid = true;
  std::map<int, std::vector<StepRecord>> files;
  std::uint64_t now = 0;

 private:
  std::vector<std::uint16_t> regs_;
  std::vector<std::uint8_t> bits_;
  std::map<std::uint32_t, float> floats_;
  std::array<float, kMaxAxes> positions_{};
  std::mt19937 random_{7};
  bool tapeOpen_ = false;
};

inline StepRecord Step(program::InstructionType type, std::initializer_list<float> params = {}) {
  StepRecord r = StepRecord::Of(type);
  // Parameters are numbered from 1, because field 0 of the record holds the type.
  int n = 1;
  for (float v : params) r.para(n++) = v;
  return r;
}

class FakeMachine {
 public:
  FakeMachine() : control(io) {}

  void Command(std::uint16_t code) {
    if (control.OnCommand(code)) return;
    if (code == contract::kCmdReset) {
      control.PrepareReset();
      SetState(io, contract::kStateResetting);
      resetting_ = true;
      // A second reset command during a reset starts the second again from 0.
      resetMs_ = 0;
    } else if (code == contract::kCmdStop) {
      control.Stop();
      resetting_ = false;
      if (State(io) != contract::kStateNotReset) SetState(io, contract::kStateIdle);
    }
  }
  void Advance(std::uint32_t ms) {
    // Time is rounded up to whole scans: 15 ms runs two scans and moves the clock by 20 ms.
    for (std::uint32_t t = 0; t < ms; t += 10) Scan();
  }
  // Reset and wait for the reset to finish.
  void ResetNow() {
    Command(contract::kCmdReset);
    // The reset takes 100 scans; the other ten leave room for scans in which it may not proceed.
    Advance(1100);
  }
  std::uint16_t state() const { return State(io); }
  std::uint16_t line() const { return io.Register(contract::kRegCurrentLine); }

  // Must stay declared before control: members are built in this order, and control is built on
  // io.
  FakeIo io;
  RunControl control;

 private:
  void Scan() {
    io.now += 10;
    // While the reset may not proceed its time stands still, but what has been counted is kept.
    if (resetting_ && control.ResetMayProceed(10)) {
      resetMs_ += 10;
      if (resetMs_ >= 1000) {
        resetting_ = false;
        SetState(io, contract::kStateIdle);
        control.AfterReset();
      }
    }
    if (State(io) == contract::kStateRunning) control.RunScan(10);
    // Runs after the program scan, so it sees the positions of this same scan, and also without a
    // running program: the machine coordinates follow from it even before a reset.
    control.OnScan(10);
  }
  bool resetting_ = false;
  std::uint32_t resetMs_ = 0;
};

}  // namespace tolmek::sim::run::testing
