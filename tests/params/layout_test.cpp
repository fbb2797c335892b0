// Index arithmetic of the parameter block for four, five and six axes.
#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <set>
#include <vector>

#include "params/parameter_block.h"

namespace tolmek::params {
namespace {

// One row of expected positions for an axis count n; min101 to min104 are the shortest stored
// lengths accepted for each layout version.
struct LayoutCase {
  int n;
  int scalarBase;
  int tailBase;
  int used;
  int min101, min102, min103, min104;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; otherwise a failure prints the raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.n << " axes"; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The header takes 6 floats and the axis arrays 15 * n, so the scalars start at 6 + 15n, and 28
// scalars plus n alarm levels lead to the tail. For n = 4 that is 66, then 66 + 28 + 4 = 98, and 6
// tail floats end at 104.
TEST_P(LayoutTest, BasesAndLengthsFollowTheAxisCount) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(ScalarBase(c.n), c.scalarBase);
  EXPECT_EQ(TailBase(c.n), c.tailBase);
  EXPECT_EQ(UsedLength(c.n), c.used);
  // Version 101 ends where the tail begins, and each later version adds two tail floats: 130, 132,
  // 134 and 136 for six axes.
  EXPECT_EQ(MinimumStoredLength(kLayout101, c.n), c.min101);
  EXPECT_EQ(MinimumStoredLength(kLayout102, c.n), c.min102);
  EXPECT_EQ(MinimumStoredLength(kLayout103, c.n), c.min103);
  EXPECT_EQ(MinimumStoredLength(kLayout104, c.n), c.min104);
  // Versions just outside the known range have no length and give 0.
  EXPECT_EQ(MinimumStoredLength(100, c.n), 0);
  EXPECT_EQ(MinimumStoredLength(105, c.n), 0);
  EXPECT_EQ(ServoAlarmLevelIndex(c.n, 0), c.scalarBase + 28);
  // The last alarm level must touch the tail, with no float between them.
  EXPECT_EQ(ServoAlarmLevelIndex(c.n, c.n - 1) + 1, c.tailBase);
  EXPECT_EQ(TailIndex(c.n, Tail::smallCircleRadius) + 1, c.used);
}

// Every named float of the used length belongs to exactly one field: the
// header, 15 arrays of n, 28 scalars, n servo alarm levels and 6 tail floats
// tile 0 .. used length - 1 without a gap or an overlap.
TEST_P(LayoutTest, NamedFieldsTileTheUsedLength) {
  const int n = GetParam().n;
  std::vector<int> indices;
  // Header fields sit at their enum value, so these are simply the first indexes.
  for (int h = 0; h < kHeaderFloats; ++h) indices.push_back(static_cast<int>(static_cast<Header>(h)));
  for (int k = 0; k < kAxisArrays; ++k)
    for (int a = 0; a < n; ++a) indices.push_back(AxisArrayIndex(n, static_cast<AxisArray>(k), a));
  for (int j = 0; j < kScalarFloats; ++j) indices.push_back(ScalarIndex(n, static_cast<Scalar>(j)));
  for (int a = 0; a < n; ++a) indices.push_back(ServoAlarmLevelIndex(n, a));
  for (int j = 0; j < kTailFloats; ++j) indices.push_back(TailIndex(n, static_cast<Tail>(j)));

  // The set drops duplicates, so equal sizes mean no overlap. Together with the count, the lowest
  // index 0 and the highest used length - 1, this also rules out a gap. For six axes the count is
  // 6 + 90 + 28 + 6 + 6 = 136.
  const std::set<int> distinct(indices.begin(), indices.end());
  EXPECT_EQ(distinct.size(), indices.size());
  EXPECT_EQ(static_cast<int>(indices.size()), UsedLength(n));
  EXPECT_EQ(*distinct.begin(), 0);
  EXPECT_EQ(*distinct.rbegin(), UsedLength(n) - 1);
  EXPECT_LE(UsedLength(n), kBlockFloats);
}

INSTANTIATE_TEST_SUITE_P(AxisCounts, LayoutTest,
                         ::testing::Values(LayoutCase{4, 66, 98, 104, 98, 100, 102, 104},
                                           LayoutCase{5, 81, 114, 120, 114, 116, 118, 120},
                                           LayoutCase{6, 96, 130, 136, 130, 132, 134, 136}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::to_string(info.param.n) + "Axes";
                         });

// The index is computed by the layout functions while the table is built; the expected value is
// written out by hand.
struct IndexCase {
  int n;
  int index;
  int expected;
};
void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.n << " axes: index " << c.index << ", expected " << c.expected;
}

class WorkedIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(WorkedIndexTest, MatchesTheKnownPosition) { EXPECT_EQ(GetParam().index, GetParam().expected); }

// The worked positions pin the order of the fields, which the tiling test cannot see: two swapped
// arrays would still tile. An array at place k starts at 6 + k * n, so workpieceZero at place 9
// starts at 60, 51 and 42 for six, five and four axes. headCount is 14 behind the scalar base: 96
// + 14 = 110 and 66 + 14 = 80.
INSTANTIATE_TEST_SUITE_P(
    Fields, WorkedIndexTest,
    ::testing::Values(
        // six axes
        IndexCase{6, AxisArrayIndex(6, AxisArray::maxSpeed, 0), 6},
        IndexCase{6, AxisArrayIndex(6, AxisArray::maxSpeed, 5), 11},
        IndexCase{6, AxisArrayIndex(6, AxisArray::pulsesPerRev, 0), 66},
        IndexCase{6, AxisArrayIndex(6, AxisArray::pulsesPerRev, 5), 71},
        IndexCase{6, AxisArrayIndex(6, AxisArray::homingMode, 0), 90},
        IndexCase{6, AxisArrayIndex(6, AxisArray::homingMode, 5), 95},
        IndexCase{6, AxisArrayIndex(6, AxisArray::workpieceZero, 0), 60},
        IndexCase{6, ScalarIndex(6, Scalar::moveRefSpeed), 96},
        IndexCase{6, ScalarIndex(6, Scalar::teachSpeedHigh), 100},
        IndexCase{6, ScalarIndex(6, Scalar::headCount), 110},
        IndexCase{6, ResetInputMaskIndex(6, 0), 119},
        IndexCase{6, ResetInputMaskIndex(6, 3), 122},
        IndexCase{6, ServoAlarmLevelIndex(6, 0), 124},
        IndexCase{6, ServoAlarmLevelIndex(6, 5), 129},
        IndexCase{6, TailIndex(6, Tail::lowAirPort), 130},
        IndexCase{6, TailIndex(6, Tail::smallCircleRadius), 135},
        // five axes
        IndexCase{5, AxisArrayIndex(5, AxisArray::workpieceZero, 0), 51},
        IndexCase{5, AxisArrayIndex(5, AxisArray::homingMode, 0), 76},
        IndexCase{5, TailIndex(5, Tail::lowAirPort), 114},
        // four axes
        IndexCase{4, AxisArrayIndex(4, AxisArray::maxSpeed, 0), 6},
        IndexCase{4, AxisArrayIndex(4, AxisArray::maxSpeed, 3), 9},
        IndexCase{4, AxisArrayIndex(4, AxisArray::workpieceZero, 0), 42},
        IndexCase{4, AxisArrayIndex(4, AxisArray::workpieceZero, 3), 45},
        IndexCase{4, AxisArrayIndex(4, AxisArray::homingMode, 0), 62},
        IndexCase{4, ScalarIndex(4, Scalar::headCount), 80},
        IndexCase{4, ServoAlarmLevelIndex(4, 0), 94},
        IndexCase{4, ServoAlarmLevelIndex(4, 3), 97},
        IndexCase{4, TailIndex(4, Tail::lowAirPort), 98}),
    [](const ::testing::TestParamInfo<IndexCase>& info) {
      // The name is built from axis count and expected index, for example 6AxesFloat60. Test names
      // must be unique, so two rows with the same pair cannot stand in this table.
      return std::to_string(info.param.n) + "AxesFloat" + std::to_string(info.param.expected);
    });

TEST(TailVersionTest, FieldsAppearPairwiseFrom102To104) {
  EXPECT_EQ(TailFirstVersion(Tail::lowAirPort), 102);
  EXPECT_EQ(TailFirstVersion(Tail::lowAirLevel), 102);
  EXPECT_EQ(TailFirstVersion(Tail::inProcessResetMode), 103);
  EXPECT_EQ(TailFirstVersion(Tail::inProcessResetValue), 103);
  EXPECT_EQ(TailFirstVersion(Tail::chamferRadius), 104);
  EXPECT_EQ(TailFirstVersion(Tail::smallCircleRadius), 104);
  // A field present from version v lies inside the minimum length of v.
  for (int n = kMinAxisCount; n <= kMaxAxisCount; ++n) {
    for (int j = 0; j < kTailFloats; ++j) {
      const auto field = static_cast<Tail>(j);
      // With six axes lowAirPort is float 130 and version 102 stores at least 132, so a block of
      // that version always contains it.
      EXPECT_LT(TailIndex(n, field), MinimumStoredLength(TailFirstVersion(field), n));
      // The field must also lie behind the minimum length of the version before, so an older block
      // need not hold it: chamferRadius is float 134, and version 103 ends at 134.
      if (TailFirstVersion(field) > kLayout101) {
        EXPECT_GE(TailIndex(n, field), MinimumStoredLength(TailFirstVersion(field) - 1, n));
      }
    }
  }
}

TEST(LayoutVersionTest, OnlyTheFourWholeVersionsAreKnown) {
  for (float v : {101.0f, 102.0f, 103.0f, 104.0f}) EXPECT_TRUE(IsKnownLayoutVersion(v)) << v;
  // The match is exact: 103.999 is not rounded up, 101.5 is not cut down, and the sign counts.
  for (float v : {0.0f, 100.0f, 105.0f, 101.5f, 103.999f, -104.0f}) EXPECT_FALSE(IsKnownLayoutVersion(v)) << v;
}

// Writes through the named accessors and reads by plain index. Five axes are used, where the
// scalars start at 81 and the tail at 114.
TEST(ParameterBlockTest, NamedAccessReachesTheComputedIndex) {
  ParameterBlock block;
  block.axis(5, AxisArray::workpieceZero, 0) = 12.5f;
  block.scalar(5, Scalar::headCount) = 8.0f;
  block.tail(5, Tail::lowAirPort) = 7.0f;
  // Axis 4 is the last of five, so its level is float 113, directly before the tail.
  block.servoAlarmLevel(5, 4) = 1.0f;
  // The reset input masks lie inside the scalars from place 23 on, so mask 2 is float 81 + 25 =
  // 106.
  block.resetInputMask(5, 2) = 3.0f;
  block.header(Header::layoutVersion) = 103.0f;
  EXPECT_EQ(block[51], 12.5f);
  EXPECT_EQ(block[81 + 14], 8.0f);
  EXPECT_EQ(block[114], 7.0f);
  EXPECT_EQ(block[81 + 28 + 4], 1.0f);
  EXPECT_EQ(block[81 + 25], 3.0f);
  EXPECT_EQ(block.layoutVersion(), 103);
  // The raw pointer must show the same storage; the layout version is the second header float.
  EXPECT_EQ(block.data()[1], 103.0f);
}

// The pages show a block that failed its check as it was read, so the
// version of a damaged block must still read as a plain number.
TEST(ParameterBlockTest, LayoutVersionOfADamagedBlockIsTruncatedSafely) {
  // Fractions are cut toward zero, so -101.5 gives -101. Converting NaN or a float outside the int
  // range directly is undefined behaviour in C++, so NaN has to give 0 and values such as 3e38 or
  // minus infinity the nearest int limit.
  struct Case {
    float stored;
    int version;
  } cases[] = {{104.9f, 104},
               {-101.5f, -101},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {3e38f, std::numeric_limits<int>::max()},
               {-std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()}};
  for (const Case& c : cases) {
    ParameterBlock block;
    block.header(Header::layoutVersion) = c.stored;
    EXPECT_EQ(block.layoutVersion(), c.version) << c.stored;
  }
}

}  // namespace
}  // namespace tolmek::params
