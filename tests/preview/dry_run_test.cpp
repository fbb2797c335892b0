// The dry run of small programs of every step type: where the path goes, how
// long it takes, how often steps run, what it assumes and how it stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>

#include "link/contract.h"
#include "preview/dry_run.h"
#include "program/instruction.h"
#include "tests/support/records.h"

namespace tolmek::preview {
namespace {

namespace c = contract;
using T = program::InstructionType;
using sim::run::kAxisA;
using sim::run::kAxisB;
using sim::run::kAxisU;
using sim::run::kAxisX;
using sim::run::kAxisY;
using sim::run::kAxisZ;

// Axis bits for the seventh parameter of a Move. Step parameters are floats, so the tests cast the
// mask; sums such as 0x8000 | 0x4000 = 49152 are whole numbers a float holds exactly.
constexpr int kX = 0x8000, kY = 0x4000, kU = 0x1000;

using tolmek::testing::Step;

// Lets a test compare the last drawn point with finalPosition, which holds the extension axes and
// the spindle as well.
PathPoint PointOfAxes(const AxisPosition& p) { return PathPoint{p[kAxisX], p[kAxisY], p[kAxisZ]}; }

StepRecord End() { return Step(T::End); }

// A six-axis machine: linear axes 100 mm/s at full speed (600 r/min, 10 mm
// lead), U 3600 degrees/s; moves at 100 mm/s and pin wraps at 50 mm/s of
// reference speed.
MachineSettings Machine() {
  // 600 r/min is 10 turns a second, which gives 100 mm/s with a 10 mm lead and 3600 degrees/s on
  // U. The limits of +-1000 are set here without switching them on; tests that need them checked
  // fill softLimitOn themselves.
  MachineSettings s;
  s.axisCount = 6;
  s.maxSpeed.fill(600.0f);
  s.homingSpeed.fill(300.0f);
  s.lead.fill(10.0f);
  s.softLimitPlus.fill(1000.0f);
  s.softLimitMinus.fill(-1000.0f);
  s.moveRefSpeed = 100.0f;
  s.wrapRefSpeed = 50.0f;
  s.headCount = 1;
  return s;
}

// Shared set-up: a test changes settings, options or files first and then calls Run. GoogleTest
// builds a new fixture for each test, so such changes don't leak into the next one, but they do
// last across several Run calls within one test.
class DryRunTest : public ::testing::Test {
 protected:
  DryRunResult Run(const std::vector<StepRecord>& program) {
    // Overwrites options.settings on every call, so a test must change the fixture's settings
    // member; a change made directly in options.settings would be lost here.
    options.settings = settings;
    // Captures the fixture itself, so the lookup sees whatever the test has put into files by the
    // time a CallFile step runs.
    options.files = [this](int id, std::vector<StepRecord>* steps) {
      auto it = files.find(id);
      // Having a source that answers kMissing is a fault of the run, while having no source at all
      // is an assumption. UnknownCalledFileIsTakenAsEmptyAndMarked covers the second case and
      // therefore doesn't use Run.
      if (it == files.end()) return FileLookup::kMissing;
      *steps = it->second;
      return FileLookup::kFound;
    };
    return DryRun(program, options);
  }

  MachineSettings settings = Machine();
  DryRunOptions options;
  // Programs a CallFile step can reach, keyed by file number. The main program is passed to Run
  // and isn't stored here.
  std::map<int, std::vector<StepRecord>> files;
};

// ---------------------------------------------------------------- motion

TEST_F(DryRunTest, MoveGoesStraightToItsTargetInTheTimeOfItsSlowestAxis) {
  // X 30 and Y 40 at 50 % of 100 mm/s: each axis runs at 50 mm/s, so Y's
  // 40 mm take 0.8 s and X arrives with it.
  const auto r = Run({Step(T::Move, {30, 40, 7, 0, 50, 0, static_cast<float>(kX | kY)}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  // ASSERT rather than EXPECT, because the lines below index the list and must not run when it is
  // empty.
  ASSERT_EQ(r.segments.size(), 1u);
  const Segment& s = r.segments[0];
  // Line in the main listing, number of the called file (0 for the main program), line within that
  // file. Outside a call the first and last agree.
  EXPECT_EQ(s.where, (StepWhere{1, 0, 1}));
  EXPECT_EQ(s.type, T::Move);
  ASSERT_EQ(s.points.size(), 2u);  // a straight line is two points
  EXPECT_EQ(s.points.front(), (PathPoint{0, 0, 0}));
  EXPECT_EQ(s.points.back(), (PathPoint{30, 40, 0}));  // Z is not ticked
  // The tolerance of 10 ms is one scan, the grain in which machine time advances here: 100 scans
  // make one second in the progress test.
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 800.0, 10.0);
  EXPECT_NEAR(static_cast<double>(s.endMs - s.startMs), 800.0, 10.0);
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisZ], 0.0f);
}

// The start position must be the first drawn point and must also shorten or lengthen the move:
// from 100 to 40 leaves 60 mm, where a run from 0 would take only 400 ms.
TEST_F(DryRunTest, MoveStartsFromTheGivenStartPosition) {
  options.start[kAxisX] = 100.0f;
  const auto r = Run({Step(T::Move, {40, 0, 0, 0, 100, 0, static_cast<float>(kX)}), End()});
  ASSERT_EQ(r.segments.size(), 1u);
  EXPECT_EQ(r.segments[0].points.front(), (PathPoint{100, 0, 0}));
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 600.0, 10.0);  // 60 mm at 100 mm/s
}

TEST_F(DryRunTest, MoveSpeedFollowsTheReferenceSpeedOfTheParameters) {
  settings.moveRefSpeed = 20.0f;  // 10 mm at 25 % of 20 mm/s: 2 s
  const auto r = Run({Step(T::Move, {10, 0, 0, 0, 25, 0, static_cast<float>(kX)}), End()});
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 2000.0, 10.0);
}

TEST_F(DryRunTest, MoveWithUTurnsTheSpindleTheChosenWayButDrawsNoPath) {
  // U to 90 degrees clockwise from 0: 270 degrees at 3600 degrees/s.
  const auto r = Run({Step(T::Move, {0, 0, 0, 90, 100, -1, static_cast<float>(kU)}), End()});
  EXPECT_TRUE(r.segments.empty());
  // The angle is where U ends, not how far it turned, so 90 is expected although it travelled 270
  // degrees.
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisU], 90.0f);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 270.0 / 3600.0 * 1000.0, 10.0);
  EXPECT_EQ(r.spindleTurns, 0.0);  // positioning is no winding
}

TEST_F(DryRunTest, WindCountsItsTurnsAndLaysTheWireLayerByLayer) {
  // 20 turns at 50 % of 600 r/min (5 turns a second): 4 s. 0.5 mm wire over
  // a 2 mm width: four turns a layer, five layers, X 0 -> 2 -> 0 -> 2 -> 0 -> 2.
  const auto r = Run({Step(T::Wind, {20, 0.5f, 0, 50, 0, 0, 2.0f, 0, 0, 0}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  EXPECT_DOUBLE_EQ(r.spindleTurns, 20.0);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 4000.0, 20.0);
  ASSERT_EQ(r.segments.size(), 1u);
  const auto& pts = r.segments[0].points;
  // The start plus one point at the end of each of the five layers. Turning points are enough,
  // since X runs straight between them.
  ASSERT_EQ(pts.size(), 6u);
  const float expected[] = {0, 2, 0, 2, 0, 2};
  for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(pts[i].x, expected[i], 1e-3) << "point " << i;
  EXPECT_NEAR(r.finalPosition[kAxisX], 2.0f, 1e-3);
}

// A point of the path that is not a finite number, if any.
bool AnyNonFinite(const DryRunResult& r) {
  // Looks at drawn points only. The final position and the spindle turns are outside the path, so
  // the caller checks them separately.
  for (const Segment& s : r.segments) {
    for (const PathPoint& p : s.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
    }
  }
  return false;
}

TEST_F(DryRunTest, WrapOfABillionTurnsIsKeptAsItsEnvelope) {
  // Around (10, 5, 0) at radius 5, rising 0.01 mm a turn, at 25 mm/s: ten
  // minutes of machine time make about 477 turns, 60 000 scans.
  options.timeBudgetMs = 600'000;
  // X 15, Y 5 puts the wire 5 mm from the centre (10, 5), and that distance is what sets the
  // radius.
  options.start[kAxisX] = 15.0f;
  options.start[kAxisY] = 5.0f;
  const auto r = Run({Step(T::WrapPin, {1e9f, 0.01f, 0, 50, 0, 1, 10, 5, 0}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kTimeBudget);
  // Reaching a budget counts as stopping early; a fault or a number that is not finite doesn't, as
  // the later tests check.
  EXPECT_TRUE(r.StoppedEarly());
  ASSERT_EQ(r.segments.size(), 1u);  // what was drawn before the budget stopped it
  const Segment& s = r.segments[0];
  EXPECT_TRUE(s.envelope);
  // At most 148 points, however many turns were made. Keeping a point for each of the 60 000 scans
  // would make the path grow with the machine time.
  EXPECT_LE(s.points.size(), 2u * 73u + 2u);
  // Length of wire path in one turn: the circumference of about 31.416 mm combined with the 0.01
  // mm rise, as on an unrolled helix.
  const double perTurn = std::hypot(2 * std::numbers::pi * 5.0, 0.01);
  // 600 s at 25 mm/s is 15 000 mm, divided by 31.416 mm a turn gives about 477.5 turns. Using the
  // measured cycleMs keeps the check right if the budget is overrun by a scan.
  const double turns = static_cast<double>(r.cycleMs) / 1000.0 * 25.0 / perTurn;
  EXPECT_NEAR(s.turns, turns, turns * 1e-3);
  // The circle at the start and at the height reached, joined by the rise.
  float top = 0;
  for (const PathPoint& p : s.points) {
    // Holds for the points joining the two circles too, so the envelope must rise along the
    // cylinder and not cut through its middle.
    EXPECT_NEAR(std::hypot(p.x - 10.0, p.y - 5.0), 5.0, 1e-3);
    top = std::max(top, p.z);
  }
  // About 4.77 mm, with the rise of one turn as tolerance.
  EXPECT_NEAR(top, 0.01 * turns, 0.01);
  // Exact equality: the envelope has to end where the axes really stopped, or the next segment
  // would not join on to it.
  EXPECT_EQ(s.points.back(), PointOfAxes(r.finalPosition));
  EXPECT_LT(r.pathBytes, 8u * 1024u);
}

TEST_F(DryRunTest, LongWindIsKeptAsTheWidthItCovered) {
  // 0.5 mm wire over 2 mm from X 3: four turns a layer at five turns a
  // second; twenty minutes lay 6000 turns in 1500 layers.
  options.timeBudgetMs = 1'200'000;
  options.start[kAxisX] = 3.0f;
  options.start[kAxisY] = 7.0f;
  const auto r = Run({Step(T::Wind, {1e6f, 0.5f, 0, 50, 0, 0, 2.0f, 0, 0, 0}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kTimeBudget);
  ASSERT_EQ(r.segments.size(), 1u);
  const Segment& s = r.segments[0];
  EXPECT_TRUE(s.envelope);
  // A flat back-and-forth path needs only a handful of points to show its width; 1500 layers kept
  // one by one would need about 1500 turning points.
  EXPECT_LE(s.points.size(), 4u);
  // 1200 s at five turns a second. The requested million turns are not reported, only those made
  // before the budget ran out.
  EXPECT_NEAR(s.turns, 6000.0, 1.0);
  // The segment and the run count the same turns separately, so with a single wind the two must
  // agree.
  EXPECT_NEAR(s.turns, r.spindleTurns, 1e-6);
  // Start values far outside the path: if the segment had no points they would stay as they are
  // and the two checks after the loop would fail.
  float lo = 1e9f, hi = -1e9f;
  for (const PathPoint& p : s.points) {
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
  }
  EXPECT_NEAR(lo, 3.0f, 1e-4);
  // Start at X 3 plus the 2 mm width.
  EXPECT_NEAR(hi, 5.0f, 1e-4);
}

// Six turns at four a layer are one and a half layers, few enough to be kept point by point. This
// guards the lower side of the choice that the two long tests check from above.
TEST_F(DryRunTest, ShortWindKeepsItsLayersAndTurns) {
  const auto r = Run({Step(T::Wind, {6, 0.5f, 0, 50, 0, 0, 2.0f}), End()});
  ASSERT_EQ(r.segments.size(), 1u);
  EXPECT_FALSE(r.segments[0].envelope);
  EXPECT_NEAR(r.segments[0].turns, 6.0, 1e-6);
}

TEST_F(DryRunTest, MemoryBudgetStopsAnEndlessPathAndKeepsWhatWasDrawn) {
  // Small on purpose. Both moves cover a distance on every pass of the jump, so each pass adds two
  // segments and the budget is reached quickly.
  options.memoryBudgetBytes = 64 * 1024;
  const auto r = Run({Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}),
                      Step(T::Move, {0, 10, 0, 0, 100, 0, static_cast<float>(kX | kY)}), Step(T::Jump, {0, 1}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kMemoryBudget);
  EXPECT_TRUE(r.StoppedEarly());
  // Stopping must not throw away the path drawn so far.
  EXPECT_GT(r.segments.size(), 100u);
  // The limit is noticed after a segment has been added, so the total ends just above it rather
  // than below.
  EXPECT_GT(r.pathBytes, options.memoryBudgetBytes);
  EXPECT_LT(r.pathBytes, options.memoryBudgetBytes + 1024);  // one segment past it at most
  // The last segment is whole, with both its ends, and not cut off by the stop.
  EXPECT_EQ(r.segments.back().points.size(), 2u);
}

TEST_F(DryRunTest, ProgressIsToldAndItsAnswerCancels) {
  std::vector<DryRunProgress> told;
  // 100 scans of 10 ms, so one report for every second of machine time.
  options.progressPeriodScans = 100;
  options.progress = [&told](const DryRunProgress& p) {
    told.push_back(p);
    // The report is stored before the answer is given: the first two calls see sizes 1 and 2 and
    // go on, the third sees 3 and cancels. No fourth report may follow.
    return told.size() < 3;
  };
  const auto r = Run({Step(T::Delay, {3600}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kCancelled);
  EXPECT_TRUE(r.StoppedEarly());
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[2].machineMs, 3000u);
  // The delay is still the first step; waiting through many scans does not count it again.
  EXPECT_EQ(told[2].steps, 1);
  // An hour's delay against the day of machine time the budget allows.
  EXPECT_NEAR(told[2].fraction, 3000.0 / options.timeBudgetMs, 1e-12);
  // The fraction has to grow even while a single long step is running.
  EXPECT_LT(told[0].fraction, told[1].fraction);
}

// ---------------------------------------------------------------- numbers that are not finite

struct NonFiniteCase {
  const char* name;
  std::vector<StepRecord> program;
  int line;       // the step the run stops at
  int parameter;  // its parameter that is not finite; 0: its path leaves the float range
  // Segments finished before the stop; the step at fault adds none.
  std::size_t segmentsKept;
};

// Combines the fixture's Run with a case parameter, so that each program in the suite below
// becomes a test with its own name.
class DryRunNonFinite : public DryRunTest, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(DryRunNonFinite, IsAFaultOfTheStepThatHoldsIt) {
  // Close to the largest float, about 3.4e38, but still finite. It matters to the MoveAB case
  // alone; the other programs leave A where it is.
  options.start[kAxisA] = 3e38f;
  const NonFiniteCase& nc = GetParam();
  const auto r = Run(nc.program);
  ASSERT_EQ(r.end, DryRunEnd::kNonFinite);
  // It is an error in the program, like a fault, and not a limit of the dry run.
  EXPECT_FALSE(r.StoppedEarly());
  EXPECT_EQ(r.nonFinite.where.listingLine, nc.line);
  EXPECT_EQ(r.faultWhere, r.nonFinite.where);
  // Counted from 1 in the order of the step's parameters: {1, -1, 0, NaN} gives 4.
  EXPECT_EQ(r.nonFinite.parameter, nc.parameter);
  // Tested with isfinite because NaN compares unequal even to itself.
  EXPECT_FALSE(std::isfinite(r.nonFinite.value));
  EXPECT_EQ(r.segments.size(), nc.segmentsKept);
  EXPECT_FALSE(AnyNonFinite(r));
  // Covers every axis, including A in the overflow case: the position reported must be the last
  // finite one, not the result of the overflow.
  for (float v : r.finalPosition) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(r.spindleTurns));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// In the last case both A's start and its distance are 3e38, each finite, but their sum of 6e38 is
// not; so no parameter is blamed and 0 is expected. The Y move before it is kept as one segment.
// UnusedParameterNaN shows that parameters the step doesn't use are checked as well. The lambda
// turns the case name into the test name, which must be made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DryRunNonFinite,
    ::testing::Values(
        NonFiniteCase{"MoveToNaN", {Step(T::Move, {kNaN, 0, 0, 0, 100, 0, static_cast<float>(kX)}), End()}, 1, 1, 0},
        NonFiniteCase{"WindOfInfiniteTurns", {Step(T::Wind, {kInf, 0.5f, 0, 50, 0, 0, 2.0f}), End()}, 1, 1, 0},
        NonFiniteCase{"NaNAfterAMove",
                      {Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}), Step(T::SetVariable, {1, -1, 0, kNaN}),
                       End()},
                      2, 4, 1},
        NonFiniteCase{"DelayOfMinusInfinity", {Step(T::Delay, {-kInf}), End()}, 1, 1, 0},
        NonFiniteCase{"UnusedParameterNaN", {Step(T::Delay, {0.1f, 0, 0, 0, 0, 0, 0, 0, 0, kNaN}), End()}, 1, 10, 0},
        NonFiniteCase{"ExtensionAxisPastTheFloatRange",
                      {Step(T::Move, {0, 10, 0, 0, 100, 0, static_cast<float>(kY)}),
                       Step(T::MoveAB, {3e38f, 0, 50, 0, static_cast<float>(0x800)}), End()},
                      2, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DryRunTest, TurnsOfSeveralWindsAddUp) {
  // The half turn must survive: 10 + 5.5 = 15.5, neither rounded for each wind nor started again
  // at the second.
  const auto r = Run({Step(T::Wind, {10, 0.5f, 0, 50, 0, 0, 2.0f}), Step(T::Wind, {5.5f, 0.5f, 0, 50, 0, 0, 2.0f}),
                      End()});
  EXPECT_NEAR(r.spindleTurns, 15.5, 1e-4);
}

TEST_F(DryRunTest, WrapPinCirclesTheCentreAndRisesBySpacing) {
  // From (15, 5, 0) one turn around (10, 5, 0) in the horizontal plane,
  // rising 1 mm: a helix of radius 5 at 50 % of 50 mm/s.
  options.start[kAxisX] = 15.0f;
  options.start[kAxisY] = 5.0f;
  const auto r = Run({Step(T::WrapPin, {1, 1.0f, 0, 50, 0, 1, 10, 5, 0}), End()});
  ASSERT_EQ(r.segments.size(), 1u);
  EXPECT_FALSE(r.segments[0].envelope);  // one turn is drawn point by point
  EXPECT_NEAR(r.segments[0].turns, 1.0, 1e-9);
  const auto& pts = r.segments[0].points;
  ASSERT_GT(pts.size(), 20u);  // an arc is many points
  for (const PathPoint& p : pts) EXPECT_NEAR(std::hypot(p.x - 10.0, p.y - 5.0), 5.0, 1e-3);
  // After a full turn X and Y are back at the start and only Z has changed, by the spacing.
  EXPECT_NEAR(pts.back().x, 15.0f, 1e-3);
  EXPECT_NEAR(pts.back().y, 5.0f, 1e-3);
  EXPECT_NEAR(pts.back().z, 1.0f, 1e-4);
  // About 31.43 mm of helix at 25 mm/s, so some 1.26 s. The speed holds along the path, rise
  // included.
  const double seconds = std::hypot(2 * std::numbers::pi * 5.0, 1.0) / 25.0;
  EXPECT_NEAR(static_cast<double>(r.cycleMs), seconds * 1000.0, 10.0);
}

TEST_F(DryRunTest, VerticalWrapCirclesInTheXZPlane) {
  options.start[kAxisX] = 12.0f;
  // No whole turns and 180 in the third place make half a turn; the 1 in the fifth place selects
  // the vertical plane. From X 12 around X 10 the radius is 2, so the wrap ends at X 8.
  const auto r = Run({Step(T::WrapPin, {0, 0, 180, 50, 1, 1, 10, 0, 0}), End()});  // half a turn
  ASSERT_EQ(r.segments.size(), 1u);
  for (const PathPoint& p : r.segments[0].points) {
    EXPECT_NEAR(std::hypot(p.x - 10.0, p.z), 2.0, 1e-3);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
  }
  EXPECT_NEAR(r.finalPosition[kAxisX], 8.0f, 1e-3);
}

TEST_F(DryRunTest, SpindlePositionTurnsUByItsRelativeAngle) {
  // Half of 3600 degrees/s is 1800, so 90 degrees take 50 ms. The sign sets the direction and
  // doesn't affect the time.
  const auto r = Run({Step(T::SpindlePosition, {-90, 50}), End()});
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisU], 270.0f);  // kept within one turn
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 90.0 / 1800.0 * 1000.0, 10.0);
}

TEST_F(DryRunTest, MoveABMovesTheExtensionAxesByTheirDistances) {
  // A non-zero start separates a distance from a target: A must end at 5 + 10 = 15, not at 10.
  options.start[kAxisA] = 5.0f;
  const auto r = Run({Step(T::MoveAB, {10, -20, 50, 0, static_cast<float>(0x800 | 0x400)}), End()});
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisA], 15.0f);
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisB], -20.0f);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 400.0, 10.0);  // 20 mm at 50 mm/s
  EXPECT_TRUE(r.segments.empty());  // nothing moves in X, Y or Z
}

TEST_F(DryRunTest, MoveOutputMovesB) {
  // B goes to 30 and the output switches on the way, at 10. The switching point has to lie on the
  // way: the fault suite uses 40 with the same target and expects kFaultMoveOutput.
  const auto r = Run({Step(T::MoveOutput, {30, 10, 4, 1, 100, 0}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisB], 30.0f);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 300.0, 10.0);
}

// ---------------------------------------------------------------- timing of IO steps

TEST_F(DryRunTest, OutputDelaysAndDelayStepsAddTheirSeconds) {
  // Output number and level are packed into one float parameter; number -1 marks a slot that
  // switches nothing.
  const float on = program::EncodeOutputSwitch(3, true);
  const float none = program::EncodeOutputSwitch(-1, false);
  const auto r = Run({Step(T::Output, {on, none, none, none, none, 0.5f, 0.25f, 0, 0, 0.25f}),
                      Step(T::Delay, {1.5f}), Step(T::SingleOutput, {2, 1, 0.7f, -1}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  // The Output step's own times add up to 0.5 + 0.25 + 0.25 = 1 s. The tolerance allows one scan
  // for each of the three timed steps.
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 1000.0 + 1500.0 + 700.0, 30.0);
  // Outputs are set by the program itself, so nothing about the outside world has to be assumed.
  EXPECT_TRUE(r.assumed.empty());
}

// ---------------------------------------------------------------- program flow

TEST_F(DryRunTest, LoopRunsItsBodyCountTimes) {
  const auto r = Run({Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}), Step(T::Move, {0, 0, 0, 0, 100, 0, static_cast<float>(kX)}),
                      Step(T::Loop, {1, 4}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  // The count is the total number of passes, not the repeats after the first. Index 0 is not a
  // line: runsPerLine is indexed by listing line, from 1.
  EXPECT_EQ(r.runsPerLine[1], 4);
  EXPECT_EQ(r.runsPerLine[2], 4);
  EXPECT_EQ(r.runsPerLine[3], 4);
  EXPECT_EQ(r.runsPerLine[4], 1);
  EXPECT_EQ(r.SegmentsOfLine(1).size(), 4u);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 8 * 100.0, 20.0);
}

TEST_F(DryRunTest, NestedLoopsMultiply) {
  const auto r = Run({Step(T::Delay, {0.1f}), Step(T::Loop, {1, 3}), Step(T::Loop, {1, 2}), End()});
  // The inner loop must start counting afresh on each outer pass: 3 passes times 2 give 6 runs of
  // the body.
  EXPECT_EQ(r.runsPerLine[1], 6);
  EXPECT_EQ(r.runsPerLine[2], 6);
  EXPECT_EQ(r.runsPerLine[3], 2);
}

TEST_F(DryRunTest, JumpOnAVariableCountsPasses) {
  // var1 := 0; line 2: var1 := var1 + 1; Delay; jump to 2 while var1 < 5.
  const auto r = Run({Step(T::SetVariable, {1, -1, 0, 0}), Step(T::SetVariable, {1, 1, 0, 1}),
                      Step(T::Delay, {0.1f}), Step(T::Jump, {1, 2, 1, 5, 3}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  EXPECT_EQ(r.runsPerLine[2], 5);
  EXPECT_EQ(r.runsPerLine[4], 5);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 500.0, 20.0);
  EXPECT_TRUE(r.assumed.empty());
}

TEST_F(DryRunTest, UnconditionalJumpSkipsLines) {
  // Were the 5 s delay run, the time check below would fail too.
  const auto r = Run({Step(T::Jump, {0, 3}), Step(T::Delay, {5}), End()});
  EXPECT_EQ(r.runsPerLine[2], 0);
  EXPECT_LT(r.cycleMs, 100u);
}

TEST_F(DryRunTest, SyncRunRunsItsBlockThenGoesOn) {
  // Line 1 runs the block 3..4 (two moves), then line 2 ends the cycle.
  const auto r = Run({Step(T::SyncRun, {3, 4}), End(), Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}),
                      Step(T::Move, {10, 10, 0, 0, 100, 0, static_cast<float>(kX | kY)})});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  EXPECT_EQ(r.runsPerLine[3], 1);
  EXPECT_EQ(r.runsPerLine[4], 1);
  EXPECT_EQ(r.runsPerLine[2], 1);
  ASSERT_EQ(r.segments.size(), 2u);
  EXPECT_EQ(r.segments[1].points.back(), (PathPoint{10, 10, 0}));
}

TEST_F(DryRunTest, CalledFileRunsUnderTheLineOfItsCall) {
  // The End of a called file returns to the caller; it does not end the cycle, or the third move
  // would be missing.
  files[7] = {Step(T::Move, {0, 20, 0, 0, 100, 0, static_cast<float>(kY)}), End()};
  const auto r = Run({Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}), Step(T::CallFile, {7}),
                      Step(T::Move, {0, 0, 0, 0, 100, 0, static_cast<float>(kX | kY)}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  ASSERT_EQ(r.segments.size(), 3u);
  // The listing line is that of the call, 2, so the editor's line can be matched with the path
  // drawn by the file; 7 and 1 tell where in the called file it came from.
  EXPECT_EQ(r.segments[1].where, (StepWhere{2, 7, 1}));
  EXPECT_EQ(r.segments[1].points.back(), (PathPoint{10, 20, 0}));
  EXPECT_EQ(r.segments[2].where.listingLine, 3);
  EXPECT_EQ(r.SegmentsOfLine(2).size(), 1u);
}

TEST_F(DryRunTest, EmptyProgramEndsAtOnceWithoutAPath) {
  const auto r = Run({});
  // kProgramEnd means running past the last line, as opposed to kCycleEnd at an End step. Only the
  // latter leads to a repeating cycle.
  EXPECT_EQ(r.end, DryRunEnd::kProgramEnd);
  EXPECT_TRUE(r.segments.empty());
  EXPECT_EQ(r.stepsRun, 0);
  EXPECT_LE(r.cycleMs, 10u);
}

TEST_F(DryRunTest, ProgramWithoutEndStopsAfterItsLastLine) {
  const auto r = Run({Step(T::Delay, {0.2f})});
  EXPECT_EQ(r.end, DryRunEnd::kProgramEnd);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), 200.0, 20.0);
}

// ---------------------------------------------------------------- the repeating cycle

struct RepeatCase {
  const char* name;
  std::vector<StepRecord> program;
  // Time of the first cycle and of the one following it, in milliseconds.
  double firstMs, repeatMs;
};

class RepeatingCycle : public DryRunTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingCycle, StartsWhereTheCycleBeforeLeftTheMachine) {
  const RepeatCase& rc = GetParam();
  const auto r = Run(rc.program);
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  EXPECT_NEAR(static_cast<double>(r.cycleMs), rc.firstMs, 20.0);
  // Asserted before the result is used, since reading an empty optional is undefined.
  ASSERT_TRUE(r.repeat.has_value());
  ASSERT_EQ(r.repeat->end, DryRunEnd::kCycleEnd);
  EXPECT_NEAR(static_cast<double>(r.repeat->ms), rc.repeatMs, 20.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, RepeatingCycle,
    ::testing::Values(
        // From X 0: 10 mm, then 20 mm at 100 mm/s; again from X 30: 20 mm and 20 mm.
        RepeatCase{"AxesStayWhereTheyEnded",
                   {Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}),
                    Step(T::Move, {30, 0, 0, 0, 100, 0, static_cast<float>(kX)}), End()},
                   300, 400},
        // var1 counts the cycles; the second skips the delay.
        RepeatCase{"VariablesKeepTheirValues",
                   {Step(T::SetVariable, {1, 1, 0, 1}), Step(T::Jump, {1, 4, 1, 1, 2}), Step(T::Delay, {1.0f}), End()},
                   1000, 0},
        // The path and the time of the same cycle from where it ends.
        RepeatCase{"SameCycleFromItsOwnEnd",
                   {Step(T::Delay, {0.5f}), Step(T::Move, {0, 0, 0, 0, 100, 0, static_cast<float>(kX)}), End()},
                   500, 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DryRunTest, RepeatingCycleKeepsThePathAndCountsOfTheFirst) {
  // The second cycle would run every step again, including the wait on an input, so any mixing of
  // the two would show up as doubled counts below.
  const auto r = Run({Step(T::Move, {10, 0, 0, 0, 100, 0, static_cast<float>(kX)}), Step(T::WaitInput, {3, -1, -1, -1, -1}),
                      Step(T::Wind, {4, 0.5f, 0, 50, 0, 0, 2.0f}), End()});
  ASSERT_TRUE(r.repeat.has_value());
  EXPECT_EQ(r.segments.size(), 2u);
  EXPECT_EQ(r.runsPerLine[1], 1);
  // Move, WaitInput, Wind and End: the End step counts as run.
  EXPECT_EQ(r.stepsRun, 4);
  ASSERT_EQ(r.assumed.size(), 1u);
  EXPECT_EQ(r.assumed[0].times, 1);
  EXPECT_DOUBLE_EQ(r.spindleTurns, 4.0);
  // The move ends at 10 and four turns of 0.5 mm wire cross the 2 mm width once, giving 12.
  EXPECT_NEAR(r.finalPosition[kAxisX], 12.0f, 1e-4);  // where the first cycle ended
}

TEST_F(DryRunTest, FaultInTheRepeatingCycleIsItsOwn) {
  // A moves on by 600 each cycle: the second goes past the soft limit.
  settings.softLimitOn.fill(true);
  // MoveAB adds a distance, so A stands at 600 after the first cycle, inside the limit of 1000,
  // and would reach 1200 in the second.
  const auto r = Run({Step(T::Delay, {0.1f}), Step(T::MoveAB, {600, 0, 100, 0, static_cast<float>(0x800)}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  ASSERT_TRUE(r.repeat.has_value());
  EXPECT_EQ(r.repeat->end, DryRunEnd::kFault);
  // Soft limit alarms are numbered in axis order from the first one, so the axis index is added.
  EXPECT_EQ(r.repeat->fault.alarm, c::kAlarmSoftLimitPlusFirst + kAxisA);
  EXPECT_EQ(r.repeat->faultWhere, (StepWhere{2, 0, 2}));
  // The first cycle ended well, and its result must not take over the fault or the position of the
  // second.
  EXPECT_EQ(r.fault.alarm, 0);
  EXPECT_FLOAT_EQ(r.finalPosition[kAxisA], 600.0f);
}

TEST_F(DryRunTest, NoRepeatingCycleWhenTheFirstDoesNotEndAtEnd) {
  EXPECT_FALSE(Run({Step(T::Delay, {0.2f})}).repeat.has_value());  // past the last line: the machine stops
  EXPECT_FALSE(Run({Step(T::Jump, {0, 9}), End()}).repeat.has_value());
  // Set last because it stays in options: the two runs above keep the default budget, and this one
  // stops its endless jump.
  options.stepBudget = 300;
  EXPECT_FALSE(Run({Step(T::Delay, {0.01f}), Step(T::Jump, {0, 1}), End()}).repeat.has_value());
}

// ---------------------------------------------------------------- what is assumed

TEST_F(DryRunTest, WaitInputTakesItsInputsAsPresentAndIsMarked) {
  const auto r = Run({Step(T::WaitInput, {3, 4, -1, -1, -1}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  // Two inputs are waited for, but the assumption is recorded per step, so one entry is expected.
  // The slots holding -1 are unused.
  ASSERT_EQ(r.assumed.size(), 1u);
  EXPECT_EQ(r.assumed[0].assumption, Assumption::kInputsPresent);
  EXPECT_EQ(r.assumed[0].where.listingLine, 1);
  EXPECT_EQ(r.assumed[0].type, T::WaitInput);
  EXPECT_LE(r.cycleMs, 20u);
}

TEST_F(DryRunTest, WaitInputWithoutInputsAssumesNothing) {
  const auto r = Run({Step(T::WaitInput, {-1, -1, -1, -1, -1}), End()});
  EXPECT_TRUE(r.assumed.empty());
}

struct JumpOnInputCase {
  const char* name;
  float level;  // the level the jump tests for
};

class JumpOnInput : public DryRunTest, public ::testing::WithParamInterface<JumpOnInputCase> {};

TEST_P(JumpOnInput, IsTakenAsNotTakenAndMarked) {
  // Line 1 jumps back to itself on the input: taken, it would never end.
  const auto r = Run({Step(T::Jump, {2, 1, 5, GetParam().level}), Step(T::Delay, {0.1f}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  EXPECT_EQ(r.runsPerLine[1], 1);
  EXPECT_EQ(r.runsPerLine[2], 1);
  ASSERT_EQ(r.assumed.size(), 1u);
  EXPECT_EQ(r.assumed[0].assumption, Assumption::kJumpOnInputNotTaken);
}

INSTANTIATE_TEST_SUITE_P(Levels, JumpOnInput,
                         ::testing::Values(JumpOnInputCase{"OnHigh", 1.0f}, JumpOnInputCase{"OnLow", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DryRunTest, WireBreakCheckSeesNoBreakAtEitherAlarmLevel) {
  // The second parameter is the level that means a break. No single fixed input level would pass
  // both rounds.
  for (float level : {0.0f, 1.0f}) {
    const auto r = Run({Step(T::WireBreakCheck, {6, level}), Step(T::Delay, {0.3f}), End()});
    EXPECT_EQ(r.end, DryRunEnd::kCycleEnd) << "alarm level " << level;
    ASSERT_EQ(r.assumed.size(), 1u);
    EXPECT_EQ(r.assumed[0].assumption, Assumption::kNoWireBreak);
  }
}

TEST_F(DryRunTest, TapeCheckOffIsTakenAsPassed) {
  const auto r = Run({Step(T::TapeCheck, {1, 100, 0, 0x3}), Step(T::Delay, {0.2f}), Step(T::TapeCheck, {0, 100, 0, 0x3}),
                      End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  ASSERT_EQ(r.assumed.size(), 1u);
  EXPECT_EQ(r.assumed[0].assumption, Assumption::kTapeCountsEnough);
  EXPECT_EQ(r.assumed[0].where.line, 3);
}

TEST_F(DryRunTest, EffectivePauseIsTakenAsResumedAtOnce) {
  const auto r = Run({Step(T::Pause, {1}), Step(T::Delay, {0.2f}), Step(T::Pause, {0}), End()});
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  // The step after the first pause ran, and the cycle came to its End, so a pause does not hold up
  // the dry run.
  EXPECT_EQ(r.runsPerLine[2], 1);
  ASSERT_EQ(r.assumed.size(), 1u);  // only the pause that takes effect
  EXPECT_EQ(r.assumed[0].assumption, Assumption::kPauseResumed);
}

TEST_F(DryRunTest, AssumptionInALoopIsListedOnceWithItsCount) {
  const auto r = Run({Step(T::WaitInput, {1, -1, -1, -1, -1}), Step(T::Loop, {1, 3}), End()});
  ASSERT_EQ(r.assumed.size(), 1u);
  // Repeats of the same step are merged into one entry, which keeps the list short however often a
  // loop runs.
  EXPECT_EQ(r.assumed[0].times, 3);
}

TEST_F(DryRunTest, UnknownCalledFileIsTakenAsEmptyAndMarked) {
  // Run is bypassed because it would install a file source, so the settings have to be copied by
  // hand here.
  options.settings = settings;
  const auto r = DryRun({Step(T::CallFile, {9}), Step(T::Delay, {0.1f}), End()}, options);  // no file source
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  ASSERT_EQ(r.assumed.size(), 1u);
  EXPECT_EQ(r.assumed[0].assumption, Assumption::kCalledFileUnknown);
  EXPECT_EQ(r.assumed[0].fileId, 9);
  EXPECT_EQ(r.runsPerLine[2], 1);
}

// ---------------------------------------------------------------- faults

struct FaultCase {
  const char* name;
  std::vector<StepRecord> program;
  // Expected alarm and warning; the test compares the two numbers separately.
  Fault fault;
  StepWhere where;
};

class DryRunFault : public DryRunTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DryRunFault, StopsWithTheMachinesFaultAtItsStep) {
  // Present for every case, though only CallsNestedTooDeep calls it. The call depth must be
  // bounded, or this file would never return.
  files[5] = {Step(T::CallFile, {5}), End()};  // calls itself
  // Needed by MoveBeyondTheSoftLimit; the other programs stay within +-1000.
  settings.softLimitOn.fill(true);
  const FaultCase& fc = GetParam();
  const auto r = Run(fc.program);
  ASSERT_EQ(r.end, DryRunEnd::kFault);
  EXPECT_EQ(r.fault.alarm, fc.fault.alarm);
  EXPECT_EQ(r.fault.warning, fc.fault.warning);
  EXPECT_EQ(r.faultWhere, fc.where);
}

namespace run = sim::run;

std::vector<StepRecord> NestedLoops(int depth) {
  std::vector<StepRecord> p{Step(T::Delay, {0})};
  for (int d = 0; d < depth; ++d) p.push_back(Step(T::Loop, {1, 2}));
  p.push_back(End());
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DryRunFault,
    ::testing::Values(
        FaultCase{"JumpPastTheEnd", {Step(T::Delay, {0.1f}), Step(T::Jump, {0, 9}), End()}, run::kFaultLine, {2, 0, 2}},
        FaultCase{"JumpToLineZero", {Step(T::Jump, {0, 0}), End()}, run::kFaultLine, {1, 0, 1}},
        FaultCase{"LoopStartNotBeforeTheLoop", {Step(T::Delay, {0}), Step(T::Loop, {2, 3}), End()}, run::kFaultLine,
                  {2, 0, 2}},
        FaultCase{"SyncBlockPastTheEnd", {Step(T::SyncRun, {2, 8}), End()}, run::kFaultLine, {1, 0, 1}},
        FaultCase{"SixNestedLoops", NestedLoops(6), run::kFaultNesting, {2, 0, 2}},
        FaultCase{"CallsNestedTooDeep", {Step(T::CallFile, {5}), End()}, run::kFaultNesting, {1, 5, 1}},
        FaultCase{"CallOfAMissingFile", {Step(T::Delay, {0}), Step(T::CallFile, {42}), End()}, run::kFaultBadFile,
                  {2, 0, 2}},
        FaultCase{"ReservedStepType", {Step(T::Reserved13), End()}, run::kFaultStepType, {1, 0, 1}},
        FaultCase{"WaitOnAMissingInput", {Step(T::WaitInput, {500, -1, -1, -1, -1}), End()}, run::kFaultIoPort,
                  {1, 0, 1}},
        FaultCase{"VariableTen", {Step(T::SetVariable, {10, -1, 0, 1}), End()}, run::kFaultVariable, {1, 0, 1}},
        FaultCase{"DivisionByZero", {Step(T::SetVariable, {0, 0, 3, 0}), End()}, run::kFaultOperator, {1, 0, 1}},
        FaultCase{"SyncInsideSync", {Step(T::SyncRun, {2, 2}), Step(T::SyncRun, {3, 3}), End()}, run::kFaultSyncNested,
                  {2, 0, 2}},
        FaultCase{"MoveBeyondTheSoftLimit", {Step(T::Move, {1500, 0, 0, 0, 100, 0, static_cast<float>(kX)}), End()},
                  Fault{c::kAlarmSoftLimitPlusFirst, 0}, {1, 0, 1}},
        FaultCase{"MoveOutputSwitchOutsideItsWay", {Step(T::MoveOutput, {30, 40, 4, 1, 100, 0}), End()},
                  run::kFaultMoveOutput, {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DryRunTest, FiveNestedLoopsAreAllowed) {
  const auto r = Run(NestedLoops(5));
  ASSERT_EQ(r.end, DryRunEnd::kCycleEnd);
  // 2 x 2 x 2 x 2 x 2 passes. Together with the six-loop fault case this fixes the limit at
  // exactly five.
  EXPECT_EQ(r.runsPerLine[1], 32);
}

TEST_F(DryRunTest, EndlessJumpStopsAtTheStepBudget) {
  options.stepBudget = 5000;
  // Neither step waits for anything, so machine time alone would be a poor brake here; the step
  // budget has to end the run.
  const auto r = Run({Step(T::SetVariable, {0, 0, 0, 1}), Step(T::Jump, {0, 1}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kStepBudget);
  EXPECT_GT(r.stepsRun, 5000);
  // Some overrun is allowed, so stepsRun may pass the budget, but by fewer than 2000 steps.
  EXPECT_LT(r.stepsRun, 5000 + 2000);
}

TEST_F(DryRunTest, EndlessMachineLoopStopsAtTheStepBudget) {
  options.stepBudget = 300;
  // Unlike the jump above, each pass here takes 10 ms of machine time, so the budget must also
  // hold when the steps are spread over many scans.
  const auto r = Run({Step(T::Delay, {0.01f}), Step(T::Jump, {0, 1}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kStepBudget);
}

TEST_F(DryRunTest, OverlongCycleStopsAtTheTimeBudget) {
  options.timeBudgetMs = 60'000;
  const auto r = Run({Step(T::Delay, {3600}), End()});
  EXPECT_EQ(r.end, DryRunEnd::kTimeBudget);
  // The stop falls inside the delay, at most one scan past the budget; the run doesn't wait for
  // the step to finish.
  EXPECT_LE(r.cycleMs, 60'000u + 10u);
}

}  // namespace
}  // namespace tolmek::preview
