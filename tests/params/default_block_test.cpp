// The default block of a new controller: valid for its axis count, and every
// selection within what the parameter pages accept, so no page corrects it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fake_flash_library.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "params/parameter_store.h"

namespace tolmek::params {
namespace {

using testing::FakeFlashLibrary;

// The parameter is the axis count; the suite below runs each test for 4, 5 and 6.
class DefaultBlockTest : public ::testing::TestWithParam<int> {};

// The block goes through a fresh in-memory library and back, so the comparison covers the save and
// the load together.
TEST_P(DefaultBlockTest, PassesTheLoadForItsAxisCount) {
  const int n = GetParam();
  FakeFlashLibrary library;
  link::ControllerLink link{library};
  const ParameterBlock made = MakeDefaultParameterBlock(n, 1.0f, 2.0f, 3.0f);
  ASSERT_EQ(SaveParameterBlock(link, made), link::kOk);

  ParameterBlock loaded;
  EXPECT_EQ(LoadParameterBlock(link, n, loaded), link::kOk);
  EXPECT_EQ(loaded, made);
  // The length given is exactly the used length, 104, 120 or 136 floats for four, five and six
  // axes, so the check has to accept a block with nothing stored behind its last field.
  EXPECT_EQ(CheckParameterBlock(made, static_cast<std::uint32_t>(UsedLength(n)), n), link::kOk);
  // Laid out for n axes only: any other machine refuses it.
  for (int other = kMinAxisCount; other <= kMaxAxisCount; ++other) {
    // A length of 200 exceeds the used length of each axis count, so the refusal cannot come from
    // too few floats, only from the content not fitting the other count.
    if (other != n) {
      EXPECT_EQ(CheckParameterBlock(made, 200, other), ERR_PARAMETER_BLOCK) << other;
    }
  }
}

TEST_P(DefaultBlockTest, HeaderAndMachineDefaults) {
  const int n = GetParam();
  // Three different passwords make a mix-up of their header slots visible.
  const ParameterBlock b = MakeDefaultParameterBlock(n, 11.0f, 22.0f, 33.0f);
  EXPECT_EQ(b.header(Header::blockMagic), 328903.0f);
  EXPECT_EQ(b.header(Header::layoutVersion), 104.0f);
  EXPECT_EQ(b.header(Header::blockAxisCount), static_cast<float>(n));
  EXPECT_EQ(b.header(Header::passwordSettingsPassword), 11.0f);
  EXPECT_EQ(b.header(Header::parameterPassword), 22.0f);
  EXPECT_EQ(b.header(Header::programmerPassword), 33.0f);

  EXPECT_EQ(b.scalar(n, Scalar::teachSpeedHigh), 50.0f);
  EXPECT_EQ(b.scalar(n, Scalar::teachSpeedMedium), 20.0f);
  EXPECT_EQ(b.scalar(n, Scalar::teachSpeedLow), 5.0f);
  EXPECT_EQ(b.scalar(n, Scalar::notInPlaceTime), 3.0f);
  EXPECT_EQ(b.scalar(n, Scalar::headCount), 1.0f);
  EXPECT_GT(b.scalar(n, Scalar::moveRefSpeed), 0.0f);
  EXPECT_GT(b.scalar(n, Scalar::wrapRefSpeed), 0.0f);
  for (Scalar port : {Scalar::wireBreakPort, Scalar::wireBreakLampPort, Scalar::tapeDoorPort, Scalar::reserveKeyPort,
                      Scalar::serialServoAlarmPort})
    EXPECT_EQ(b.scalar(n, port), -1.0f) << static_cast<int>(port);
  EXPECT_EQ(b.tail(n, Tail::lowAirPort), -1.0f);
  for (int m = 0; m < kResetInputMasks; ++m) EXPECT_EQ(b.resetInputMask(n, m), 0.0f);

  // Each axis array holds exactly n floats; an index of n or more would land in the field that
  // follows.
  for (int a = 0; a < n; ++a) {
    EXPECT_GT(b.axis(n, AxisArray::maxSpeed, a), 0.0f) << a;
    EXPECT_GT(b.axis(n, AxisArray::homingSpeed, a), 0.0f) << a;
    EXPECT_GT(b.axis(n, AxisArray::axisAccelTime, a), 0.0f) << a;
    EXPECT_GT(b.axis(n, AxisArray::axisDecelTime, a), 0.0f) << a;
    EXPECT_GT(b.axis(n, AxisArray::pulsesPerRev, a), 0.0f) << a;
    EXPECT_GT(b.axis(n, AxisArray::lead, a), 0.0f) << a;
    EXPECT_EQ(b.axis(n, AxisArray::softLimitSwitch, a), 1.0f) << a;  // off
    // The limits are preset even though the switch is off, with 0 strictly between them.
    EXPECT_GT(b.axis(n, AxisArray::softLimitPlus, a), 0.0f) << a;
    EXPECT_LT(b.axis(n, AxisArray::softLimitMinus, a), 0.0f) << a;
  }
  // Floats behind the last field must stay zero, for four axes from index 104 on.
  for (int i = UsedLength(n); i < kBlockFloats; ++i) EXPECT_EQ(b[i], 0.0f) << i;
}

// Both bounds are inclusive. A fraction such as 2.5 fails the trunc comparison, NaN fails because
// it equals nothing, and infinity passes trunc but fails the bound.
bool WholeInRange(float v, float low, float high) { return v == std::trunc(v) && v >= low && v <= high; }

TEST_P(DefaultBlockTest, SelectionsAndIntegersLieInThePagesRanges) {
  const int n = GetParam();
  const ParameterBlock b = MakeDefaultParameterBlock(n, 0, 0, 0);
  for (int a = 0; a < n; ++a) {
    EXPECT_TRUE(WholeInRange(b.axis(n, AxisArray::softLimitSwitch, a), 0, 1)) << a;
    EXPECT_TRUE(WholeInRange(b.axis(n, AxisArray::homingLevel, a), 0, 1)) << a;
    // The range stays 0 to 5 on four and five axes too; it does not shrink with n.
    EXPECT_TRUE(WholeInRange(b.axis(n, AxisArray::homingOrder, a), 0, 5)) << a;
    EXPECT_TRUE(WholeInRange(b.axis(n, AxisArray::homingMode, a), 0, 6)) << a;
    EXPECT_TRUE(WholeInRange(b.servoAlarmLevel(n, a), 0, 1)) << a;
  }
  for (Scalar list : {Scalar::handwheelMode, Scalar::pauseMode, Scalar::statusLamp, Scalar::homeAfterReset,
                      Scalar::wireBreakLevel, Scalar::tapeDoorLevel, Scalar::reserveKeyLevel,
                      Scalar::parallelServoAlarm})
    EXPECT_TRUE(WholeInRange(b.scalar(n, list), 0, 1)) << static_cast<int>(list);
  EXPECT_TRUE(WholeInRange(b.scalar(n, Scalar::headCount), 0, 1000));
  EXPECT_TRUE(WholeInRange(b.tail(n, Tail::lowAirLevel), 0, 1));
  EXPECT_TRUE(WholeInRange(b.tail(n, Tail::inProcessResetMode), 0, 2));
  // 999999 is below 16777216, so every whole number in this range is exact as a float.
  EXPECT_TRUE(WholeInRange(b.tail(n, Tail::inProcessResetValue), 0, 999999));
  // The two radii start at 1, so a field left at zero would fail here.
  EXPECT_TRUE(WholeInRange(b.tail(n, Tail::chamferRadius), 1, 1000));
  EXPECT_TRUE(WholeInRange(b.tail(n, Tail::smallCircleRadius), 1, 1000));
  // Index 3 exists for each tested count because n is at least 4. The range is half open: 0 is
  // accepted, 360 is not, and fractions are allowed.
  const float u = b.axis(n, AxisArray::workpieceZero, 3);
  EXPECT_TRUE(u >= 0.0f && u < 360.0f);
}

INSTANTIATE_TEST_SUITE_P(AxisCounts, DefaultBlockTest, ::testing::Values(4, 5, 6),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Axes"; });

TEST(DefaultBlockRangeTest, AxisCountOutsideFourToSixGivesABlockThatFailsTheCheck) {
  // 3 and 7 are the direct neighbours of the valid range; 0 and -1 cover counts that give no axes
  // at all.
  for (int n : {0, 3, 7, 12, -1}) {
    const ParameterBlock b = MakeDefaultParameterBlock(n, 0, 0, 0);
    EXPECT_EQ(b, ParameterBlock{}) << n;
    // The check gets the same wrong count the block was made for, so agreement between the two is
    // not enough to pass.
    EXPECT_EQ(CheckParameterBlock(b, 200, n), ERR_PARAMETER_BLOCK) << n;
  }
}

// Passwords are kept as floats: up to 16777216 every whole number survives a
// save and load; above it the nearest single-precision float comes back.
TEST(PasswordTest, StoredAsTheNearestFloat) {
  struct Case {
    std::uint32_t entered;
    float expected;
  };
  // Above 16777216 neighbouring floats are 2 apart, and a tie goes to the even mantissa: 16777217
  // falls to 16777216, 16777219 rises to 16777220. Near 123456789 the step is 8, giving 123456792,
  // and near 999999999 it is 64, giving 1000000000.
  const Case cases[] = {
      {0u, 0.0f},
      {12345u, 12345.0f},
      {16777216u, 16777216.0f},
      {16777217u, 16777216.0f},
      {16777219u, 16777220.0f},
      {99999999u, 100000000.0f},
      {123456789u, 123456792.0f},
      {999999999u, 1000000000.0f},
  };
  for (const Case& c : cases) {
    FakeFlashLibrary library;
    link::ControllerLink link{library};
    // The rounding happens in this conversion, before the block is made; save and load must then
    // keep the float unchanged.
    const float stored = static_cast<float>(c.entered);
    ASSERT_EQ(SaveParameterBlock(link, MakeDefaultParameterBlock(6, stored, stored, stored)), link::kOk);
    ParameterBlock loaded;
    ASSERT_EQ(LoadParameterBlock(link, 6, loaded), link::kOk);
    for (Header h : {Header::passwordSettingsPassword, Header::parameterPassword, Header::programmerPassword}) {
      EXPECT_EQ(loaded.header(h), c.expected) << c.entered;
      // The equivalence holds for the values listed, not for every number: 16777218 is above the
      // limit and still survives. The largest result, 1000000000, fits in 32 bits, so the cast
      // back is defined.
      EXPECT_EQ(static_cast<std::uint32_t>(loaded.header(h)) == c.entered, c.entered <= 16777216u) << c.entered;
    }
  }
}

}  // namespace
}  // namespace tolmek::params
