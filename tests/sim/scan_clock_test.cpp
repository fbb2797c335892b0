// The machine's clock in tolmek-sim: wall-clock time times the speed, in
// whole milliseconds, with what a step may make up bounded to a few scans
// of wall-clock time, so that a frozen process does not run its frozen time
// at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim/scan_clock.h"

namespace tolmek::sim {
namespace {

using std::chrono::microseconds;

struct ClockCase {
  const char* name;
  double speed;
  std::vector<long> gapsUs;          // wall-clock time before each step
  std::vector<std::uint32_t> steps;  // the simulated milliseconds of each step
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ScanClockSteps : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ScanClockSteps, GiveTheSimulatedTime) {
  const ClockCase& c = GetParam();
  ASSERT_EQ(c.gapsUs.size(), c.steps.size());
  auto now = ScanClock::Clock::time_point{} + std::chrono::hours(1);
  ScanClock clock(c.speed, now);
  for (std::size_t i = 0; i < c.gapsUs.size(); ++i) {
    now += microseconds(c.gapsUs[i]);
    EXPECT_EQ(clock.Step(now), c.steps[i]) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanClockSteps,
    ::testing::Values(
        ClockCase{"OneScanAtRealSpeed", 1.0, {10'000, 10'000}, {10, 10}},
        ClockCase{"TheSpeedScalesTheTime", 20.0, {10'000, 2'500}, {200, 50}},
        ClockCase{"PartsOfAMillisecondGatherUntilWhole", 1.0, {400, 400, 400, 400}, {0, 0, 1, 0}},
        ClockCase{"ASlowSpeedGathersToo", 0.25, {1'000, 1'000, 1'000, 1'000, 2'000}, {0, 0, 0, 1, 0}},
        ClockCase{"AStepMakesUpAFewScansAtMost", 1.0, {10'000, 50'000, 80'000}, {10, 50, 50}},
        // Eight seconds frozen with a jog bit set moved the axis 40 mm.
        ClockCase{"AFrozenProcessLosesTheFrozenTime", 1.0, {10'000, 8'000'000, 10'000}, {10, 50, 10}},
        ClockCase{"AFrozenFastProcessToo", 100.0, {8'000'000, 10'000}, {5'000, 1'000}}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmek::sim
