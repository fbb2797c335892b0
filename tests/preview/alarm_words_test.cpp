// The dry run names a fault with the alarm text the alarm list shows.
#include <gtest/gtest.h>

#include "app/alarm/alarm_texts.h"
#include "link/contract.h"
#include "sim/run/run_faults.h"

namespace tolmek::preview {
namespace {

TEST(AlarmWords, EveryRunFaultReadsAsOnTheAlarmList) {
  int named = 0;
  for (int coil = contract::kBitAlarmFirst; coil <= contract::kBitAlarmLast; ++coil) {
    const std::string_view words = sim::run::RunAlarmText(static_cast<std::uint16_t>(coil));
    if (words.empty()) continue;
    ++named;
    EXPECT_EQ(words, alarm::AlarmText(coil)) << "coil " << coil;
  }
  EXPECT_EQ(named, 11 + 12);  // 334, 336 to 344, 363 and the twelve soft limits
}

}  // namespace
}  // namespace tolmek::preview
