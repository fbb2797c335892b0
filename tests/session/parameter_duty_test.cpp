// The parameter screens' duty: on an entry that loads the block it reads
// the machine coordinates and then the teach speed; a failed coordinate
// read leaves the teach speed unread; moving among the parameter screens
// reads neither on entry.
#include <gtest/gtest.h>

#include "session/controller_session.h"
#include "session/page_duties.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/controller_calls.h"

namespace tolmek::session {
namespace {

using namespace contract;

class ParameterDutyTest : public ::testing::Test {
 protected:
  ParameterDutyTest() {
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(5, 0, 0, 0);
    controller_.flashForSetup().Write(kBlockParameters, params::kBlockFloats, block.data());
    controller_.SetBit(kBitAxisConfig, true);  // five axes
    controller_.SetRegister(kRegScreenCode, kScreenRun);
    session_.RegisterDuty(app::ScreenPage::Parameters, duty_);
  }

  void Link() {
    ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
    ASSERT_EQ(session_.ConnectSetup(), link::kOk);
    session_.Tick();
    controller_.ClearCalls();
  }
  int TeachSpeedReads() const { return testing::CallCount(controller_, sim::CallKind::GetRegisters, kRegTeachSpeed); }

  sim::VirtualController controller_{sim::ControllerOptions{5, false, 0}};
  sim::InProcessLibrary library_{controller_};
  ControllerSession session_{library_};
  ParameterScreensDuty duty_;
};

TEST_F(ParameterDutyTest, AnEntryThatLoadsReadsTheCoordinatesThenTheTeachSpeed) {
  Link();
  for (int a = 0; a < 5; ++a) controller_.SetFloat(kFloatMachineCoordinates + 2 * a, 1.5f + static_cast<float>(a));
  controller_.SetRegister(kRegTeachSpeed, 2);
  session_.state().screenCode = kScreenParameterFirst;
  session_.EnterScreen();
  ASSERT_TRUE(session_.entry().parametersLoaded);
  ASSERT_TRUE(duty_.machineCoordinatesRead());
  EXPECT_FLOAT_EQ(duty_.machineCoordinates()[4], 5.5f);
  EXPECT_EQ(TeachSpeedReads(), 1);
  EXPECT_EQ(duty_.teachSpeed().selected, 1);
  EXPECT_EQ(duty_.teachSpeed().remembered, 1);

  // Among the parameter screens nothing is read on entry.
  controller_.ClearCalls();
  session_.state().screenCode = kScreenPasswordSettings;
  session_.EnterScreen();
  EXPECT_FALSE(session_.entry().parametersLoaded);
  EXPECT_TRUE(controller_.Calls().empty());
}

TEST_F(ParameterDutyTest, AFailedCoordinateReadLeavesTheTeachSpeedUnread) {
  Link();
  sim::Fault fault;
  fault.kind = sim::CallKind::Execute;
  fault.command = "?modbus_ieee(90)";
  fault.status = link::ERR_TIMEOUT;
  controller_.AddFault(fault);
  session_.state().screenCode = kScreenParameterFirst;
  session_.EnterScreen();
  EXPECT_FALSE(duty_.machineCoordinatesRead());
  EXPECT_EQ(TeachSpeedReads(), 0);
}

}  // namespace
}  // namespace tolmek::session
