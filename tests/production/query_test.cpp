// Reading the record back: ranges, the summary and the CSV export.
#include "production/record_query.h"

#include <gtest/gtest.h>

#include <sstream>

#include "production/iso_time.h"
#include "production/record_store.h"
#include "tests/support/temp_dir.h"

namespace tolmek::production {
namespace {

// The milliseconds are not zero, so a time text that dropped them would fail the CSV comparison
// below.
constexpr std::int64_t kT0 = 1798209307250;  // 2026-12-25T14:35:07.250Z
constexpr std::int64_t kHour = 3600000;

// Null seconds stand for a cycle whose time was not measured. Fields left alone keep their
// defaults, which the CSV test shows as count 0, seen_singly 1 and an empty station.
CycleRecord Cycle(std::int64_t at, std::optional<int> seconds, int pieces = 2) {
  CycleRecord c;
  c.endedAt = IsoUtc(at);
  c.endedAtMs = at;
  c.fileId = 1;
  c.fileName = "DEMO";
  c.seconds = seconds;
  c.pieces = pieces;
  return c;
}

TEST(RecordQueryTest, SummaryGivesMedianQuartilesAndAlarmsByCoil) {
  RecordRows rows;
  // The times come unsorted, so the summary has to order them itself: 30, 40, 50, 60.
  for (int s : {60, 30, 50, 40}) rows.cycles.push_back(Cycle(kT0, s));
  rows.cycles.push_back(Cycle(kT0, std::nullopt, 3));  // part of a jump: pieces, no time
  // Coil 340 comes twice with 363 in between, so counting by coil cannot lean on equal coils being
  // neighbours.
  rows.alarms = {{340, "", "", 0, {}}, {363, "", "", 0, {}}, {340, "", "", 0, {}}};
  const CycleSummary s = Summarize(rows);
  EXPECT_EQ(s.cycles, 5u);
  // Four timed cycles of 2 pieces and the untimed one of 3 make 11.
  EXPECT_EQ(s.pieces, 11);
  EXPECT_EQ(s.timedCycles, 4u);
  // Values between two sorted times are interpolated: the median sits at position 0.5 * 3 = 1.5,
  // halfway from 40 to 50; the quartiles at 0.75 and 2.25 give 30 + 7.5 and 50 + 2.5.
  EXPECT_DOUBLE_EQ(s.median, 45);
  EXPECT_DOUBLE_EQ(s.lowerQuartile, 37.5);
  EXPECT_DOUBLE_EQ(s.upperQuartile, 52.5);
  EXPECT_EQ(s.fastest, 30);
  EXPECT_EQ(s.slowest, 60);
  EXPECT_EQ(s.alarmsByCoil, (std::map<int, int>{{340, 2}, {363, 1}}));

  std::ostringstream text;
  WriteSummary(text, s);
  EXPECT_NE(text.str().find("cycles: 5\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("median 45 s"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("coil 340: 2\n"), std::string::npos) << text.str();
}

TEST(RecordQueryTest, SummaryOfNothingMeasuredSaysSo) {
  RecordRows rows;
  rows.cycles.push_back(Cycle(kT0, std::nullopt));
  std::ostringstream text;
  WriteSummary(text, Summarize(rows));
  EXPECT_NE(text.str().find("cycle time: none measured"), std::string::npos) << text.str();
}

TEST(RecordQueryTest, CsvMergesKindsByTimeAndQuotesTexts) {
  RecordRows rows;
  rows.cycles.push_back(Cycle(kT0, 65));
  rows.cycles.back().station = "192.168.1.20:7421";
  rows.cycles.back().machine = "W07";
  CycleRecord odd = Cycle(kT0 + 2000, std::nullopt);
  // This name needs both treatments: the leading = gets an apostrophe, then the comma and quotes
  // make the cell quoted with its inner quotes doubled.
  odd.fileName = "=A,\"B\"";
  odd.seenSingly = false;
  rows.cycles.push_back(odd);
  rows.alarms.push_back({340, "產量到達報警", IsoUtc(kT0 + 1000), kT0 + 1000, IsoUtc(kT0 + 1500), "COM3", "", true});
  // The event is the earliest row although its kind is added last, so writing kind after kind
  // would give the wrong order.
  rows.events.push_back({IsoUtc(kT0 - 1000), kT0 - 1000, "start", 3, "COM3", ""});
  std::ostringstream csv;
  WriteCsv(csv, rows);
  // The whole text is compared, which also fixes the UTF-8 byte order mark, the CRLF line ends and
  // an empty cell, not 0, for a time that was not measured.
  EXPECT_EQ(csv.str(),
            "\xEF\xBB\xBF"
            "kind,time_utc,file_id,file_name,seconds,pieces,count,seen_singly,coil,text,cleared_at_utc,state,station,"
            "machine,cleared_at_relink\r\n"
            "start,2026-12-25T14:35:06.250Z,,,,,,,,,,3,COM3,,\r\n"
            "cycle,2026-12-25T14:35:07.250Z,1,DEMO,65,2,0,1,,,,,192.168.1.20:7421,W07,\r\n"
            "alarm,2026-12-25T14:35:08.250Z,,,,,,,340,產量到達報警,2026-12-25T14:35:08.750Z,,COM3,,1\r\n"
            "cycle,2026-12-25T14:35:09.250Z,1,\"'=A,\"\"B\"\"\",,2,0,0,,,,,,,\r\n");
}

// A file is not trusted to hold the times this program wrote: a time cell
// that a spreadsheet would run as a formula is made text like a name cell.
TEST(RecordQueryTest, CsvNeutralisesFormulasInTimeAndStationCells) {
  RecordRows rows;
  rows.cycles.push_back(Cycle(kT0, 65));
  rows.cycles.back().endedAt = "=HYPERLINK(\"x\")";
  rows.cycles.back().machine = "+W07";
  // With the two cells above, the four leading characters =, +, @ and - are covered. The raise
  // time here holds the @ and the clear time the -.
  rows.alarms.push_back({340, "", "@SUM(1)", kT0, std::string("-1"), "", ""});
  std::ostringstream csv;
  WriteCsv(csv, rows);
  EXPECT_NE(csv.str().find("cycle,\"'=HYPERLINK(\"\"x\"\")\","), std::string::npos) << csv.str();
  EXPECT_NE(csv.str().find(",'+W07,\r\n"), std::string::npos) << csv.str();
  EXPECT_NE(csv.str().find("alarm,'@SUM(1),"), std::string::npos) << csv.str();
  EXPECT_NE(csv.str().find(",'-1,"), std::string::npos) << csv.str();
}

TEST(RecordQueryTest, StationTextNamesTheMachineBeforeItsLink) {
  EXPECT_EQ(StationText("192.168.1.20:7421", "W07"), "W07 (192.168.1.20:7421)");
  EXPECT_EQ(StationText("COM3", ""), "COM3");
  EXPECT_EQ(StationText("", "W07"), "W07");
  EXPECT_EQ(StationText("", ""), "");
}

TEST(RecordQueryTest, PiecesPerHourByTheHoursStart) {
  const std::int64_t hour = kT0 - kT0 % kHour;
  // The last millisecond of the hour still belongs to it, 2 + 3 = 5 pieces, and the next
  // millisecond opens a new entry with 4.
  const auto hours = PiecesPerHour({Cycle(hour, 1, 2), Cycle(hour + kHour - 1, 1, 3), Cycle(hour + kHour, 1, 4)});
  EXPECT_EQ(hours, (std::map<std::int64_t, std::int64_t>{{hour, 5}, {hour + kHour, 4}}));
}

TEST(RecordQueryTest, RangeTakesItsStartAndLeavesItsEnd) {
  tolmek::testing::TempDir dir;
  RecordStore store;
  ASSERT_TRUE(store.OpenForWriting(dir / "p.sqlite", 1000).ok());
  std::vector<RecordRow> write;
  for (int i = 0; i < 5; ++i) {
    CycleRow c;
    c.endedAtMs = kT0 + i * kHour;
    // The count doubles as the row's index, so the checks below can tell which hours were loaded.
    c.count = static_cast<std::uint32_t>(i);
    write.push_back(c);
    write.push_back(AlarmRaised{kT0 + i * kHour, 340});
  }
  ASSERT_TRUE(store.Write(write).ok());
  RecordRows rows;
  // Of the hours 0 to 4 this takes 1 and 2: hour 1 lies on the start and is in, hour 3 lies on the
  // end and is out.
  ASSERT_TRUE(LoadRecord(store.database(), {kT0 + kHour, kT0 + 3 * kHour}, rows).ok());
  ASSERT_EQ(rows.cycles.size(), 2u);
  EXPECT_EQ(rows.cycles[0].count, 1);
  EXPECT_EQ(rows.cycles[1].count, 2);
  EXPECT_EQ(rows.alarms.size(), 2u);
  // No end means open to the latest row. The same rows object is passed again and must end with
  // hour 4 alone, so a load replaces what it held.
  ASSERT_TRUE(LoadRecord(store.database(), {kT0 + 4 * kHour, std::nullopt}, rows).ok());
  EXPECT_EQ(rows.cycles.size(), 1u);
}

}  // namespace
}  // namespace tolmek::production
