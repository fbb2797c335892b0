// The poll duties of the alarm, input wait and manual pages, run by the
// controller session against the in-process controller.
#include <gtest/gtest.h>

#include "alarm/alarm_duty.h"
#include "link/contract.h"
#include "manual/manual_control.h"
#include "tests/session/session_rig.h"
#include "tests/support/controller_calls.h"

namespace tolmek {
namespace {

namespace c = contract;
using testing::SessionRig;

// Matches on the start address as well as the kind, so bit reads made elsewhere by the session do
// not count.
int GetBitsAt(const SessionRig& rig, std::uint32_t start) {
  return testing::CallCount(rig.controller, sim::CallKind::GetBits, start);
}

TEST(AlarmDuty, EntryTakesTheTeachSpeedAndTicksReadTheCoils) {
  SessionRig rig;
  alarm::AlarmDuty duty;
  rig.session.RegisterDuty(app::ScreenPage::Alarm, duty);
  rig.controller.SetRegister(c::kRegTeachSpeed, 3);
  rig.controller.SetBit(345, true);
  rig.controller.SetBit(363, true);
  rig.TickOn(c::kScreenAlarm);
  // The register counts the speeds from 1 and the selector from 0, so register value 3 selects
  // item 2.
  EXPECT_EQ(duty.teachSpeed().selected, 2);
  EXPECT_EQ(duty.teachSpeed().remembered, 2);
  ASSERT_TRUE(duty.coilsRead());
  // Kept for both ticks, so the second merge has to remove one row instead of filling a new list.
  alarm::AlarmRowVector rows;
  MergeAlarms(duty.active(), rows);
  EXPECT_EQ(rows.coils(), (std::vector<int>{345, 363}));
  // The tick that enters the screen reads the coils once in total; entry and tick do not each make
  // a read.
  EXPECT_EQ(GetBitsAt(rig, 330), 1);

  rig.controller.SetBit(363, false);
  rig.TickOn(c::kScreenAlarm);
  MergeAlarms(duty.active(), rows);
  EXPECT_EQ(rows.coils(), (std::vector<int>{345}));
  EXPECT_EQ(rows.removes, 1);
}

TEST(AlarmDuty, FailedCoilReadIsReported) {
  SessionRig rig;
  alarm::AlarmDuty duty;
  rig.session.RegisterDuty(app::ScreenPage::Alarm, duty);
  // A good tick comes first, so the later false must come from the fault and not from a duty that
  // has not read yet.
  rig.TickOn(c::kScreenAlarm);
  EXPECT_TRUE(duty.coilsRead());
  sim::Fault fault;
  fault.kind = sim::CallKind::GetBits;
  fault.start = 330;
  fault.status = link::ERR_TIMEOUT;
  rig.controller.AddFault(fault);
  rig.TickOn(c::kScreenAlarm);
  EXPECT_FALSE(duty.coilsRead());
}

TEST(AlarmDuty, NoCoilReadOffTheAlarmScreen) {
  SessionRig rig;
  alarm::AlarmDuty duty;
  rig.session.RegisterDuty(app::ScreenPage::Alarm, duty);
  rig.TickOn(c::kScreenRun);
  EXPECT_EQ(GetBitsAt(rig, 330), 0);
}

TEST(InputWaitDuty, EntryAndTicksFollowRegister41) {
  SessionRig rig;
  alarm::InputWaitDuty duty;
  rig.session.RegisterDuty(app::ScreenPage::InputWait, duty);
  rig.controller.SetRegister(c::kRegMissingInput, 40);
  rig.TickOn(c::kScreenInputWait);
  EXPECT_EQ(duty.wait().number, 40);
  EXPECT_EQ(duty.wait().name, "輸入40 ");
  // The screen stays the same while the register changes, so the new name shows that ticks read it
  // again and not the entry alone.
  rig.controller.SetRegister(c::kRegMissingInput, 24);
  rig.TickOn(c::kScreenInputWait);
  EXPECT_EQ(duty.wait().name, "输入24 ");
}

TEST(ManualDuty, EntryLoadsTheSetPositionThenTheTeachSpeed) {
  SessionRig rig(5);
  manual::ManualDuty duty;
  rig.session.RegisterDuty(app::ScreenPage::Manual, duty);
  // A float takes two registers, so axis 0 sits at 60 and axis 5 at 70, right before the speed at
  // 72. All six are filled although the rig has five axes: the 6.0 at 70 must not turn up in the
  // setpoints.
  for (int axis = 0; axis < 6; ++axis) rig.controller.SetFloat(60 + 2 * axis, 1.0f + static_cast<float>(axis));
  rig.controller.SetFloat(72, 30.0f);
  rig.controller.SetRegister(74, 1);
  rig.controller.SetRegister(c::kRegTeachSpeed, 2);
  rig.TickOn(c::kScreenManual);
  ASSERT_TRUE(duty.loaded());
  EXPECT_EQ(duty.entries(), 1);
  EXPECT_EQ(duty.setpoints().positions, (std::array<float, 6>{1, 2, 3, 4, 5, 0}));  // B not read with 5 axes
  EXPECT_EQ(duty.setpoints().speed, 30.0f);
  EXPECT_EQ(duty.setpoints().spindleItem, manual::kSpindleCounterClockwise);
  EXPECT_EQ(duty.teachSpeed().selected, 1);
  // Staying on the screen does not load again.
  rig.TickOn(c::kScreenManual);
  // A reload on each tick would overwrite what the operator has typed since entering.
  EXPECT_EQ(duty.entries(), 1);
}

TEST(ManualDuty, FailedLoadStopsBeforeTheTeachSpeed) {
  SessionRig rig;
  manual::ManualDuty duty;
  rig.session.RegisterDuty(app::ScreenPage::Manual, duty);
  rig.controller.SetRegister(c::kRegTeachSpeed, 3);
  sim::Fault fault;
  fault.kind = sim::CallKind::GetRegisters;
  // The fault hits the spindle direction read, a step of the load, and the load must then give up.
  fault.start = c::kRegManualSpindleDirection;
  fault.status = link::ERR_TIMEOUT;
  rig.controller.AddFault(fault);
  rig.controller.SetRegister(c::kRegScreenCode, c::kScreenManual);
  rig.session.Tick();
  EXPECT_FALSE(duty.loaded());
  // Reads count from the failed spindle read onward. Had the duty gone on to its own teach speed
  // step, there would be two: its own and the session's.
  int reads87 = 0;
  bool afterEntry = false;
  for (const auto& call : rig.controller.Calls()) {
    if (call.kind == sim::CallKind::GetRegisters && call.start == c::kRegManualSpindleDirection) afterEntry = true;
    // The tick's own teach speed step reads 87 once after the entry.
    if (afterEntry && call.kind == sim::CallKind::GetRegisters && call.start == c::kRegTeachSpeed) ++reads87;
  }
  EXPECT_EQ(reads87, 1);
}

}  // namespace
}  // namespace tolmek
