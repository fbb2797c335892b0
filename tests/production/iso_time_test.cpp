// Times of the record: ISO 8601 in UTC, written and read.
#include "production/iso_time.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace tolmek::production {
namespace {

// Pins both directions of the time text against fixed millisecond counts: IsoUtc writes a count
// since 1970, ParseIsoUtc reads a text back or gives nullopt. A table drives the parser's short
// forms and refusals, and a closing round trip feeds written texts to the parser. A count before
// 1970 must borrow from the day before: -1 is 23:59:59.999 of 1969-12-31.
TEST(IsoTimeTest, WritesUtcWithMilliseconds) {
  EXPECT_EQ(IsoUtc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(IsoUtc(1798209307250), "2026-12-25T14:35:07.250Z");
  EXPECT_EQ(IsoUtc(951782400000), "2000-02-29T00:00:00.000Z");
  EXPECT_EQ(IsoUtc(-1), "1969-12-31T23:59:59.999Z");
}

struct ParseCase {
  const char* name;
  const char* text;
  std::optional<std::int64_t> ms;
};

class IsoParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IsoParseTest, ReadsOrRefuses) { EXPECT_EQ(ParseIsoUtc(GetParam().text), GetParam().ms); }

// Parts left out count as zero, so a date alone is its midnight. A fraction is scaled by its
// digits: ".2" is 200 ms.
const ParseCase kParseCases[] = {
    {"date_only", "2026-12-25", 1798156800000},
    {"minutes", "2026-12-25T14:35", 1798209300000},
    {"seconds_with_zone", "2026-12-25T14:35:07Z", 1798209307000},
    {"space_instead_of_T", "2026-12-25 14:35:07", 1798209307000},
    {"milliseconds", "2026-12-25T14:35:07.250Z", 1798209307250},
    {"one_fraction_digit", "2026-12-25T14:35:07.2", 1798209307200},
    {"leap_day", "2000-02-29", 951782400000},
    {"no_leap_day_in_2026", "2026-02-29", std::nullopt},
    {"month_13", "2026-13-01", std::nullopt},
    {"hour_24", "2026-12-25T24:00", std::nullopt},
    {"trailing_text", "2026-12-25x", std::nullopt},
    {"zone_offset_is_not_taken", "2026-12-25T14:35:07+01:00", std::nullopt},
    {"empty", "", std::nullopt},
    {"fraction_without_digits", "2026-12-25T14:35:07.Z", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, IsoParseTest, ::testing::ValuesIn(kParseCases), tolmek::testing::CaseName{});

TEST(IsoTimeTest, WrittenTimesReadBackAndSortAsTheTimes) {
  // Must stay ascending, as each text is compared with the one before it.
  const std::int64_t times[] = {0, 999, 1000, 59999, 1798209307250, 4102444799999};
  // An empty string sorts before any other, so the first comparison holds.
  std::string last;
  for (std::int64_t t : times) {
    const std::string text = IsoUtc(t);
    EXPECT_EQ(ParseIsoUtc(text), t) << text;
    EXPECT_LT(last, text);
    last = text;
  }
}

}  // namespace
}  // namespace tolmek::production
