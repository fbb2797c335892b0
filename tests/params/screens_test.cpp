// The controller side of the parameter screens against the in-process
// virtual controller (machine program off: a register store that records
// every call): the save, the tab change commands and positioning.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/contract.h"
#include "link/controller_link.h"
#include "params/parameter_pages.h"
#include "params/parameter_screens.h"
#include "params/parameter_store.h"
#include "sim/virtual_controller.h"
#include "tests/support/passive_link.h"
#include "tests/support/controller_calls.h"
#include "tests/support/case_name.h"

namespace tolmek::params {
namespace {

namespace c = contract;

// Leaving out the command gives a fault with no command text, as for the flash write below.
// Passing one ties the fault to a single text, so the calls before it still succeed.
sim::Fault FaultOf(sim::CallKind kind, link::Status status, std::optional<std::string> command = std::nullopt) {
  sim::Fault fault;
  fault.kind = kind;
  fault.status = status;
  fault.command = std::move(command);
  return fault;
}

// One tab change: the tab chosen, the screen code at that moment and the commands expected. The
// lists are compared whole, so order counts, and an empty list means nothing is posted.
struct TabCase {
  const char* name;
  int tab;
  int screen;
  std::vector<int> commands;
};

class TabChangeTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabChangeTest, PostsTheCommandsOfTheScreen) {
  EXPECT_EQ(TabChangeCommands(GetParam().tab, GetParam().screen), GetParam().commands);
}

// The password tab posts 106, preceded by 109 on screens 14 and 21, and posts nothing on 25, 22 or
// 11. Leaving screen 25 for another tab posts 109 alone, while the same tabs on 13 or 17 post
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Screens, TabChangeTest,
    ::testing::Values(TabCase{"passwordTabOn13", 5, 13, {106}}, TabCase{"passwordTabOn14", 5, 14, {109, 106}},
                      TabCase{"passwordTabOn21", 5, 21, {109, 106}}, TabCase{"passwordTabOn25", 5, 25, {}},
                      TabCase{"passwordTabOn22", 5, 22, {}}, TabCase{"passwordTabOn11", 5, 11, {}},
                      TabCase{"workpieceTabOn25", 2, 25, {109}}, TabCase{"firstTabOn25", 0, 25, {109}},
                      TabCase{"otherTabOn25", 4, 25, {109}}, TabCase{"firstTabOn13", 0, 13, {}},
                      TabCase{"limitsTabOn17", 1, 17, {}}),
    testing::CaseName{});

TEST(TabChangeTest, OnlyThePasswordTabLeavesItsPageHidden) {
  for (int tab = 0; tab < kParameterTabs; ++tab) EXPECT_EQ(TabChangeShowsPage(tab), tab != kPasswordTab) << tab;
}

class ScreensTest : public ::testing::Test {
 protected:
  // Flash, block and forms start from the same values, so any later difference comes from the test
  // itself. The call record is cleared last, because some tests compare it whole or expect it
  // empty.
  void SetUp() override {
    ASSERT_TRUE(link.linked());
    block = MakeDefaultParameterBlock(kAxes, 1, 2, 3);
    controller.flashForSetup().Write(c::kBlockParameters, kBlockFloats, block.data());
    forms.LoadFromBlock(block, kAxes);
    controller.ClearCalls();
  }

  int Count(sim::CallKind kind) const { return testing::CallCount(controller, kind); }
  // Texts come back in the order sent, and one that met a fault is still listed.
  std::vector<std::string> NoAckTexts() const {
    std::vector<std::string> out;
    for (const auto& call : controller.Calls()) {
      if (call.kind == sim::CallKind::ExecuteNoAck) out.push_back(call.command);
    }
    return out;
  }
  // Returns a copy made while the machine is held by the callback. A block that was never written
  // gives an empty vector, so check the size before indexing.
  std::vector<float> Flash() {
    return controller.WithMachine([](sim::MachineProgram& m) {
      const auto* stored = m.flash().Block(c::kBlockParameters);
      return stored ? *stored : std::vector<float>{};
    });
  }

  static constexpr int kAxes = 5;
  // Must stay above the two references below: members are initialised in declaration order, and
  // both bind to parts of this object.
  testing::LinkedController linked{kAxes};
  sim::VirtualController& controller = linked.controller;
  link::ControllerLink& link = linked.link;
  ParameterBlock block;
  ParameterForms forms;
};

// The entry for axis 1 lands at index 7, one after the X speed at 6. After the save, the block in
// memory and the flash hold the same floats.
TEST_F(ScreensTest, SaveWritesAllTwoHundredFloatsThenPosts114) {
  forms.axes.form().value("maxSpeed", 1).text = "2222";
  const SaveOutcome outcome = SaveParameters(link, forms, block, kAxes);
  EXPECT_EQ(outcome.result, SaveResult::Saved);
  EXPECT_TRUE(outcome.messages.empty());
  const std::vector<float> flash = Flash();
  ASSERT_EQ(flash.size(), 200u);
  EXPECT_EQ(flash[7], 2222.0f);
  EXPECT_EQ(std::vector<float>(block.floats().begin(), block.floats().end()), flash);
  EXPECT_EQ(NoAckTexts(), std::vector<std::string>{"modbus_reg(164) = 114"});
}

// The forms are stored into the block before the flash write, and a failure does not roll that
// back: the block holds 55 while the flash keeps its old values.
TEST_F(ScreensTest, AFailedWritePostsNothingAndKeepsTheStoredValuesInMemory) {
  controller.AddFault(FaultOf(sim::CallKind::FlashWrite, link::ERR_TIMEOUT));
  const std::vector<float> before = Flash();
  forms.limits.form().value("softLimitPlus", 0).text = "55";
  const SaveOutcome outcome = SaveParameters(link, forms, block, kAxes);
  EXPECT_EQ(outcome.result, SaveResult::WriteFailed);
  EXPECT_EQ(outcome.status, link::ERR_TIMEOUT);
  EXPECT_TRUE(outcome.messages.empty());
  EXPECT_TRUE(NoAckTexts().empty());
  EXPECT_EQ(Flash(), before);
  EXPECT_EQ(block.axis(kAxes, AxisArray::softLimitPlus, 0), 55.0f);
}

// The U check comes before anything is stored, so even the valid speed of 9999 stays out of the
// block. The accepted range includes 0 and excludes 360: 359.99 saves, 360 does not. Text that is
// no number passes the check.
TEST_F(ScreensTest, AUZeroOutsideTheCircleStoresAndWritesNothing) {
  const ParameterBlock original = block;
  forms.axes.form().value("maxSpeed", 0).text = "9999";
  for (const char* u : {"360", "-1", "400.5"}) {
    forms.workpieceZero.zero(3) = u;
    const SaveOutcome outcome = SaveParameters(link, forms, block, kAxes);
    EXPECT_EQ(outcome.result, SaveResult::URefused) << u;
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"U軸工件點值不能超過0~360度!"});
    EXPECT_EQ(block, original) << u;
  }
  EXPECT_TRUE(controller.Calls().empty());
  for (const char* u : {"0", "359.99", "no number"}) {
    forms.workpieceZero.zero(3) = u;
    EXPECT_EQ(SaveParameters(link, forms, block, kAxes).result, SaveResult::Saved) << u;
  }
}

// A refused entry keeps its former value while the others are saved, here 4.5 for the lead. The
// result is still Saved, so only the messages tell the caller that 5000 was turned down.
TEST_F(ScreensTest, RefusedEntriesAreReportedAndTheSaveGoesOn) {
  forms.other.form().value("headCount").text = "5000";
  forms.axes.form().value("lead", 0).text = "4.5";
  // Read before the save, since SaveParameters changes the block.
  const float headCount = block.scalar(kAxes, Scalar::headCount);
  const SaveOutcome outcome = SaveParameters(link, forms, block, kAxes);
  EXPECT_EQ(outcome.result, SaveResult::Saved);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{"頭  數：請輸入一個介於 0 和 1000 之間的整數。"});
  EXPECT_EQ(Flash()[static_cast<std::size_t>(ScalarIndex(kAxes, Scalar::headCount))], headCount);
  EXPECT_EQ(Flash()[static_cast<std::size_t>(AxisArrayIndex(kAxes, AxisArray::lead, 0))], 4.5f);
}

// Targets go to every second register from 168, so entry 3 lands at 168 + 2 * 3 = 174. All six are
// sent even with five axes, and 112 follows only after the last of them.
TEST_F(ScreensTest, PositioningWritesSixTargetsThenPosts112) {
  forms.workpieceZero.zero(0) = "1.5";
  forms.workpieceZero.zero(3) = "90";
  forms.workpieceZero.zero(4) = "";        // no number: 0
  forms.workpieceZero.zero(5) = "absent";  // the B entry of a five-axis machine
  ASSERT_EQ(MoveToWorkpieceZero(link, forms.workpieceZero), link::kOk);
  EXPECT_EQ(NoAckTexts(), (std::vector<std::string>{
                              "modbus_ieee(168)=1.500000", "modbus_ieee(170)=0.000000", "modbus_ieee(172)=0.000000",
                              "modbus_ieee(174)=90.000000", "modbus_ieee(176)=0.000000", "modbus_ieee(178)=0.000000",
                              "modbus_reg(164) = 112"}));
  EXPECT_EQ(controller.Float(168), 1.5f);
  EXPECT_EQ(controller.Float(174), 90.0f);
}

TEST_F(ScreensTest, PositioningStopsAtTheFirstFailedWriteAndPostsNothing) {
  forms.workpieceZero.zero(2) = "3";
  // The text has to match what is sent, including the six decimals, for the fault to hit the third
  // write.
  controller.AddFault(FaultOf(sim::CallKind::ExecuteNoAck, link::ERR_TIMEOUT, "modbus_ieee(172)=3.000000"));
  EXPECT_EQ(MoveToWorkpieceZero(link, forms.workpieceZero), link::ERR_TIMEOUT);
  const std::vector<std::string> sent = NoAckTexts();
  // Registers 168 and 170 were already written when 172 failed, so earlier targets stay changed,
  // but without 112 at the end.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent.back(), "modbus_ieee(172)=3.000000");
}

}  // namespace
}  // namespace tolmek::params
