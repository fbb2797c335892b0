// The manual page's controller side: the load on entry, "定位" and the
// homing commands, against the in-process controller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/contract.h"
#include "manual/manual_control.h"
#include "tests/support/passive_link.h"

namespace tolmek::manual {
namespace {

namespace c = contract;
using testing::LinkedController;

// Registers 60, 62 .. 70 get 10.5, 21, 31.5, 42, 52.5 and 63, the speed goes to 72 and the
// direction code to 74. Multiples of 10.5 and 55.25 are exact in single precision, so the tests
// may compare with EXPECT_EQ. The call record is cleared last, so later checks see only what the
// code under test sends.
void StoreSetpoints(LinkedController& lc) {
  for (int axis = 0; axis < 6; ++axis) lc.controller.SetFloat(60 + 2 * axis, 10.5f * static_cast<float>(axis + 1));
  lc.controller.SetFloat(72, 55.25f);
  lc.controller.SetRegister(74, 0xFFFF);
  lc.controller.ClearCalls();
}

// The name becomes part of the generated test name, so it must be unique in its suite and made of
// letters and digits.
struct LoadCase {
  const char* name;
  int axes;
};

class ManualLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ManualLoadTest, ReadsTheAxesOfTheMachineAndPresetsTheRest) {
  LinkedController lc(GetParam().axes);
  StoreSetpoints(lc);
  ManualSetpoints values;
  // 99 is neither a stored value nor the preset, so a position that the load leaves untouched
  // shows up in the comparison below.
  values.positions.fill(99.0f);
  ASSERT_TRUE(LoadSetpoints(lc.link, GetParam().axes, values));
  for (int axis = 0; axis < 6; ++axis) {
    // On a four-axis machine index 3 expects 42, while indexes 4 and 5 expect 0 although registers
    // 68 and 70 hold 52.5 and 63.
    const float expected = axis < GetParam().axes ? 10.5f * static_cast<float>(axis + 1) : 0.0f;
    EXPECT_EQ(values.positions[static_cast<std::size_t>(axis)], expected) << axis;
  }
  EXPECT_EQ(values.speed, 55.25f);
  EXPECT_EQ(values.spindleItem, kSpindleClockwise);
  // axisCount float queries from register 60 on, the speed, then register 74.
  std::vector<std::string> expected;
  for (int axis = 0; axis < GetParam().axes; ++axis) expected.push_back("?modbus_ieee(" + std::to_string(60 + 2 * axis) + ")");
  expected.push_back("?modbus_ieee(72)");
  // Comparing the whole list fixes the order and rules out extra queries: four axes give 60, 62,
  // 64, 66 and then 72. The read of register 74 is not a text command and is checked separately.
  EXPECT_EQ(lc.Commands(), expected);
  auto reads = lc.CallsOf(sim::CallKind::GetRegisters);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].start, 74u);
  EXPECT_EQ(reads[0].count, 1u);
}

INSTANTIATE_TEST_SUITE_P(AxisCounts, ManualLoadTest,
                         ::testing::Values(LoadCase{"FourAxes", 4}, LoadCase{"FiveAxes", 5}, LoadCase{"SixAxes", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManualLoad, EachFailedReadStopsTheLoad) {
  struct Case {
    const char* failing;
    std::size_t commands;  // text queries sent
    bool registerRead;     // register 74 read
  };
  // The failing query itself counts as sent: 66 is the fourth query and 72 the seventh. The
  // nullptr row lets all seven queries succeed and makes the read of register 74 fail instead.
  for (const Case& k : {Case{"?modbus_ieee(60)", 1, false}, Case{"?modbus_ieee(66)", 4, false},
                        Case{"?modbus_ieee(72)", 7, false}, Case{nullptr, 7, true}}) {
    LinkedController lc;
    StoreSetpoints(lc);
    if (k.failing) lc.FailCommand(k.failing);
    else lc.Fail(sim::CallKind::GetRegisters, 74);
    ManualSetpoints values;
    EXPECT_FALSE(LoadSetpoints(lc.link, 6, values)) << (k.failing ? k.failing : "register 74");
    // Nothing is read after the failed step.
    EXPECT_EQ(lc.Commands().size(), k.commands);
    // The failed register read is still recorded, so the last row expects one call and the others
    // none.
    EXPECT_EQ(lc.CallsOf(sim::CallKind::GetRegisters).size(), k.registerRead ? 1u : 0u);
  }
}

// Codes 2 and 0xFFFF both select the clockwise item, but the way back yields only 0xFFFF, so the
// two mappings are not exact inverses.
TEST(ManualLoad, SpindleDirectionItems) {
  EXPECT_EQ(SpindleItemOf(0), kSpindleNotInvolved);
  EXPECT_EQ(SpindleItemOf(1), kSpindleCounterClockwise);
  EXPECT_EQ(SpindleItemOf(0xFFFF), kSpindleClockwise);
  // Any other value is the list position; one beyond the list shows
  // "不參與" rather than no item at all.
  EXPECT_EQ(SpindleItemOf(2), kSpindleClockwise);
  EXPECT_EQ(SpindleItemOf(3), kSpindleNotInvolved);
  EXPECT_EQ(SpindleItemOf(7), kSpindleNotInvolved);
  EXPECT_EQ(SpindleCodeOf(kSpindleNotInvolved), 0);
  EXPECT_EQ(SpindleCodeOf(kSpindleCounterClockwise), 1);
  EXPECT_EQ(SpindleCodeOf(kSpindleClockwise), 0xFFFF);
}

TEST(ManualTexts, FormatsOfTheEntries) {
  EXPECT_EQ(SetpointText(0, 12.5f), "12.500");
  // Index 3 is shown with one decimal, the other two indexes tested with three. 270.25 is exact in
  // binary and lies midway between 270.2 and 270.3; the expected text takes the even digit.
  EXPECT_EQ(SetpointText(3, 270.25f), "270.2");
  EXPECT_EQ(SetpointText(5, -1.0f), "-1.000");
  EXPECT_EQ(SpeedText(50.0f), "50.000");
}

struct MoveCase {
  const char* name;
  int spindleItem;
  std::uint16_t reg74;
};

class PositionMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PositionMoveTest, WritesEachFloatByItselfThenTheDirectionThenCommand150) {
  LinkedController lc(4);
  // "7mm" checks that a leading number counts and the text after it is dropped.
  ManualSetpoints values = ParseSetpoints({"12.5", "-3", "7mm", "90.5", "", "abc"}, "40", GetParam().spindleItem);
  SendPositionMove(lc.link, values);
  // Each float by itself; registers 68 and 70 (A, B) also on a four-axis
  // machine; an entry without a number sends 0.
  EXPECT_EQ(lc.Commands(), (std::vector<std::string>{
                               "modbus_ieee(60)=12.500000", "modbus_ieee(62)=-3.000000", "modbus_ieee(64)=7.000000",
                               "modbus_ieee(66)=90.500000", "modbus_ieee(68)=0.000000", "modbus_ieee(70)=0.000000",
                               "modbus_ieee(72)=40.000000", "modbus_reg(164) = 150"}));
  auto writes = lc.CallsOf(sim::CallKind::SetRegisters);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].start, 74u);
  EXPECT_EQ(writes[0].count, 1u);
  EXPECT_EQ(lc.controller.Register(74), GetParam().reg74);
  EXPECT_EQ(lc.controller.Float(60), 12.5f);
  // The direction is written before the command.
  const auto calls = lc.controller.Calls();
  // Without this guard an empty record would make size() - 2 wrap around and index far outside the
  // vector.
  ASSERT_GE(calls.size(), 2u);
  // The list above ends with command 150, so the register write has to be the call just before it.
  EXPECT_EQ(calls[calls.size() - 2].kind, sim::CallKind::SetRegisters);
}

INSTANTIATE_TEST_SUITE_P(SpindleDirections, PositionMoveTest,
                         ::testing::Values(MoveCase{"NotInvolved", kSpindleNotInvolved, 0},
                                           MoveCase{"CounterClockwise", kSpindleCounterClockwise, 1},
                                           MoveCase{"Clockwise", kSpindleClockwise, 0xFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PositionMove, CommandIsPostedEvenWhenTheWritesFail) {
  LinkedController lc;
  // With once=false the fault stays in force for the whole move instead of hitting only the first
  // call.
  lc.Fail(sim::CallKind::SetRegisters, std::nullopt, /*once=*/false);
  lc.Fail(sim::CallKind::ExecuteNoAck, std::nullopt, /*once=*/false);
  SendPositionMove(lc.link, ManualSetpoints{});
  const auto commands = lc.Commands();
  // Seven floats and the command make eight: no failed write may cut the sequence short.
  ASSERT_EQ(commands.size(), 8u);
  EXPECT_EQ(commands.back(), "modbus_reg(164) = 150");
}

TEST(HomeAxis, CommandsOfTheSixAxes) {
  LinkedController lc;
  // Axis index i sends 151 + i. Index 6 would give 157, so the expected list ending at 156 shows
  // that nothing was sent for it.
  for (int axis = 0; axis < 6; ++axis) HomeAxis(lc.link, axis);
  HomeAxis(lc.link, 6);  // no such axis
  EXPECT_EQ(lc.Commands(), (std::vector<std::string>{"modbus_reg(164) = 151", "modbus_reg(164) = 152", "modbus_reg(164) = 153",
                                                "modbus_reg(164) = 154", "modbus_reg(164) = 155", "modbus_reg(164) = 156"}));
}

}  // namespace
}  // namespace tolmek::manual
