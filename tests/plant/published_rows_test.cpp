// The plant link's tracking of published rows in the production record
// file: what counts as published at the first opening, what a restart sends
// again, and clears that wait for their raise.
#include <gtest/gtest.h>

#include "plant/published_rows.h"

#include <cstdio>
#include "production/record_store.h"
#include "tests/support/temp_dir.h"

namespace tolmek::plant {
namespace {

using production::AlarmCleared;
using production::AlarmRaised;
using production::CycleRow;
using production::RecordRow;

// When the plant link started, in these tests: 10 s after 1970 began.
constexpr std::int64_t kStarted = 10000;

// The time is what the tests set against kStarted: 1000 lies before the link's start, 11000 after
// it. The count is the controller's piece count and is separate from the row's seq, which the
// record file assigns.
CycleRow Cycle(std::int64_t atMs, std::uint32_t count) {
  CycleRow c;
  c.endedAtMs = atMs;
  c.fileId = 1;
  c.fileName = "DEMO";
  c.seconds = 9;
  c.pieces = 1;
  c.count = count;
  return c;
}

// Two parties work on one file: store_ is the writer, and each test opens its own PublishedRows on
// the same path. The writer opens first, because PublishedRows refuses a file the writer has not
// made. dir_ is declared before store_ and so destroyed after it, once the writer is gone.
class PublishedRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.valid());
    path_ = dir_ / "production.sqlite";
    ASSERT_TRUE(store_.OpenForWriting(path_, 1000).ok());
  }
  void Write(std::vector<RecordRow> rows) { ASSERT_TRUE(store_.Write(rows).ok()); }
  // Reads at most 100 rows, so a test that writes more would see a shortened list. The seqs come
  // back in the order CyclesAfter gave them.
  std::vector<std::int64_t> CycleSeqs(PublishedRows& rows, std::int64_t after) {
    std::vector<CycleMessage> cycles;
    EXPECT_TRUE(rows.CyclesAfter(after, 100, cycles).ok());
    std::vector<std::int64_t> seqs;
    for (const CycleMessage& c : cycles) seqs.push_back(c.seq);
    return seqs;
  }

  tolmek::testing::TempDir dir_;
  std::string path_;
  production::RecordStore store_;
};

TEST_F(PublishedRowsTest, TheRowsFromBeforeTheLinkStartedCountAsPublished) {
  Write({Cycle(1000, 1), Cycle(2000, 2), AlarmRaised{2500, 363, {}}, AlarmCleared{2600, 363}});
  // Made after the start, before the first opening: waiting.
  Write({Cycle(11000, 3), AlarmRaised{11500, 340, {}}});
  // The first opening decides what counts as published. Cycles 1 and 2 and alarm 1 lie before
  // 10000, which gives the marks 2 and 1. Cycle 3 and alarm 2 lie after it and make the two
  // waiting rows.
  PublishedRows rows;
  ASSERT_TRUE(rows.Open(path_, "W07", kStarted, 1000).ok());
  PublishedProgress progress;
  ASSERT_TRUE(rows.Progress(progress).ok());
  EXPECT_EQ(progress.cyclesThrough, 2);
  EXPECT_EQ(progress.alarmsThrough, 1);
  std::uint64_t waiting = 99;
  ASSERT_TRUE(rows.Waiting(waiting).ok());
  EXPECT_EQ(waiting, 2u);
  std::vector<AlarmMessage> clears;
  // Alarm 1 is within the mark and has a clear, so it would be listed here if its clear from
  // before the start did not count as published too.
  ASSERT_TRUE(rows.PendingClears(progress.alarmsThrough, 10, clears).ok());
  EXPECT_TRUE(clears.empty());

  // What comes after is waiting too, in order, with the row's own values.
  Write({Cycle(12000, 4)});
  ASSERT_TRUE(rows.Waiting(waiting).ok());
  EXPECT_EQ(waiting, 3u);
  std::vector<CycleMessage> cycles;
  ASSERT_TRUE(rows.CyclesAfter(progress.cyclesThrough, 10, cycles).ok());
  ASSERT_EQ(cycles.size(), 2u);
  EXPECT_EQ(cycles[0].seq, 3);
  EXPECT_EQ(cycles[0].endedAt, "1970-01-01T00:00:11.000Z");
  EXPECT_EQ(cycles[0].count, 3);
  EXPECT_EQ(cycles[0].fileName, "DEMO");
  EXPECT_EQ(cycles[1].seq, 4);
}

TEST_F(PublishedRowsTest, WhatWasNotMarkedIsWaitingAgainAfterARestart) {
  {
    PublishedRows rows;
    ASSERT_TRUE(rows.Open(path_, "W07", kStarted, 1000).ok());
    // These times lie before kStarted, yet the rows are waiting, because they were written after
    // the first opening. The second opening below must not draw that line anew, or it would take
    // cycles 2 and 3 for published and they would be lost.
    Write({Cycle(1000, 1), Cycle(2000, 2), Cycle(3000, 3)});
    // The arguments are the cycles mark, the alarms mark and the seqs of clears that went out. An
    // empty optional leaves its mark as it is.
    ASSERT_TRUE(rows.Mark(1, std::nullopt, {}).ok());
  }
  PublishedRows again;
  ASSERT_TRUE(again.Open(path_, "W07", kStarted, 1000).ok());
  PublishedProgress progress;
  ASSERT_TRUE(again.Progress(progress).ok());
  EXPECT_EQ(progress.cyclesThrough, 1);
  EXPECT_EQ(CycleSeqs(again, progress.cyclesThrough), (std::vector<std::int64_t>{2, 3}));
  std::uint64_t waiting = 0;
  ASSERT_TRUE(again.Waiting(waiting).ok());
  EXPECT_EQ(waiting, 2u);
  // A mark never moves back.
  ASSERT_TRUE(again.Mark(3, std::nullopt, {}).ok());
  // The lower mark is accepted without an error and changes nothing, so a late acknowledgement
  // cannot cause rows to be sent twice.
  ASSERT_TRUE(again.Mark(2, std::nullopt, {}).ok());
  ASSERT_TRUE(again.Progress(progress).ok());
  EXPECT_EQ(progress.cyclesThrough, 3);
}

TEST_F(PublishedRowsTest, AClearWaitsForItsRaiseAndGoesOnce) {
  PublishedRows rows;
  ASSERT_TRUE(rows.Open(path_, "W07", kStarted, 1000).ok());
  // Alarms are numbered apart from cycles, so 363 gets seq 1 and 340 gets seq 2. A clear names
  // just its coil and is matched to the raise of that coil, here seq 2.
  Write({AlarmRaised{1000, 363, {}}, AlarmRaised{1100, 340, {}}, AlarmCleared{1500, 340}});
  std::vector<AlarmMessage> clears;
  // The first argument is the seq through which raises are acknowledged. With 0 none is, so the
  // clear of 340 is held back, though Waiting already counts it.
  ASSERT_TRUE(rows.PendingClears(0, 10, clears).ok());
  EXPECT_TRUE(clears.empty()) << "a clear went before its raise was acknowledged";
  std::uint64_t waiting = 0;
  ASSERT_TRUE(rows.Waiting(waiting).ok());
  EXPECT_EQ(waiting, 3u);  // two raises and a clear

  ASSERT_TRUE(rows.Mark(std::nullopt, 2, {}).ok());
  ASSERT_TRUE(rows.PendingClears(2, 10, clears).ok());
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].seq, 2);
  EXPECT_EQ(clears[0].coil, 340);
  ASSERT_TRUE(clears[0].clearedAt.has_value());
  EXPECT_EQ(*clears[0].clearedAt, "1970-01-01T00:00:01.500Z");

  // Clears are marked one by one by their alarm's seq and not with a running mark, since alarms
  // can clear in another order than they were raised.
  ASSERT_TRUE(rows.Mark(std::nullopt, std::nullopt, {2}).ok());
  ASSERT_TRUE(rows.PendingClears(2, 10, clears).ok());
  EXPECT_TRUE(clears.empty());
  ASSERT_TRUE(rows.Waiting(waiting).ok());
  // Alarm 1 still stands, but its raise is marked and it has no clear yet, so nothing is left to
  // send.
  EXPECT_EQ(waiting, 0u);

  // The clear of the first comes later, in a later write.
  Write({AlarmCleared{2000, 363}});
  // Seq 1 lies below both the alarms mark and the clear already sent for seq 2, and is still
  // found. A single highest-seq mark for clears would have skipped it.
  ASSERT_TRUE(rows.PendingClears(2, 10, clears).ok());
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].seq, 1);
}

TEST_F(PublishedRowsTest, ChangedSeesTheWritersCommits) {
  PublishedRows rows;
  ASSERT_TRUE(rows.Open(path_, "W07", kStarted, 1000).ok());
  // The result of the first call is ignored; it sets the state that later calls compare with. Each
  // call uses the change up, so a second one without a write in between gives false.
  rows.Changed();
  EXPECT_FALSE(rows.Changed());
  Write({Cycle(1000, 1)});
  EXPECT_TRUE(rows.Changed());
  EXPECT_FALSE(rows.Changed());
  // Its own marks are not the writer's rows.
  ASSERT_TRUE(rows.Mark(1, std::nullopt, {}).ok());
  EXPECT_FALSE(rows.Changed());
}

TEST_F(PublishedRowsTest, RowsNamedForAnotherMachineAreNotThisMachines) {
  PublishedRows rows;
  ASSERT_TRUE(rows.Open(path_, "W07", kStarted, 1000).ok());
  // The address is the same for all of them, so the machine name alone decides whose row it is.
  const auto named = [](const char* machine) {
    return std::make_shared<const production::Station>(production::Station{"127.0.0.1:7421", machine});
  };
  CycleRow ours = Cycle(1000, 1);
  ours.station = named("W07");
  CycleRow unnamed = Cycle(2000, 2);
  unnamed.station = named("");
  CycleRow theirs = Cycle(3000, 3);
  theirs.station = named("W05");
  CycleRow last = Cycle(4000, 4);
  last.station = named("W07");
  Write({ours, unnamed, theirs, last, AlarmRaised{4500, 363, named("W05")}, AlarmCleared{4600, 363}});
  // A row with an empty machine name counts as this machine's own. Skipping W05's cycle leaves a
  // gap in the seqs, so a gap does not mean that a row was lost.
  EXPECT_EQ(CycleSeqs(rows, 0), (std::vector<std::int64_t>{1, 2, 4}));
  std::vector<AlarmMessage> raises;
  ASSERT_TRUE(rows.RaisesAfter(0, 10, raises).ok());
  EXPECT_TRUE(raises.empty());
  std::vector<AlarmMessage> clears;
  // A mark of 10 lies above the one alarm's seq, so the list is not empty for want of an
  // acknowledged raise. The clear carries no station and is left out because its raise belongs to
  // W05.
  ASSERT_TRUE(rows.PendingClears(10, 10, clears).ok());
  EXPECT_TRUE(clears.empty());
  std::uint64_t waiting = 0;
  ASSERT_TRUE(rows.Waiting(waiting).ok());
  EXPECT_EQ(waiting, 3u);
}

TEST_F(PublishedRowsTest, TheRecordKeepsItsNameAndANewFileHasAnother) {
  std::string first;
  {
    PublishedRows rows;
    ASSERT_TRUE(rows.Open(path_, "W07", kStarted, 1000).ok());
    first = rows.recordId();
    Write({Cycle(1000, 1)});
    Write({Cycle(2000, 2)});
    std::vector<CycleMessage> cycles;
    ASSERT_TRUE(rows.CyclesAfter(0, 10, cycles).ok());
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(cycles[0].record, first);
  }
  EXPECT_EQ(first.size(), 16u);
  PublishedRows again;
  ASSERT_TRUE(again.Open(path_, "W07", kStarted, 1000).ok());
  // The id is kept with the record file, so a reopened file gives the same one. Consumers can tell
  // rows by record and seq together, since seq alone starts again in a new file.
  EXPECT_EQ(again.recordId(), first);
  EXPECT_TRUE(again.StillAtPath());

  // The file moved aside and a new one begun at its path.
  store_.Close();
  ASSERT_EQ(std::rename(path_.c_str(), (path_ + ".aside").c_str()), 0);
  // The open connection still reads the renamed file without an error, so a check of the path is
  // what reveals that the writer's file is no longer there.
  EXPECT_FALSE(again.StillAtPath());
  ASSERT_TRUE(store_.OpenForWriting(path_, 1000).ok());
  PublishedRows fresh;
  ASSERT_TRUE(fresh.Open(path_, "W07", kStarted, 1000).ok());
  EXPECT_NE(fresh.recordId(), first);
}

TEST(PublishedRowsOpenTest, AFileTheWriterHasNotMadeIsNotOpened) {
  tolmek::testing::TempDir dir;
  PublishedRows rows;
  // Opening must fail rather than create the file, since making it is the writer's part.
  EXPECT_FALSE(rows.Open(dir / "production.sqlite", "W07", kStarted, 100).ok());
  EXPECT_FALSE(rows.is_open());
  // An empty database without the record's tables neither.
  sqlite::Database other;
  ASSERT_TRUE(other.Open(dir / "other.sqlite", sqlite::kOpenReadWrite | sqlite::kOpenCreate).ok());
  // SQLite writes nothing to a new file before the first change, so this table makes it a real
  // database, one that lacks the record's tables.
  ASSERT_TRUE(other.Exec("CREATE TABLE unrelated(x)").ok());
  EXPECT_FALSE(rows.Open(dir / "other.sqlite", "W07", kStarted, 100).ok());
}

}  // namespace
}  // namespace tolmek::plant
