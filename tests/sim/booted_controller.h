#pragma once
// A fixture for the virtual controller's run tests: six axes with the
// machine program, booted from the default flash (every password 0), and
// the commands and reads those tests share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/contract.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "sim/run/machine_io.h"
#include "sim/virtual_controller.h"

namespace tolmek::sim::testing {

class BootedController : public ::testing::Test {
 protected:
  BootedController() {
    EXPECT_EQ(WriteDefaultFlash(vc.flashForSetup(), 6, Passwords{0.0f, 0.0f, 0.0f}), link::kOk);
    vc.Boot();
  }

  // A command through register 164.
  void Post(int code) { ASSERT_EQ(vc.Execute("modbus_reg(164) = " + std::to_string(code), nullptr), link::kOk); }
  int State() const { return vc.Register(contract::kRegSystemState) & 0xFF; }
  int Screen() const { return vc.Register(contract::kRegScreenCode); }

  // Writes the steps into flash as program file id with the name.
  void WriteProgram(std::uint32_t id, const char* name, const std::vector<run::StepRecord>& steps) {
    auto block = std::make_unique<program::ProgramBlock>();
    block->InitHeader(6, name);
    for (std::size_t r = 0; r < steps.size(); ++r) block->SetStep(static_cast<int>(r), steps[r]);
    block->setTotalLines(static_cast<int>(steps.size()));
    ASSERT_EQ(vc.FlashWriteFloats(id, contract::kProgramBlockFloats, block->floats.data()), link::kOk);
  }
  // Reset, a second for it, then start: the machine runs.
  void ResetAndStart() {
    Post(contract::kCmdReset);
    vc.Advance(1100);
    ASSERT_EQ(State(), contract::kStateIdle);
    Post(contract::kCmdStart);
    ASSERT_EQ(State(), contract::kStateRunning);
  }

  VirtualController vc{ControllerOptions{6, true, 3}};
};

}  // namespace tolmek::sim::testing
