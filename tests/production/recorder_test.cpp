// The recorder: which rows a sequence of ticks makes.
#include "production/production_recorder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace tolmek::production {
namespace {

using namespace tolmek::contract;

// Rows as short texts, so that a case states what it expects in one line.
class TextSink final : public RecordSink {
 public:
  // Tries the row kinds in turn and writes the fields the cases compare. A missing time becomes
  // \"-\", and \"jump\" is added when the cycle was not seen singly. The station is left out, so
  // the station test further down has a sink of its own.
  void Add(RecordRow row) override {
    std::ostringstream text;
    if (const auto* c = std::get_if<CycleRow>(&row)) {
      text << "cycle@" << c->endedAtMs << " file " << c->fileId << " " << c->fileName << " pieces " << c->pieces
           << " count " << c->count << " seconds " << (c->seconds ? std::to_string(*c->seconds) : "-")
           << (c->seenSingly ? "" : " jump");
    } else if (const auto* r = std::get_if<AlarmRaised>(&row)) {
      text << "raise@" << r->atMs << " " << r->coil;
    } else if (const auto* cl = std::get_if<AlarmCleared>(&row)) {
      text << "clear@" << cl->atMs << " " << cl->coil << (cl->atRelink ? " at relink" : "");
    } else if (const auto* e = std::get_if<RunEvent>(&row)) {
      text << RunEventName(e->kind) << "@" << e->atMs;
    }
    // A kind that none of the branches knows still adds an empty text, so an unexpected row fails
    // the comparison instead of vanishing.
    rows.push_back(text.str());
  }
  std::vector<std::string> rows;
};

// A tick holds a pointer to the name, not a copy, so the name has to outlive the ticks. The case
// table below lives until the program ends, which rules out a local string.
const std::string kDemo = "DEMO";

// A tick on the run screen that read the run block.
TickObservation Run(std::int64_t at, std::uint32_t count, int pieces = 2, int minutes = 0, int seconds = 0,
                    int state = kStateRunning) {
  TickObservation tick;
  tick.atMs = at;
  tick.linked = true;
  tick.screen = kScreenRun;
  // Marks the production fields as really read. Without it a count of 0 could not be told from a
  // count that nobody read.
  tick.runBlockRead = true;
  tick.production = count;
  tick.cyclePieces = pieces;
  tick.cycleMinutes = minutes;
  tick.cycleSeconds = seconds;
  tick.systemState = state;
  tick.fileId = 1;
  tick.fileName = &kDemo;
  return tick;
}

// A tick on the alarm screen that read these coils.
TickObservation Alarms(std::int64_t at, std::initializer_list<int> coils) {
  TickObservation tick;
  tick.atMs = at;
  tick.linked = true;
  tick.screen = kScreenAlarm;
  tick.alarmsRead = true;
  // The set is indexed from the first alarm coil, so coil numbers are shifted down by it. A coil
  // below kBitAlarmFirst would turn into a huge index in the cast.
  for (int coil : coils) tick.alarms.set(static_cast<std::size_t>(coil - kBitAlarmFirst));
  return tick;
}

// Linked, but neither the run block nor the alarms are marked as read: such a tick says nothing
// about the count, yet it does say that the alarm screen is not showing.
TickObservation OtherScreen(std::int64_t at, int screen) {
  TickObservation tick;
  tick.atMs = at;
  tick.linked = true;
  tick.screen = screen;
  return tick;
}

TickObservation Unlinked(std::int64_t at) {
  TickObservation tick;
  // The link flag keeps its default, which means not linked.
  tick.atMs = at;
  return tick;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
struct RecorderCase {
  const char* name;
  std::vector<TickObservation> ticks;
  std::vector<std::string> rows;
};

class RecorderTest : public ::testing::TestWithParam<RecorderCase> {};

// One recorder sees all ticks of a case, so each tick is judged against what the earlier ones
// left. The rows are compared whole, in order, so a surplus row fails as much as a missing one.
TEST_P(RecorderTest, TicksMakeTheseRows) {
  TextSink sink;
  ProductionRecorder recorder(sink);
  for (const TickObservation& tick : GetParam().ticks) recorder.Observe(tick);
  EXPECT_EQ(sink.rows, GetParam().rows);
}

// Growth is split by the pieces per cycle and a remainder goes to the first row: 10 to 15 at 2
// pieces gives 1 + 2 + 2 with counts 11, 13 and 15. The controller reports the time of its latest
// cycle, so the last row alone has one, and all rows of a jump bear the time of the tick that
// found them. A count below the previous one was cleared and is measured from zero: 115 to 4 gives
// two cycles of 2 pieces, 115 to 0 gives none.
const RecorderCase kCases[] = {
    {"first_read_is_only_the_baseline", {Run(1, 10, 2, 1, 5)}, {}},
    {"count_growing_by_one_cycle_is_one_cycle_with_its_time",
     {Run(1, 10), Run(2, 12, 2, 1, 5), Run(3, 12, 2, 1, 5)},
     {"cycle@2 file 1 DEMO pieces 2 count 12 seconds 65"}},
    {"count_jump_of_three_cycles_records_three_marked_rows",
     {Run(1, 10), Run(2, 16, 2, 0, 40)},
     {"cycle@2 file 1 DEMO pieces 2 count 12 seconds - jump", "cycle@2 file 1 DEMO pieces 2 count 14 seconds - jump",
      "cycle@2 file 1 DEMO pieces 2 count 16 seconds 40 jump"}},
    {"jump_that_does_not_divide_gives_the_rest_to_the_first_cycle",
     {Run(1, 10), Run(2, 15, 2, 0, 40)},
     {"cycle@2 file 1 DEMO pieces 1 count 11 seconds - jump", "cycle@2 file 1 DEMO pieces 2 count 13 seconds - jump",
      "cycle@2 file 1 DEMO pieces 2 count 15 seconds 40 jump"}},
    {"growth_below_one_cycles_pieces_is_one_cycle",
     {Run(1, 10, 3), Run(2, 12, 3, 0, 9)},
     {"cycle@2 file 1 DEMO pieces 2 count 12 seconds 9"}},
    {"no_pieces_reported_is_one_cycle", {Run(1, 10, 0), Run(2, 14, 0, 0, 9)}, {"cycle@2 file 1 DEMO pieces 4 count 14 seconds 9"}},
    {"cleared_count_is_a_new_baseline_not_a_cycle",
     {Run(1, 10), Run(2, 0), Run(3, 2, 2, 0, 30)},
     {"cycle@3 file 1 DEMO pieces 2 count 2 seconds 30"}},
    {"cycles_made_on_other_screens_show_as_a_jump",
     {Run(1, 10), OtherScreen(2, 30), OtherScreen(3, 30), Run(4, 14, 2, 0, 20)},
     {"cycle@4 file 1 DEMO pieces 2 count 12 seconds - jump", "cycle@4 file 1 DEMO pieces 2 count 14 seconds 20 jump"}},
    {"cycles_around_a_lost_link_are_its_gap_and_a_jump",
     {Run(1, 10), Unlinked(2), Unlinked(3), Run(4, 16, 2, 0, 30), Run(5, 18, 2, 0, 31)},
     {"link_lost@2", "relinked@4", "cycle@4 file 1 DEMO pieces 2 count 12 seconds - jump",
      "cycle@4 file 1 DEMO pieces 2 count 14 seconds - jump", "cycle@4 file 1 DEMO pieces 2 count 16 seconds 30 jump",
      "cycle@5 file 1 DEMO pieces 2 count 18 seconds 31"}},
    {"relink_on_another_screen_finds_the_jump_when_the_run_page_shows",
     {Run(1, 10), Unlinked(2), OtherScreen(3, 30), Run(4, 14, 2, 0, 30)},
     {"link_lost@2", "relinked@3", "cycle@4 file 1 DEMO pieces 2 count 12 seconds - jump",
      "cycle@4 file 1 DEMO pieces 2 count 14 seconds 30 jump"}},
    {"a_lost_link_before_anything_was_seen_marks_no_gap", {Unlinked(1), Run(2, 10), Run(3, 12, 2, 0, 9)},
     {"cycle@3 file 1 DEMO pieces 2 count 12 seconds 9"}},
    {"a_count_cleared_and_grown_within_one_poll_is_its_cycle",
     {Run(1, 115), Run(2, 1, 2, 0, 30)},
     {"cycle@2 file 1 DEMO pieces 1 count 1 seconds 30"}},
    {"a_count_cleared_and_grown_by_cycles_is_a_jump_from_zero",
     {Run(1, 115), Run(2, 4, 2, 0, 30)},
     {"cycle@2 file 1 DEMO pieces 2 count 2 seconds - jump", "cycle@2 file 1 DEMO pieces 2 count 4 seconds 30 jump"}},
    {"start_pause_resume_stop_follow_the_state",
     {Run(1, 0, 2, 0, 0, kStateIdle), Run(2, 0, 2, 0, 0, kStateRunning), Run(3, 0, 2, 0, 0, kStatePaused),
      Run(4, 0, 2, 0, 0, kStateRunning), Run(5, 0, 2, 0, 0, kStateIdle), Run(6, 0, 2, 0, 0, kStateResetting),
      Run(7, 0, 2, 0, 0, kStateIdle)},
     {"start@2", "pause@3", "resume@4", "stop@5"}},
    {"pause_then_stop_is_a_stop",
     {Run(1, 0, 2, 0, 0, kStateRunning), Run(2, 0, 2, 0, 0, kStatePaused), Run(3, 0, 2, 0, 0, kStateIdle)},
     {"pause@2", "stop@3"}},
    {"alarms_raise_and_clear_by_coil",
     {Alarms(1, {340}), Alarms(2, {340, 363}), Alarms(3, {363}), Alarms(4, {})},
     {"raise@1 340", "raise@2 363", "clear@3 340", "clear@4 363"}},
    {"leaving_the_alarm_screen_clears_what_is_open",
     {Alarms(1, {345, 365}), OtherScreen(2, kScreenRun)},
     {"raise@1 345", "raise@1 365", "clear@2 345", "clear@2 365"}},
    {"an_alarm_read_that_failed_changes_nothing",
     {Alarms(1, {340}), [] {
        TickObservation t = Alarms(2, {});
        // The set is empty because the read failed, not because the alarm went. Taken at its word
        // it would clear 340 at 2 and raise it again at 3.
        t.alarmsRead = false;
        return t;
      }(),
      Alarms(3, {340})},
     {"raise@1 340"}},
    {"an_alarm_raised_again_is_a_new_row",
     {Alarms(1, {340}), OtherScreen(2, kScreenRun), Alarms(3, {340})},
     {"raise@1 340", "clear@2 340", "raise@3 340"}},
    {"an_alarm_gone_at_the_relink_closes_its_row_marked",
     {Alarms(1, {340}), Unlinked(2), OtherScreen(3, kScreenRun)},
     {"raise@1 340", "link_lost@2", "relinked@3", "clear@3 340 at relink"}},
    {"an_alarm_still_active_at_the_relink_keeps_its_one_row",
     {Alarms(1, {340}), Unlinked(2), Alarms(3, {340}), Alarms(4, {})},
     {"raise@1 340", "link_lost@2", "relinked@3", "clear@4 340"}},
    {"the_relink_reconciles_with_the_first_alarm_reading",
     {Alarms(1, {340, 363}), Unlinked(2),
      [] {
        TickObservation t = Alarms(3, {});
        // The link is back at 3 but the alarms are not known yet, so the comparison waits for tick
        // 4. There 340 is gone and closes marked, 363 keeps its row and 345 is new. When 363 goes
        // at 5 it was seen going, so its row has no mark.
        t.alarmsRead = false;
        return t;
      }(),
      Alarms(4, {363, 345}), Alarms(5, {345})},
     {"raise@1 340", "raise@1 363", "link_lost@2", "relinked@3", "clear@4 340 at relink", "raise@4 345",
      "clear@5 363"}},
};

INSTANTIATE_TEST_SUITE_P(Ticks, RecorderTest, ::testing::ValuesIn(kCases), tolmek::testing::CaseName{});

// Every row made after SetStation carries that station, and a new station
// from the next link goes with the rows from then on.
TEST(Recorder, RowsCarryTheStationOfTheirLink) {
  // Keeps the station of each row and drops the rest, so the order of the rows is what links a
  // station to the tick that made it.
  class StationSink final : public RecordSink {
   public:
    void Add(RecordRow row) override {
      std::visit(
          [&](const auto& r) {
            // Decided at compile time for each row kind: a kind without a station member could not
            // compile the first branch and is noted as \"clear\" instead.
            if constexpr (requires { r.station; }) {
              stations.push_back(r.station ? StationText(*r.station) : "none");
            } else {
              stations.push_back("clear");
            }
          },
          row);
    }
    // The slash stays when the machine has no name, which is why the last expected text is
    // \"COM3/\".
    static std::string StationText(const Station& s) { return s.link + "/" + s.machine; }
    std::vector<std::string> stations;
  } sink;
  ProductionRecorder recorder(sink);
  // The namespace is spelled out because a plain Run inside a test body would find the member
  // function Run of GoogleTest's Test class.
  recorder.Observe(production::Run(1, 10, 2, 0, 0, kStateIdle));
  // This cycle comes before any station is set, so its row has none.
  recorder.Observe(production::Run(2, 12, 2, 0, 5, kStateIdle));
  recorder.SetStation({"127.0.0.1:7421", "W07"});
  // The count stays at 12, so the change from idle to running is all that makes a row here.
  recorder.Observe(production::Run(3, 12, 2, 0, 5, kStateRunning));
  recorder.Observe(production::Run(4, 14, 2, 0, 5, kStateRunning));
  recorder.Observe(Alarms(5, {340}));
  // The lost link is recorded while the old station is still set; it is the fourth and last row to
  // carry that station.
  recorder.Observe(Unlinked(6));
  recorder.SetStation({"COM3", ""});
  // Count 14 is a new baseline for the new station. No relink row is made, and alarm 340 from the
  // old station gets no clear row, or \"clear\" would stand in the list.
  recorder.Observe(production::Run(7, 14));
  recorder.Observe(production::Run(8, 16, 2, 0, 5));
  // The link lost marks its gap; the link to another station starts afresh.
  EXPECT_EQ(sink.stations, (std::vector<std::string>{"none", "127.0.0.1:7421/W07", "127.0.0.1:7421/W07",
                                                     "127.0.0.1:7421/W07", "127.0.0.1:7421/W07", "COM3/"}));
}

// A link the operator closes is a gap too; the next link to the same
// station goes on from it, one to another station starts afresh.
TEST(Recorder, ClosedLinkIsAGapAndAnotherStationStartsAfresh) {
  TextSink sink;
  ProductionRecorder recorder(sink);
  recorder.SetStation({"127.0.0.1:7421", ""});
  recorder.Observe(production::Run(1, 10));
  // Closing the link makes its row at once, and it reads \"unlinked\" where a link that dropped
  // reads \"link_lost\".
  recorder.LinkClosed(2);
  recorder.SetStation({"127.0.0.1:7421", ""});
  // The same station was set again, so the baseline of 10 still holds and the 2 pieces made
  // meanwhile are one cycle. Growth by a single cycle is not a jump even across the gap, so it
  // keeps its time.
  recorder.Observe(production::Run(3, 12, 2, 0, 20));
  recorder.Observe(Alarms(4, {340}));
  recorder.LinkClosed(5);
  recorder.SetStation({"127.0.0.1:7422", ""});
  // With the old baseline of 12 this would be 38 pieces, or 19 cycles that this station never made
  // in view of the recorder. The open alarm 340 is not closed either, since another station cannot
  // tell whether it went.
  recorder.Observe(production::Run(6, 50));
  recorder.Observe(production::Run(7, 52, 2, 0, 21));
  EXPECT_EQ(sink.rows, (std::vector<std::string>{"unlinked@2", "relinked@3",
                                                 "cycle@3 file 1 DEMO pieces 2 count 12 seconds 20", "raise@4 340",
                                                 "unlinked@5", "cycle@7 file 1 DEMO pieces 2 count 52 seconds 21"}));
}

// A count that leaps to the top of its two words would be more than a
// billion cycles: the tick makes a bounded number of rows, and their pieces
// still add up to the growth of the count.
TEST(Recorder, AnImplausibleJumpMakesBoundedRowsWhosePiecesAddUp) {
  // Adds up the rows as they come and keeps just the last, since the totals and the final row are
  // all that is checked.
  class CountingSink final : public RecordSink {
   public:
    void Add(RecordRow row) override {
      const auto* c = std::get_if<CycleRow>(&row);
      // A failed assertion returns from Add, so the null pointer is not used below.
      ASSERT_NE(c, nullptr);
      ++rows;
      pieces += static_cast<std::uint64_t>(c->pieces);
      last = *c;
      if (c->seenSingly) ++seenSingly;
    }
    std::uint64_t rows = 0, pieces = 0, seenSingly = 0;
    CycleRow last;
  } sink;
  ProductionRecorder recorder(sink);
  recorder.Observe(production::Run(1, 131073, 3));
  // The growth is 4294836222, or 1431612074 cycles of 3 pieces, far more rows than one tick may
  // make.
  recorder.Observe(production::Run(2, 0xFFFFFFFFu, 3, 0, 7));
  EXPECT_EQ(sink.rows, kMostCyclesOfAJump);
  // The sum is held in 64 bits and must match exactly: limiting the rows may not lose pieces.
  EXPECT_EQ(sink.pieces, 0xFFFFFFFFull - 131073);
  EXPECT_EQ(sink.seenSingly, 0u);
  EXPECT_EQ(sink.last.count, 0xFFFFFFFFu);
  // The last row is an ordinary cycle of 3 pieces that ends on the count read, with its time. The
  // pieces beyond the limit therefore lie in earlier rows.
  EXPECT_EQ(sink.last.pieces, 3);
  EXPECT_EQ(sink.last.seconds, 7);
}

}  // namespace
}  // namespace tolmek::production
