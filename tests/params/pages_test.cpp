// The parameter pages' fields: every field at the index its axis count
// gives it, for every layout version; the corrections loading writes back;
// the refusals and their messages; what each page shows.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "params/page_fields.h"
#include "params/parameter_block.h"
#include "params/parameter_pages.h"
#include "params/parameter_screens.h"
#include "tests/support/case_name.h"

namespace tolmek::params {
namespace {

// Suites cross these layout versions with the axis counts 4, 5 and 6. The low-air fields begin at
// 102 and the in-process reset fields at 103, so the list covers versions on both sides of each
// step.
constexpr int kVersions[] = {101, 102, 103, 104};

// A block in which every float holds a value of its own that every page can
// show and store back unchanged: decimals with two exact decimals, whole
// numbers inside their ranges, list positions inside their lists.
ParameterBlock RichBlock(int n, int version) {
  // Later writes overwrite earlier ones, so the order matters: filler first, then the header, the
  // field tables, and last the slots whose value must not depend on where the axis count puts
  // them.
  ParameterBlock block;
  // Each float tells its own index, so a page reading the wrong slot shows a wrong number: X's
  // workpiece zero with four axes is index 42 and shows 42.25. A quarter is exact in a float and
  // in two decimals, so the text reads back to the same float.
  for (int i = 0; i < kBlockFloats; ++i) block[i] = static_cast<float>(i) + 0.25f;
  block.header(Header::blockMagic) = PARAM_BLOCK_MAGIC;
  block.header(Header::layoutVersion) = static_cast<float>(version);
  block.header(Header::blockAxisCount) = static_cast<float>(n);
  const auto fill = [&](std::span<const FieldInfo> fields) {
    for (const FieldInfo& f : fields) {
      for (int a = 0; a < (f.perAxis ? n : 1); ++a) {
        // The index depends on the axis count as well as the axis, so the filler value of a field
        // differs between n = 4, 5 and 6.
        const int i = f.slot.Index(n, a);
        if (f.kind == FieldKind::Whole) {
          // The range size is capped at 1000 so that wide fields get small values that a float
          // holds exactly. A port from -1 to 99 has a span of 101: at index 103 it gets -1 + 103 %
          // 101 = 1.
          const std::int64_t span = std::min<std::int64_t>(f.maximum - f.minimum + 1, 1000);
          block[i] = static_cast<float>(f.minimum + i % span);
        } else if (f.kind == FieldKind::Choice) {
          // Wrapping by the list's own size keeps the position valid, so loading has nothing to
          // correct. A seven-item list at index 62 starts at position 6.
          block[i] = static_cast<float>(i % static_cast<int>(f.choices.size()));
        }
      }
    }
  };
  fill(AxisParameterFields());
  fill(LimitsHomingFields());
  fill(OtherSettingsFields());
  fill(PasswordSettingsFields());
  // Stored levels must be exactly 0 or 1, or loading would correct them. X, Z and A get 0; Y, U
  // and B get 1.
  for (int a = 0; a < n; ++a) block.servoAlarmLevel(n, a) = static_cast<float>(a % 2);
  // Must come after the fills: the value they derive from the index could switch the parallel rows
  // on for one axis count and off for another, and the edits of X's level expect the switch off.
  block.scalar(n, Scalar::parallelServoAlarm) = 0.0f;  // the serial row edits X
  // The first two masks cover inputs below 32, which the page does not offer and clears on store.
  // Zero here means that clearing shows no difference in tests about other fields.
  block.resetInputMask(n, 0) = 0.0f;
  block.resetInputMask(n, 1) = 0.0f;
  // Bit 0 stands for input 32 and bit 8 for input 40: 1 + 256 = 257. Filler with a fraction would
  // not equal a mask rebuilt from its boxes.
  block.resetInputMask(n, 2) = 257.0f;    // inputs 32 and 40
  block.resetInputMask(n, 3) = 32768.0f;  // input 63
  return block;
}

// Lists in ascending order the indices whose floats compare unequal. A NaN differs even from
// itself, while 0.0 and -0.0 count as equal, so tests that care about the sign of zero compare bit
// patterns as well.
std::vector<int> Differences(const ParameterBlock& a, const ParameterBlock& b) {
  std::vector<int> out;
  for (int i = 0; i < kBlockFloats; ++i) {
    if (a[i] != b[i]) out.push_back(i);
  }
  return out;
}

// Puts one message on each line, for the text of a failed expectation only.
std::string Joined(const std::vector<std::string>& messages) {
  std::string out;
  for (const auto& m : messages) out += m + "\n";
  return out;
}

// The parameters are the axis count and the layout version, in that order.
class RoundTripTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Compares twice against the untouched copy: after the load, because loading may write corrections
// into the block it is given, and again after the store, so a failure tells which half moved a
// value.
TEST_P(RoundTripTest, LoadingAndStoringWithoutEditsChangesNothing) {
  const auto [n, version] = GetParam();
  ParameterBlock block = RichBlock(n, version);
  const ParameterBlock original = block;
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  EXPECT_EQ(Differences(block, original), std::vector<int>{}) << "loading corrected a valid value";
  std::vector<std::string> messages;
  forms.StoreToBlock(block, n, messages);
  EXPECT_EQ(Differences(block, original), std::vector<int>{});
  EXPECT_TRUE(messages.empty()) << Joined(messages);
}

INSTANTIATE_TEST_SUITE_P(AxisCountsAndVersions, RoundTripTest,
                         ::testing::Combine(::testing::Values(4, 5, 6), ::testing::ValuesIn(kVersions)),
                         [](const auto& info) {
                           // Gives names such as n4_v101. Test names must be unique within the
                           // suite and hold only letters, digits and underscores.
                           return "n" + std::to_string(std::get<0>(info.param)) + "_v" +
                                  std::to_string(std::get<1>(info.param));
                         });

// One edit on one page, and where it must land for 4, 5 and 6 axes (-1: the
// field does not exist for that axis count, nothing may change).
struct Edit {
  // Becomes the start of the test name, so it must be unique in the table and hold letters, digits
  // or underscores only.
  const char* name;
  // Changes the loaded forms as an operator's entry would; the test itself does the load before it
  // and the store after it.
  std::function<void(ParameterForms&)> apply;
  std::array<int, 3> index;  // n = 4, 5, 6
  float value;               // the stored value, unless the edit moves a list on
  // Below this version the field is absent from the layout, and the same edit must leave the block
  // as it was.
  int fromVersion = 101;
  int rotate = 0;            // a list of this many items moved on by one: stored (old + 1) mod rotate
};

// Builds an edit that types a text into one entry. The closure copies the pointers, not the
// characters, so the field name and the text must outlive it; string literals do.
std::function<void(ParameterForms&)> Text(FieldForm& (*form)(ParameterForms&), const char* field, int axis,
                                          const char* text) {
  return [=](ParameterForms& f) { form(f).value(field, axis).text = text; };
}
// Moves a list on by one item.
std::function<void(ParameterForms&)> Next(FieldForm& (*form)(ParameterForms&), const char* field, int axis) {
  // The step wraps by the list's own size, so the edit always picks a valid position, whatever the
  // block held. The rotate number in the table must equal that size, or the expected value is
  // wrong at the wrap.
  return [=](ParameterForms& f) {
    FieldValue& v = form(f).value(field, axis);
    const auto count = static_cast<int>(form(f).fields()[static_cast<std::size_t>(form(f).Find(field))].choices.size());
    v.choice = (v.choice + 1) % count;
  };
}
// Plain functions, so that the tables can name a page by function pointer and each test can apply
// it to its own forms.
FieldForm& Axes(ParameterForms& f) { return f.axes.form(); }
FieldForm& Limits(ParameterForms& f) { return f.limits.form(); }
FieldForm& Other(ParameterForms& f) { return f.other.form(); }
FieldForm& Passwords(ParameterForms& f) { return f.passwords.form(); }

// Per-axis arrays lie one after another from index 6, so an index is 6 + n * (arrays before it) +
// axis: Z's homing speed, one array in, is 6 + n + 2 = 12, 13, 14. After fifteen arrays come the
// scalars, where moveRefSpeed is 6 + 15n = 66, 81, 96. The servo alarm levels start at 34 + 15n
// and take n slots, so what follows them starts at 34 + 16n. A typed value must differ from what
// RichBlock puts there, or no change is seen.
const Edit kEdits[] = {
    {"maxSpeedX", Text(Axes, "maxSpeed", 0, "1234.5"), {6, 6, 6}, 1234.5f},
    {"maxSpeedU", Text(Axes, "maxSpeed", 3, "777"), {9, 9, 9}, 777.0f},
    {"homingSpeedZ", Text(Axes, "homingSpeed", 2, "12.75"), {12, 13, 14}, 12.75f},
    {"axisDecelTimeY", Text(Axes, "axisDecelTime", 1, "0.5"), {19, 22, 25}, 0.5f},
    {"backlashB", Text(Axes, "backlash", 5, "0.125"), {-1, -1, 35}, 0.125f},
    {"pulsesPerRevX", Text(Axes, "pulsesPerRev", 0, "20000"), {46, 56, 66}, 20000.0f},
    {"leadA", Text(Axes, "lead", 4, "5.5"), {-1, 65, 76}, 5.5f},
    {"teachSpeedHigh", Text(Axes, "teachSpeedHigh", 0, "55.5"), {70, 85, 100}, 55.5f},
    {"moveRefSpeed", Text(Axes, "moveRefSpeed", 0, "321"), {66, 81, 96}, 321.0f},
    {"wrapAccelTime", Text(Axes, "wrapAccelTime", 0, "0.75"), {69, 84, 99}, 0.75f},
    {"softLimitPlusY", Text(Limits, "softLimitPlus", 1, "123.45"), {27, 32, 37}, 123.45f},
    {"softLimitMinusU", Text(Limits, "softLimitMinus", 3, "-5"), {33, 39, 45}, -5.0f},
    {"softLimitSwitchZ", Next(Limits, "softLimitSwitch", 2), {36, 43, 50}, 0, 101, 2},
    {"homingLevelY", Next(Limits, "homingLevel", 1), {55, 67, 79}, 0, 101, 2},
    {"homingOrderB", Next(Limits, "homingOrder", 5), {-1, -1, 89}, 0, 101, 6},
    {"homingModeX", Next(Limits, "homingMode", 0), {62, 76, 90}, 0, 101, 7},
    {"workpieceZeroX", [](ParameterForms& f) { f.workpieceZero.zero(0) = "12.5"; }, {42, 51, 60}, 12.5f},
    {"workpieceZeroU", [](ParameterForms& f) { f.workpieceZero.zero(3) = "359.5"; }, {45, 54, 63}, 359.5f},
    {"workpieceZeroB", [](ParameterForms& f) { f.workpieceZero.zero(5) = "8"; }, {-1, -1, 65}, 8.0f},
    {"wireBreakPort", Text(Other, "wireBreakPort", 0, "12"), {73, 88, 103}, 12.0f},
    {"wireBreakLevel", Next(Other, "wireBreakLevel", 0), {74, 89, 104}, 0, 101, 2},
    {"wireBreakLampPort", Text(Other, "wireBreakLampPort", 0, "-1"), {75, 90, 105}, -1.0f},
    {"tapeDoorLevel", Next(Other, "tapeDoorLevel", 0), {77, 92, 107}, 0, 101, 2},
    {"headCount", Text(Other, "headCount", 0, "999"), {80, 95, 110}, 999.0f},
    {"handwheelMode", Next(Other, "handwheelMode", 0), {82, 97, 112}, 0, 101, 2},
    {"serialServoAlarmPort", Text(Other, "serialServoAlarmPort", 0, "50"), {84, 99, 114}, 50.0f},
    {"notInPlaceTime", Text(Other, "notInPlaceTime", 0, "2.5"), {88, 103, 118}, 2.5f},
    // Decimals with an exponent, as the C scanning reads them.
    {"maxSpeedXExponent", Text(Axes, "maxSpeed", 0, "1.5e3"), {6, 6, 6}, 1500.0f},
    {"softLimitPlusYExponent", Text(Limits, "softLimitPlus", 1, "-25E-1mm"), {27, 32, 37}, -2.5f},
    {"workpieceZeroXExponent", [](ParameterForms& f) { f.workpieceZero.zero(0) = "1.25e2"; }, {42, 51, 60}, 125.0f},
    {"serialLevelX", [](ParameterForms& f) { f.other.setSerialLevel(1 - f.other.serialLevel()); }, {94, 109, 124}, 0,
     101, 2},
    // With the switch off the X parallel list is not the one stored.
    {"parallelLevelXWhileOff", [](ParameterForms& f) { f.other.setParallelLevel(0, 1 - f.other.parallelLevel(0)); },
     {-1, -1, -1}, 0.0f},
    {"parallelLevelY", [](ParameterForms& f) { f.other.setParallelLevel(1, 1 - f.other.parallelLevel(1)); },
     {95, 110, 125}, 0, 101, 2},
    {"lowAirPort", Text(Other, "lowAirPort", 0, "3"), {98, 114, 130}, 3.0f, 102},
    {"lowAirLevel", Next(Other, "lowAirLevel", 0), {99, 115, 131}, 0, 102, 2},
    {"inProcessResetMode", Next(Other, "inProcessResetMode", 0), {100, 116, 132}, 0, 103, 3},
    {"inProcessResetValue", Text(Other, "inProcessResetValue", 0, "500"), {101, 117, 133}, 500.0f, 103},
    {"chamferRadius", Text(Other, "chamferRadius", 0, "1000"), {102, 118, 134}, 1000.0f},
    {"smallCircleRadius", Text(Other, "smallCircleRadius", 0, "20"), {103, 119, 135}, 20.0f},
    {"resetInput33", [](ParameterForms& f) { f.resetInputs.setTicked(33, true); }, {91, 106, 121}, 259.0f},
    {"resetInput40Cleared", [](ParameterForms& f) { f.resetInputs.setTicked(40, false); }, {91, 106, 121}, 1.0f},
    {"resetInput48", [](ParameterForms& f) { f.resetInputs.setTicked(48, true); }, {92, 107, 122}, 32769.0f},
    {"programmerPassword", Text(Passwords, "programmerPassword", 0, "4321"), {5, 5, 5}, 4321.0f},
    {"parameterPassword", Text(Passwords, "parameterPassword", 0, "99999999"), {4, 4, 4}, 1.0e8f},
    {"passwordSettingsPassword", Text(Passwords, "passwordSettingsPassword", 0, "0"), {3, 3, 3}, 0.0f},
};

// The parameters are the axis count, the layout version and the edit, so each edit also runs where
// its field is absent.
class EditTest : public ::testing::TestWithParam<std::tuple<int, int, Edit>> {};

// Applies one edit between a load and a store of all pages together, so a page that writes into
// another page's slots is caught as well.
TEST_P(EditTest, TheEditLandsAtItsIndexAndNothingElseChanges) {
  const auto& [n, version, edit] = GetParam();
  ParameterBlock block = RichBlock(n, version);
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  // Taken after the load, so that a correction made by loading is not mistaken for an effect of
  // the edit.
  const ParameterBlock loaded = block;
  edit.apply(forms);
  std::vector<std::string> messages;
  forms.StoreToBlock(block, n, messages);
  EXPECT_TRUE(messages.empty()) << Joined(messages);

  // Axis counts 4, 5 and 6 map to array positions 0, 1 and 2.
  const int index = edit.index[static_cast<std::size_t>(n - 4)];
  const std::vector<int> changed = Differences(block, loaded);
  // An edit of an absent field must do nothing and, by the check above, raise no message either.
  if (index < 0 || version < edit.fromVersion) {
    EXPECT_EQ(changed, std::vector<int>{});
    return;
  }
  // The whole list is compared, so a second changed slot fails the test just as a wrong index
  // does. A fatal check keeps the value below from being judged for the wrong slot.
  ASSERT_EQ(changed, std::vector<int>{index});
  // A moved list is expected one past its loaded position, with the wrap: homingModeX with four
  // axes holds 62 % 7 = 6, and the next of seven items is 0.
  const float expected = edit.rotate > 0 ? std::fmod(loaded[index] + 1.0f, static_cast<float>(edit.rotate)) : edit.value;
  EXPECT_EQ(block[index], expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, EditTest,
                         ::testing::Combine(::testing::Values(4, 5, 6), ::testing::ValuesIn(kVersions),
                                            ::testing::ValuesIn(kEdits)),
                         [](const auto& info) {
                           // Gives names such as maxSpeedX_n4_v101.
                           return std::string(std::get<2>(info.param).name) + "_n" +
                                  std::to_string(std::get<0>(info.param)) + "_v" +
                                  std::to_string(std::get<1>(info.param));
                         });

// ---- Corrections on load.

struct Correction {
  const char* name;
  FieldForm& (*form)(ParameterForms&);
  const char* field;
  int axis;
  // Put into the block before the load, in place of RichBlock's valid position.
  float stored;
  int shown;          // list position after the load
  float afterLoad;    // the block value after the load
  // In older layouts the slot is no field of the page, so even an odd value there must stay.
  int fromVersion = 101;
};

// Two rules show here. homingOrder truncates: 5.9 is position 5 and the block keeps 5.9, while 6
// lies past the end and becomes 0. The on-off lists and inProcessResetMode want the exact number:
// 0.5 and 2.5 are rewritten to 0, not cut to 0 or 2. homingMode falls back to position 4 instead
// of the first item, both on the page and in the block.
const Correction kCorrections[] = {
    {"homingModeSevenIsTheDefault", Limits, "homingMode", 0, 7.0f, 4, 4.0f},
    {"homingModeMinusOneIsTheDefault", Limits, "homingMode", 2, -1.0f, 4, 4.0f},
    {"homingOrderTruncatesKeepingTheBlock", Limits, "homingOrder", 1, 5.9f, 5, 5.9f},
    {"homingOrderSixIsTheFirst", Limits, "homingOrder", 1, 6.0f, 0, 0.0f},
    {"softLimitSwitchTwoIsOn", Limits, "softLimitSwitch", 3, 2.0f, 0, 0.0f},
    {"homingLevelNaNIsLow", Limits, "homingLevel", 0, std::numeric_limits<float>::quiet_NaN(), 0, 0.0f},
    {"handwheelHalfIsNone", Other, "handwheelMode", 0, 0.5f, 0, 0.0f},
    {"pauseModeOneStays", Other, "pauseMode", 0, 1.0f, 1, 1.0f},
    {"statusLampTwoIsOff", Other, "statusLamp", 0, 2.0f, 0, 0.0f},
    {"parallelSwitchThreeIsOff", Other, "parallelServoAlarm", 0, 3.0f, 0, 0.0f},
    {"tapeDoorLevelMinusOneIsHigh", Other, "tapeDoorLevel", 0, -1.0f, 0, 0.0f},
    {"inProcessModeTwoAndAHalfIsNone", Other, "inProcessResetMode", 0, 2.5f, 0, 0.0f, 103},
    {"inProcessModeTwoStays", Other, "inProcessResetMode", 0, 2.0f, 2, 2.0f, 103},
    {"lowAirLevelSevenIsHigh", Other, "lowAirLevel", 0, 7.0f, 0, 0.0f, 102},
};

// The parameters are the axis count and the correction; the test body walks through the versions
// itself.
class CorrectionTest : public ::testing::TestWithParam<std::tuple<int, Correction>> {};

TEST_P(CorrectionTest, AListValueOutsideItsRuleIsCorrectedInTheBlock) {
  const auto& [n, c] = GetParam();
  ParameterForms forms;
  const FieldForm& form = c.form(forms);
  // The field table can be read before any load; its slot gives the index, so this table needs no
  // index per axis count.
  const FieldInfo& info = form.fields()[static_cast<std::size_t>(form.Find(c.field))];
  for (int version : kVersions) {
    SCOPED_TRACE(version);
    ParameterBlock block = RichBlock(n, version);
    const int index = info.slot.Index(n, c.axis);
    block[index] = c.stored;
    // Copied after the odd value is planted, so only what loading does to it can differ.
    ParameterBlock expected = block;
    forms.LoadFromBlock(block, n);
    if (version < c.fromVersion) {
      // The field does not exist in this layout: the block keeps what it holds.
      EXPECT_EQ(Differences(block, expected), std::vector<int>{});
      continue;
    }
    EXPECT_EQ(c.form(forms).value(c.field, c.axis).choice, c.shown);
    // Replacing the planted value here also matters for the NaN row: a NaN left in the expected
    // block would differ from itself.
    expected[index] = c.afterLoad;
    EXPECT_EQ(Differences(block, expected), std::vector<int>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, CorrectionTest,
                         ::testing::Combine(::testing::Values(4, 5, 6), ::testing::ValuesIn(kCorrections)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_n" +
                                  std::to_string(std::get<0>(info.param));
                         });

// The list positions run opposite to the stored levels: a stored 1 is position 0 and a stored 0 is
// position 1.
TEST(OtherSettingsTest, ServoAlarmLevelsLoadInvertedAndOddValuesBecomeLow) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  block.servoAlarmLevel(n, 0) = 1.0f;
  // Neither 0 nor 1, so loading rewrites it to 0 in the block and shows position 1.
  block.servoAlarmLevel(n, 1) = 0.5f;
  block.servoAlarmLevel(n, 2) = 0.0f;
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  EXPECT_EQ(forms.other.parallelLevel(0), 0);  // "高電平有效"
  EXPECT_EQ(forms.other.serialLevel(), 0);     // the serial row shows X
  EXPECT_EQ(forms.other.parallelLevel(1), 1);  // "低電平有效"
  EXPECT_EQ(block.servoAlarmLevel(n, 1), 0.0f);
  EXPECT_EQ(forms.other.parallelLevel(2), 1);
}

// X can be edited in two rows, the serial one and its parallel one. Only the row that matches the
// switch may decide what is stored.
TEST(OtherSettingsTest, TheXLevelComesFromTheRowOfTheStoredSwitch) {
  const int n = 5;
  ParameterBlock block = RichBlock(n, 104);
  block.servoAlarmLevel(n, 0) = 0.0f;
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  std::vector<std::string> messages;

  // Switch off, serial level "高電平有效": X stores 1.
  forms.other.setSerialLevel(0);
  // Set against the serial list on purpose: position 1 would store 0, so the 1 found below can
  // only come from the serial row.
  forms.other.setParallelLevel(0, 1);
  forms.other.StoreToBlock(block, n, messages);
  EXPECT_EQ(block.servoAlarmLevel(n, 0), 1.0f);

  // Switch on, X parallel "低電平有效": X stores 0, whatever the serial list says.
  forms.other.form().value("parallelServoAlarm").choice = 1;
  // Now the serial list would give 1, so the 0 found below must come from the parallel row.
  forms.other.setSerialLevel(0);
  forms.other.setParallelLevel(0, 1);
  forms.other.StoreToBlock(block, n, messages);
  // The switch and X's level are stored by the same call, and the new switch already decides which
  // row counts.
  EXPECT_EQ(block.scalar(n, Scalar::parallelServoAlarm), 1.0f);
  EXPECT_EQ(block.servoAlarmLevel(n, 0), 0.0f);
  EXPECT_TRUE(messages.empty()) << Joined(messages);
}

// With the switch on, the parallel rows replace the serial row, but only for axes the machine has.
TEST(OtherSettingsTest, FourAxesWithTheSwitchOnShowAndStoreOnlyXToU) {
  const int n = 4;
  ParameterBlock block = RichBlock(n, 104);
  block.scalar(n, Scalar::parallelServoAlarm) = 1.0f;
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  EXPECT_TRUE(forms.other.parallelOn());
  EXPECT_FALSE(forms.other.serialRowShown());
  for (int a = 0; a < 4; ++a) EXPECT_TRUE(forms.other.parallelRowShown(a)) << a;
  EXPECT_FALSE(forms.other.parallelRowShown(4));
  EXPECT_FALSE(forms.other.parallelRowShown(5));

  const ParameterBlock loaded = block;
  // Flips the rows of A and B too, although they are hidden, to prove that the store leaves them
  // out. Each flip swaps positions 0 and 1, so every level that is stored must change.
  for (int a = 0; a < 6; ++a) forms.other.setParallelLevel(a, 1 - forms.other.parallelLevel(a));
  std::vector<std::string> messages;
  forms.other.StoreToBlock(block, n, messages);
  // The levels start at 34 + 15 * 4 = 94. Indices 98 and 99 already belong to lowAirPort and
  // lowAirLevel with four axes, so a write for A or B would overwrite those fields.
  EXPECT_EQ(Differences(block, loaded), (std::vector<int>{94, 95, 96, 97}));
}

// One set of forms is loaded again and again, so rows left over from an earlier load would show up
// here.
TEST(OtherSettingsTest, RowsFollowTheLayoutVersionTheModeAndTheSwitch) {
  const int n = 6;
  ParameterForms forms;
  ParameterBlock v101 = RichBlock(n, 101);
  forms.LoadFromBlock(v101, n);
  EXPECT_FALSE(forms.other.lowAirShown());
  EXPECT_FALSE(forms.other.inProcessResetShown());
  EXPECT_FALSE(forms.other.inProcessValueShown());
  EXPECT_TRUE(forms.other.serialRowShown());
  EXPECT_FALSE(forms.other.parallelRowShown(0));

  ParameterBlock v103 = RichBlock(n, 103);
  // Mode 0 needs no value, so the value row stays hidden although the layout has the field.
  v103.tail(n, Tail::inProcessResetMode) = 0.0f;
  forms.LoadFromBlock(v103, n);
  EXPECT_TRUE(forms.other.lowAirShown());
  EXPECT_TRUE(forms.other.inProcessResetShown());
  EXPECT_FALSE(forms.other.inProcessValueShown());
  forms.other.form().value("inProcessResetMode").choice = 2;  // "定期"
  // The row follows the position chosen on the page at once, without a store or a new load.
  EXPECT_TRUE(forms.other.inProcessValueShown());

  // A switch flipped and not saved: loading again shows the stored switch's rows.
  forms.other.form().value("parallelServoAlarm").choice = 1;
  // The flip has reached only the page; the block still holds 0 for the switch, which the next
  // load brings back.
  EXPECT_FALSE(forms.other.serialRowShown());
  forms.LoadFromBlock(v103, n);
  EXPECT_TRUE(forms.other.serialRowShown());
  EXPECT_FALSE(forms.other.parallelRowShown(0));
}

// ---- Refusals.

struct Refusal {
  const char* name;
  FieldForm& (*form)(ParameterForms&);
  const char* field;
  int axis;
  const char* text;
  const char* message;  // empty: accepted
};

// A text that is no whole number and a number out of range get different messages. Where the range
// starts at 0, a minus sign makes the text no whole number (-1 for headCount), while a port reads
// -2 and names its range. Spaces around a number are accepted. Thirty digits still count as a
// number out of range. In a per-axis field the axis name comes before the label.
const Refusal kRefusals[] = {
    {"headCountAboveRange", Other, "headCount", 0, "1001", "頭  數：請輸入一個介於 0 和 1000 之間的整數。"},
    {"headCountTop", Other, "headCount", 0, "1000", ""},
    {"headCountNegative", Other, "headCount", 0, "-1", "頭  數：請輸入一個整數。"},
    {"headCountEmpty", Other, "headCount", 0, "", "頭  數：請輸入一個整數。"},
    {"portAboveRange", Other, "wireBreakPort", 0, "100", "斷線檢測(端口/有效電平）：請輸入一個介於 -1 和 99 之間的整數。"},
    {"portBelowRange", Other, "tapeDoorPort", 0, "-2", "包膠門檢測(端口/有效電平)：請輸入一個介於 -1 和 99 之間的整數。"},
    {"portMinusOne", Other, "reserveKeyPort", 0, " -1 ", ""},
    {"portNotANumber", Other, "serialServoAlarmPort", 0, "x1", "串行伺服報警檢測(端口)：請輸入一個整數。"},
    {"lampPortFraction", Other, "wireBreakLampPort", 0, "1.5", "斷線檢測報警燈(端口)：請輸入一個整數。"},
    {"chamferRadiusZero", Other, "chamferRadius", 0, "0", "倒角半径：請輸入一個介於 1 和 1000 之間的整數。"},
    {"smallCircleRadiusLarge", Other, "smallCircleRadius", 0, "1001", "小圆限速半径：請輸入一個介於 1 和 1000 之間的整數。"},
    {"inProcessValueLarge", Other, "inProcessResetValue", 0, "1000000",
     "加工中复位方式：請輸入一個介於 0 和 999999 之間的整數。"},
    {"inProcessValueHuge", Other, "inProcessResetValue", 0, "123456789012345678901234567890",
     "加工中复位方式：請輸入一個介於 0 和 999999 之間的整數。"},
    {"pulsesNotANumber", Axes, "pulsesPerRev", 2, "abc", "Z.上下軸 电机每转脉冲数(p/r)：請輸入一個整數。"},
    {"pulsesFraction", Axes, "pulsesPerRev", 0, "2500.5", "X.左右軸 电机每转脉冲数(p/r)：請輸入一個整數。"},
    {"pulsesAboveUnsigned", Axes, "pulsesPerRev", 1, "4294967296",
     "Y.前後軸 电机每转脉冲数(p/r)：請輸入一個介於 0 和 4294967295 之間的整數。"},
    {"passwordSettingsTooLong", Passwords, "passwordSettingsPassword", 0, "100000000",
     "密碼設置密碼：請輸入一個介於 0 和 99999999 之間的整數。"},
    {"parameterPasswordNotANumber", Passwords, "parameterPassword", 0, "12a", "參數設置密碼：請輸入一個整數。"},
    {"programmerPasswordTop", Passwords, "programmerPassword", 0, "99999999", ""},
    // A decimal beyond the float range has no float to become.
    {"maxSpeedBeyondFloat", Axes, "maxSpeed", 0, "1e39", "X.左右軸 最高速度(轉/分)：數值超出範圍。"},
    {"softLimitMinusBeyondFloat", Limits, "softLimitMinus", 3, "-4e38", "U.主軸 軟件負限位(mm)：數值超出範圍。"},
    {"notInPlaceTimeBeyondFloat", Other, "notInPlaceTime", 0, "9999999999e30", "不到位檢測時間：數值超出範圍。"},
    {"maxSpeedLargestFloat", Axes, "maxSpeed", 1, "3.4028234e38", ""},
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

// Six axes and version 104 are used so that every field of the table exists.
TEST_P(RefusalTest, ARefusedEntryNamesTheRangeAndLeavesTheBlock) {
  const Refusal& r = GetParam();
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  const ParameterBlock loaded = block;
  r.form(forms).value(r.field, r.axis).text = r.text;
  std::vector<std::string> messages;
  forms.StoreToBlock(block, n, messages);
  // An accepted entry is checked for silence only; where its value lands is the matter of
  // EditTest.
  if (std::string(r.message).empty()) {
    EXPECT_TRUE(messages.empty()) << Joined(messages);
    return;
  }
  // Exactly one message is expected, so the other, valid entries of all pages must stay silent in
  // the same store.
  EXPECT_EQ(messages, std::vector<std::string>{r.message});
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{}) << "a refused entry changed the block";
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusalTest, ::testing::ValuesIn(kRefusals),
                         testing::CaseName{});

TEST(AxisParametersTest, FormatsOfTheGrid) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  block.axis(n, AxisArray::pulsesPerRev, 0) = 10000.0f;
  // Whole numbers are cut, not rounded: 2500.7 shows 2500, not 2501.
  block.axis(n, AxisArray::pulsesPerRev, 1) = 2500.7f;
  block.axis(n, AxisArray::backlash, 2) = 0.05f;
  block.axis(n, AxisArray::maxSpeed, 3) = 1500.0f;
  block.scalar(n, Scalar::teachSpeedLow) = 5.0f;
  AxisParametersForm page;
  page.LoadFromBlock(block, n);
  EXPECT_EQ(page.form().value("pulsesPerRev", 0).text, "10000");
  EXPECT_EQ(page.form().value("pulsesPerRev", 1).text, "2500");
  EXPECT_EQ(page.form().value("backlash", 2).text, "0.050");
  EXPECT_EQ(page.form().value("maxSpeed", 3).text, "1500.00");
  EXPECT_EQ(page.form().value("teachSpeedLow").text, "5.000");
  // The block keeps the fraction until the entry is stored.
  EXPECT_EQ(block.axis(n, AxisArray::pulsesPerRev, 1), 2500.7f);
}

// A text that does not begin with a number leaves the stored value alone, unlike a whole-number
// field, which refuses it with a message. Leading spaces are skipped and anything after the number
// is ignored, so "  7.5mm" stores 7.5.
TEST(AxisParametersTest, AClearedOrWordyEntryKeepsTheBlockValue) {
  const int n = 5;
  ParameterBlock block = RichBlock(n, 104);
  AxisParametersForm page;
  page.LoadFromBlock(block, n);
  const ParameterBlock loaded = block;
  page.form().value("maxSpeed", 0).text = "";
  page.form().value("homingSpeed", 1).text = "fast";
  page.form().value("lead", 2).text = "  7.5mm";
  std::vector<std::string> messages;
  page.StoreToBlock(block, n, messages);
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{AxisArrayIndex(n, AxisArray::lead, 2)});
  EXPECT_EQ(block.axis(n, AxisArray::lead, 2), 7.5f);
}

// With four axes, maxSpeed of axis 4 would fall on index 6 + 4 = 10, the homing speed of X.
// Filling or storing the A row would therefore read or overwrite another field.
TEST(AxisParametersTest, FourAxesNeitherFillNorStoreTheARow) {
  const int n = 4;
  ParameterBlock block = RichBlock(n, 104);
  AxisParametersForm page;
  // Typed before the load, so that a load that fills or clears the absent row would be seen.
  page.form().value("maxSpeed", 4).text = "untouched";
  page.LoadFromBlock(block, n);
  EXPECT_EQ(page.form().value("maxSpeed", 4).text, "untouched");
  const ParameterBlock loaded = block;
  page.form().value("maxSpeed", 4).text = "1";
  std::vector<std::string> messages;
  page.StoreToBlock(block, n, messages);
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{});
}

// ---- Workpiece zero and reset inputs.

TEST(WorkpieceZeroTest, TheURangeCheck) {
  EXPECT_TRUE(UWorkpieceZeroInRange("0"));
  EXPECT_TRUE(UWorkpieceZeroInRange("359.99"));
  // Texts without a number pass the check; only a number outside the range fails it.
  EXPECT_TRUE(UWorkpieceZeroInRange(""));
  EXPECT_TRUE(UWorkpieceZeroInRange("abc"));
  EXPECT_TRUE(UWorkpieceZeroInRange("36"));
  // The range runs from 0 up to but not including 360. The number is judged and not its leading
  // digits, since 36 passes and 3600 does not.
  EXPECT_FALSE(UWorkpieceZeroInRange("360"));
  EXPECT_FALSE(UWorkpieceZeroInRange("3600"));
  EXPECT_FALSE(UWorkpieceZeroInRange("-0.01"));
}

TEST(WorkpieceZeroTest, AnEntryBeyondTheFloatRangeIsRefusedOnSaveAndStopsPositioning) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  WorkpieceZeroForm page;
  page.LoadFromBlock(block, n);
  const ParameterBlock loaded = block;
  // RichBlock gives U the value 63.25, inside its range, so positioning starts out allowed.
  EXPECT_EQ(page.CheckPositioning(), std::nullopt);
  page.zero(1) = "-1e39";
  // A good entry beside the refused one: it is stored all the same, since each axis is judged by
  // itself.
  page.zero(2) = "-321.25";
  std::vector<std::string> messages;
  page.StoreToBlock(block, n, messages);
  EXPECT_EQ(messages, std::vector<std::string>{"Y(mm)：數值超出範圍。"});
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{AxisArrayIndex(n, AxisArray::workpieceZero, 2)});
  // The refused text is still on the page after the save, so positioning stays blocked with the
  // same message.
  EXPECT_EQ(page.CheckPositioning(), std::optional<std::string>("Y(mm)：數值超出範圍。"));
}

TEST(WorkpieceZeroTest, TakingTheCoordinatesCopiesTheirTexts) {
  WorkpieceZeroForm page;
  const float coordinates[6] = {1.234f, -2.0f, 3.0f, 12.34f, 5.0f, 6.0f};
  // Only four axes are given, so the last two coordinates stay empty. The fourth, U, is shown with
  // one decimal and the others with two.
  page.SetCoordinates(coordinates, 4);
  EXPECT_EQ(page.coordinate(0), "1.23");
  EXPECT_EQ(page.coordinate(3), "12.3");
  EXPECT_EQ(page.coordinate(4), "");
  // Copies the shown text, not the float behind it: the zero of X becomes 1.23, not 1.234.
  page.TakeCoordinates();
  EXPECT_EQ(page.zero(3), "12.3");
  EXPECT_EQ(page.zero(1), "-2.00");
}

TEST(WorkpieceZeroTest, AbsentAxesHoldNoNumber) {
  ParameterBlock block = RichBlock(4, 104);
  WorkpieceZeroForm page;
  // The load has to empty the entries of absent axes, here A and B, and not merely skip them.
  page.zero(4) = "left over";
  page.LoadFromBlock(block, 4);
  EXPECT_EQ(page.zero(0), "42.25");
  EXPECT_EQ(page.zero(4), "");
  EXPECT_EQ(page.zero(5), "");
}

TEST(ResetInputsTest, MasksOfTheTickedInputs) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  block.resetInputMask(n, 0) = 5.0f;  // inputs below 32 are not offered: cleared on store
  ResetInputsForm page;
  page.LoadFromBlock(block, n);
  // Clears the boxes RichBlock ticks (32, 40 and 63), so the masks below come from the two ticks
  // that follow alone.
  for (int input = 32; input <= 63; ++input) page.setTicked(input, false);
  page.setTicked(32, true);
  page.setTicked(63, true);
  page.StoreToBlock(block, n);
  // Plain indices are used instead of the accessor, so the test also pins where the four masks lie
  // with six axes.
  EXPECT_EQ(block[119], 0.0f);
  EXPECT_EQ(block[120], 0.0f);
  EXPECT_EQ(block[121], 1.0f);
  // Input 63 is bit 63 - 48 = 15 of the last mask, and 2^15 = 32768.
  EXPECT_EQ(block[122], 32768.0f);
}

TEST(ResetInputsTest, AFractionalMaskTruncates) {
  const int n = 5;
  ParameterBlock block = RichBlock(n, 104);
  // 3.9 is cut to 3, bits 0 and 1, which are inputs 32 and 33. Rounded to 4 it would tick input 34
  // alone.
  block.resetInputMask(n, 2) = 3.9f;
  block.resetInputMask(n, 3) = 0.0f;
  ResetInputsForm page;
  page.LoadFromBlock(block, n);
  EXPECT_TRUE(page.ticked(32));
  EXPECT_TRUE(page.ticked(33));
  for (int input = 34; input <= 63; ++input) EXPECT_FALSE(page.ticked(input)) << input;
}

TEST(ResetInputsTest, AMaskBeyondTheIntRangeTicksTheBitsOfItsWholeNumber) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  // 512 is bit 9, hence input 32 + 9 = 41. The number does not fit a 32-bit integer, and
  // converting an out-of-range float to int is undefined in C++, so the mask needs a wider way to
  // its bits. The float holds it exactly, as neighbours there lie 512 apart.
  block.resetInputMask(n, 2) = 4294967808.0f;  // 2^32 + 512: input 41
  ResetInputsForm page;
  page.LoadFromBlock(block, n);
  // Stops at 47 because the next mask still holds RichBlock's tick for input 63.
  for (int input = 32; input <= 47; ++input) EXPECT_EQ(page.ticked(input), input == 41) << input;
}

TEST(PasswordSettingsTest, PasswordsLoadTruncatedAndSaveUnchanged) {
  ParameterBlock block = RichBlock(6, 104);
  block.header(Header::programmerPassword) = 1234.9f;
  // This is 2^24, the last point up to which a float holds every whole number, so it must come
  // back exactly.
  block.header(Header::parameterPassword) = 16777216.0f;
  PasswordSettingsForm page;
  page.LoadFromBlock(block, 6);
  EXPECT_EQ(page.form().value("programmerPassword").text, "1234");
  EXPECT_EQ(page.form().value("parameterPassword").text, "16777216");
  std::vector<std::string> messages;
  page.StoreToBlock(block, 6, messages);
  // Nothing marked the entry as unchanged, so the shown text is what gets stored and the fraction
  // is lost.
  EXPECT_EQ(block.header(Header::programmerPassword), 1234.0f);
  EXPECT_EQ(block.header(Header::parameterPassword), 16777216.0f);
}

// ---- Values nobody changed.

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A stored float that the field's display rounds: left as loaded, the entry
// gives the float back; read from its text, the float would change.
struct Untouched {
  const char* name;
  FieldForm& (*form)(ParameterForms&);
  const char* field;
  int axis;
  // Chosen so that the shown text reads back to a different float; the test checks that this
  // holds.
  float stored;
  const char* shown;
};

// Some rows look harmless but are not. 40000.125 lies midway between two decimals and shows as
// 40000.12. -0.0 shows as 0 and would come back with the other sign, which only a comparison of
// bits can tell.
const Untouched kUntouched[] = {
    {"maxSpeedWithFiveDecimals", Axes, "maxSpeed", 1, 1.23456f, "1.23"},
    {"backlashSmallNegative", Axes, "backlash", 2, -0.0004f, "-0.000"},
    {"leadLarge", Axes, "lead", 0, 40000.125f, "40000.12"},
    {"teachSpeedLowManyDecimals", Axes, "teachSpeedLow", 0, 33.33333f, "33.333"},
    {"softLimitPlusTiny", Limits, "softLimitPlus", 3, 0.004f, "0.00"},
    {"notInPlaceTimeThirds", Other, "notInPlaceTime", 0, 2.0f / 3.0f, "0.67"},
    {"pulsesPerRevFraction", Axes, "pulsesPerRev", 0, 2500.7f, "2500"},
    {"headCountNegativeZero", Other, "headCount", 0, -0.0f, "0"},
    {"portJustBelowTheTop", Other, "wireBreakPort", 0, 99.75f, "99"},
    {"portMinusOneAndAHalfTruncatesToMinusOne", Other, "tapeDoorPort", 0, -1.5f, "-1"},
    {"radiusHalf", Other, "chamferRadius", 0, 1.5f, "1"},
    {"passwordFraction", Passwords, "programmerPassword", 0, 1234.9f, "1234"},
};

class UntouchedTest : public ::testing::TestWithParam<Untouched> {};

// Stores the same loaded block twice, first from the texts and then with the entry marked as
// unchanged, so the mark is the only thing that can make the difference.
TEST_P(UntouchedTest, AnEntryLeftAsLoadedStoresItsFloat) {
  const Untouched& u = GetParam();
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  ParameterForms forms;
  const FieldForm& table = u.form(forms);
  const int index = table.fields()[static_cast<std::size_t>(table.Find(u.field))].slot.Index(n, u.axis);
  block[index] = u.stored;
  forms.LoadFromBlock(block, n);
  // A reference into the forms, taken after the load, so that the mark set on it further down
  // reaches the form that is stored.
  FieldValue& value = u.form(forms).value(u.field, u.axis);
  ASSERT_EQ(value.text, u.shown);
  ASSERT_TRUE(value.loaded.has_value());
  // The load keeps the exact float next to its rounded text; that float is what the mark later
  // hands back.
  EXPECT_EQ(Bits(*value.loaded), Bits(u.stored));
  const ParameterBlock loaded = block;
  std::vector<std::string> messages;

  // Read from its text the value would not come back.
  forms.StoreToBlock(block, n, messages);
  EXPECT_TRUE(messages.empty()) << Joined(messages);
  // Guards the table: a value whose text reads back to the same float would pass the rest of the
  // test without proving anything.
  EXPECT_NE(Bits(block[index]), Bits(u.stored)) << "the display does not round this value";

  // Left as loaded, the float comes back, and nothing else moves.
  block = loaded;
  // The caller decides that an entry was not touched and says so by handing back the loaded float;
  // loading alone does not set this mark.
  value.unchanged = value.loaded;
  forms.StoreToBlock(block, n, messages);
  EXPECT_TRUE(messages.empty()) << Joined(messages);
  EXPECT_EQ(Bits(block[index]), Bits(u.stored));
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{});

  // A load forgets what the last one left unchanged.
  forms.LoadFromBlock(block, n);
  // A mark that outlived the load would store a float from the earlier block over the newly loaded
  // one.
  EXPECT_FALSE(u.form(forms).value(u.field, u.axis).unchanged.has_value());
}

INSTANTIATE_TEST_SUITE_P(Entries, UntouchedTest, ::testing::ValuesIn(kUntouched), testing::CaseName{});

// The mark saves a value from being rounded but does not excuse it from its range: 5000.5 lies far
// above 1000, so the user is told and the block keeps the old float.
TEST(UntouchedTest, AWholeNumberOutsideItsRangeIsToldEvenLeftAsLoaded) {
  const int n = 4;
  ParameterBlock block = RichBlock(n, 104);
  block.scalar(n, Scalar::headCount) = 5000.5f;
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  FieldValue& heads = forms.other.form().value("headCount");
  heads.unchanged = heads.loaded;
  const ParameterBlock loaded = block;
  std::vector<std::string> messages;
  forms.StoreToBlock(block, n, messages);
  EXPECT_EQ(messages, std::vector<std::string>{"頭  數：請輸入一個介於 0 和 1000 之間的整數。"});
  EXPECT_EQ(Bits(block.scalar(n, Scalar::headCount)), Bits(5000.5f));
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{});
}

// The top of a range that no float holds: typed, it is stored as the float
// above it; loaded again and saved untouched, it is not refused.
TEST(UntouchedTest, ATypedTopOfItsRangeIsKeptWhenSavedUntouched) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  forms.passwords.form().value("parameterPassword").text = "99999999";
  // Floats just below 2^32 lie 256 apart, so 4294967295 becomes 4294967296. In the same way
  // 99999999 becomes 100000000, where floats lie 8 apart.
  forms.axes.form().value("pulsesPerRev", 2).text = "4294967295";
  std::vector<std::string> messages;
  forms.StoreToBlock(block, n, messages);
  ASSERT_TRUE(messages.empty()) << Joined(messages);
  EXPECT_EQ(block.header(Header::parameterPassword), 1e8f);
  EXPECT_EQ(block.axis(n, AxisArray::pulsesPerRev, 2), 4294967296.0f);

  forms.LoadFromBlock(block, n);
  // The text now shows one more than the range allows, which is why an untouched entry has to be
  // judged by its loaded float and not by its text.
  EXPECT_EQ(forms.passwords.form().value("parameterPassword").text, "100000000");
  const ParameterBlock saved = block;
  for (FieldValue* v : {&forms.passwords.form().value("parameterPassword"), &forms.axes.form().value("pulsesPerRev", 2)})
    v->unchanged = v->loaded;
  forms.StoreToBlock(block, n, messages);
  EXPECT_TRUE(messages.empty()) << Joined(messages);
  EXPECT_EQ(Differences(block, saved), std::vector<int>{});
  // Typed as it shows, it is beyond the range.
  forms.passwords.form().value("parameterPassword").unchanged.reset();
  // With the mark gone, the text 100000000 is read as if typed and is refused against the top of
  // 99999999.
  forms.StoreToBlock(block, n, messages);
  EXPECT_EQ(messages, std::vector<std::string>{"參數設置密碼：請輸入一個介於 0 和 99999999 之間的整數。"});
}

TEST(UntouchedTest, AWholeNumberShowsEveryDigit) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  // Far beyond what a 64-bit integer holds, so the digits must be written from the float itself.
  // The nearest float to 1e20 is the number expected below.
  block.axis(n, AxisArray::pulsesPerRev, 1) = 1e20f;
  AxisParametersForm page;
  page.LoadFromBlock(block, n);
  EXPECT_EQ(page.form().value("pulsesPerRev", 1).text, "100000002004087734272");
}

// A list needs no mark from the caller. The store compares its position with the one the loaded
// float gave, and writes that float back when they agree.
TEST(UntouchedTest, AListAtThePositionOfItsLoadedFloatKeepsIt) {
  const int n = 5;
  ParameterBlock block = RichBlock(n, 104);
  block.axis(n, AxisArray::homingOrder, 1) = 5.9f;
  // These zeros equal 0.0, so only the bit patterns can show that the store kept the minus sign.
  block.axis(n, AxisArray::softLimitSwitch, 2) = -0.0f;
  block.scalar(n, Scalar::pauseMode) = -0.0f;
  block.servoAlarmLevel(n, 3) = -0.0f;
  ParameterForms forms;
  forms.LoadFromBlock(block, n);
  // A zero of either sign is a position: nothing to correct.
  EXPECT_EQ(Bits(block.servoAlarmLevel(n, 3)), Bits(-0.0f));
  // A zero of either sign is level 0, which is position 1 in the inverted list.
  EXPECT_EQ(forms.other.parallelLevel(3), 1);
  const ParameterBlock loaded = block;
  std::vector<std::string> messages;
  forms.StoreToBlock(block, n, messages);
  EXPECT_EQ(Bits(block.axis(n, AxisArray::homingOrder, 1)), Bits(5.9f));
  EXPECT_EQ(Bits(block.axis(n, AxisArray::softLimitSwitch, 2)), Bits(-0.0f));
  EXPECT_EQ(Bits(block.scalar(n, Scalar::pauseMode)), Bits(-0.0f));
  EXPECT_EQ(Bits(block.servoAlarmLevel(n, 3)), Bits(-0.0f));

  // Moved, a list stores its position; moved back, the loaded float again.
  forms.limits.form().value("homingOrder", 1).choice = 3;
  forms.other.setParallelLevel(3, 0);
  forms.StoreToBlock(block, n, messages);
  EXPECT_EQ(block.axis(n, AxisArray::homingOrder, 1), 3.0f);
  // Position 0 of the inverted list is stored as 1.
  EXPECT_EQ(block.servoAlarmLevel(n, 3), 1.0f);
  forms.limits.form().value("homingOrder", 1).choice = 5;
  forms.other.setParallelLevel(3, 1);
  forms.StoreToBlock(block, n, messages);
  // The block held 3 by now, so the 5.9 can only come from what the form kept since the load. A
  // store does not replace that memory.
  EXPECT_EQ(Bits(block.axis(n, AxisArray::homingOrder, 1)), Bits(5.9f));
  EXPECT_EQ(Bits(block.servoAlarmLevel(n, 3)), Bits(-0.0f));
  EXPECT_TRUE(messages.empty()) << Joined(messages);
  // This comparison treats both zeros as equal, so it stands beside the bit checks above and does
  // not replace them.
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{});
}

TEST(UntouchedTest, AResetMaskWithItsBoxesAsLoadedKeepsItsFloat) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  block.resetInputMask(n, 0) = -0.0f;
  block.resetInputMask(n, 2) = 3.9f;      // inputs 32, 33
  // 65537 is 65536 + 1. Bit 0 ticks input 48; bit 16 has no box, so a mask rebuilt from the boxes
  // would lose it.
  block.resetInputMask(n, 3) = 65537.0f;  // input 48, and a bit above the sixteen
  ResetInputsForm page;
  page.LoadFromBlock(block, n);
  // With every box as loaded, no mask is rebuilt: the sign of the zero, the fraction and the extra
  // bit survive.
  page.StoreToBlock(block, n);
  EXPECT_EQ(Bits(block.resetInputMask(n, 0)), Bits(-0.0f));
  EXPECT_EQ(Bits(block.resetInputMask(n, 2)), Bits(3.9f));
  EXPECT_EQ(Bits(block.resetInputMask(n, 3)), Bits(65537.0f));

  // A box of the first mask ticked: that mask is built from its boxes, the
  // other stays as loaded.
  page.setTicked(34, true);
  page.StoreToBlock(block, n);
  // Inputs 32, 33 and 34 give 1 + 2 + 4 = 7; the fraction of 3.9 goes, as the mask is now built
  // from its boxes.
  EXPECT_EQ(block.resetInputMask(n, 2), 7.0f);
  EXPECT_EQ(Bits(block.resetInputMask(n, 3)), Bits(65537.0f));
}

// The same loaded float has to serve the range check, the positioning targets and the store. If
// one of them read the text instead, the page could refuse a valid angle or send a rounded one.
TEST(UntouchedTest, WorkpieceZeroEntriesLeftAsLoadedAreStoredCheckedAndSentAsLoaded) {
  const int n = 6;
  ParameterBlock block = RichBlock(n, 104);
  block.axis(n, AxisArray::workpieceZero, 0) = 12.3456789f;
  block.axis(n, AxisArray::workpieceZero, 3) = 359.999f;  // shows 360.00
  WorkpieceZeroForm page;
  page.LoadFromBlock(block, n);
  ASSERT_EQ(page.zero(3), "360.00");
  // The text 360.00 is outside the range, although the stored 359.999 is inside it.
  EXPECT_FALSE(UWorkpieceZeroInRange(page.value(3)));  // read from its text
  // From here on value() gives the loaded floats instead of reading the texts.
  for (int a = 0; a < n; ++a) page.setUnchanged(a, page.loaded(a));
  EXPECT_TRUE(UWorkpieceZeroInRange(page.value(3)));
  EXPECT_EQ(Bits(PositioningTargets(page)[0]), Bits(12.3456789f));
  EXPECT_EQ(Bits(PositioningTargets(page)[3]), Bits(359.999f));
  const ParameterBlock loaded = block;
  std::vector<std::string> messages;
  page.StoreToBlock(block, n, messages);
  EXPECT_EQ(Differences(block, loaded), std::vector<int>{});
  EXPECT_EQ(Bits(block.axis(n, AxisArray::workpieceZero, 0)), Bits(12.3456789f));

  // "載入" puts new values in: their texts count, also one equal to a loaded text.
  const float coordinates[6] = {12.35f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f};
  page.SetCoordinates(coordinates, n);
  // Has to drop the marks along with the old texts. X's new text is 12.35, the same as the loaded
  // 12.3456789 showed, so comparing texts would wrongly take it for untouched.
  page.TakeCoordinates();
  EXPECT_EQ(page.value(0), 12.35f);
  page.StoreToBlock(block, n, messages);
  // The number read from the new text is stored, not the float from the load.
  EXPECT_EQ(block.axis(n, AxisArray::workpieceZero, 0), 12.35f);
  EXPECT_TRUE(messages.empty()) << Joined(messages);
}

}  // namespace
}  // namespace tolmek::params
