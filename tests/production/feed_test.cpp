// The feed between the session and the record: what the run and alarm
// duties read in a tick becomes rows in the file, against the in-process
// virtual controller as a passive register store.
#include "production/production_feed.h"

#include <gtest/gtest.h>

#include "alarm/alarm_duty.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "production/record_query.h"
#include "run/run_duty.h"
#include "session/controller_session.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/temp_dir.h"

namespace tolmek::production {
namespace {

using namespace contract;

class FeedTest : public ::testing::Test {
 protected:
  FeedTest() {
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller_.flashForSetup().Write(kBlockParameters, params::kBlockFloats, block.data());
    controller_.SetBit(kBitAxisConfig + 1, true);  // six axes
    controller_.SetRegister(kRegScreenCode, kScreenRun);
    session_.RegisterDuty(app::ScreenPage::Run, run_);
    session_.RegisterDuty(app::ScreenPage::Alarm, alarms_);
  }
  void Link() {
    ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
    ASSERT_EQ(session_.ConnectSetup(), link::kOk);
  }
  void Tick() {
    session_.Tick();
    feed_.Tick(session_, run_, alarms_);
  }
  void SetCycle(std::uint32_t production, int pieces, int minutes, int seconds) {
    controller_.SetRegister(kRegProduction, static_cast<std::uint16_t>(production & 0xFFFF));
    controller_.SetRegister(kRegProduction + 1, static_cast<std::uint16_t>(production >> 16));
    controller_.SetRegister(kRegCyclePieces, static_cast<std::uint16_t>(pieces));
    controller_.SetRegister(kRegCycleMinutes, static_cast<std::uint16_t>(minutes));
    controller_.SetRegister(kRegCycleSeconds, static_cast<std::uint16_t>(seconds));
  }
  RecordRows Rows() {
    EXPECT_TRUE(feed_.writer().Flush());
    sqlite::Database db;
    EXPECT_TRUE(db.Open(feed_.path(), sqlite::kOpenReadOnly).ok());
    RecordRows rows;
    EXPECT_TRUE(LoadRecord(db, {}, rows).ok());
    return rows;
  }

  tolmek::testing::TempDir dir_;
  sim::VirtualController controller_{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library_{controller_};
  session::ControllerSession session_{library_};
  session::RunDuty run_{session_};
  alarm::AlarmDuty alarms_;
  ProductionFeed feed_{WriterOptions{dir_ / "production.sqlite", 1000, std::chrono::milliseconds(1)}};
};

TEST_F(FeedTest, RunBlockReadsBecomeCyclesWithTheControllersTime) {
  Link();
  SetCycle(65536 + 10, 2, 0, 0);  // the count spans both registers
  controller_.SetRegister(kRegSystemState, kStateIdle);
  Tick();
  controller_.SetRegister(kRegSystemState, kStateRunning);
  Tick();
  SetCycle(65536 + 12, 2, 1, 5);
  Tick();
  // On another screen the run block is not read: a cycle made meanwhile
  // shows when the run screen is back, with the one after it.
  controller_.SetRegister(kRegScreenCode, kScreenManual);
  Tick();
  SetCycle(65536 + 14, 2, 1, 7);
  Tick();
  SetCycle(65536 + 16, 2, 1, 9);
  controller_.SetRegister(kRegScreenCode, kScreenRun);
  Tick();

  const RecordRows rows = Rows();
  ASSERT_EQ(rows.cycles.size(), 3u);
  EXPECT_EQ(rows.cycles[0].seconds, 65);
  EXPECT_EQ(rows.cycles[0].count, 65536 + 12);
  EXPECT_EQ(rows.cycles[0].pieces, 2);
  EXPECT_TRUE(rows.cycles[0].seenSingly);
  EXPECT_EQ(rows.cycles[0].fileId, session_.state().currentProgram.fileId);
  EXPECT_FALSE(rows.cycles[1].seconds.has_value());
  EXPECT_FALSE(rows.cycles[1].seenSingly);
  EXPECT_EQ(rows.cycles[2].seconds, 69);
  EXPECT_EQ(rows.cycles[2].count, 65536 + 16);
  ASSERT_EQ(rows.events.size(), 1u);
  EXPECT_EQ(rows.events[0].event, "start");
}

TEST_F(FeedTest, AlarmScreenReadsBecomeAlarmRows) {
  Link();
  Tick();
  controller_.SetBit(363, true);
  controller_.SetRegister(kRegScreenCode, kScreenAlarm);
  Tick();
  Tick();
  controller_.SetBit(363, false);
  controller_.SetRegister(kRegScreenCode, kScreenRun);
  Tick();
  const RecordRows rows = Rows();
  ASSERT_EQ(rows.alarms.size(), 1u);
  EXPECT_EQ(rows.alarms[0].coil, 363);
  EXPECT_EQ(rows.alarms[0].text, "斷線報警");
  ASSERT_TRUE(rows.alarms[0].clearedAt.has_value());
  EXPECT_LE(rows.alarms[0].raisedAt, *rows.alarms[0].clearedAt);
}

// A lost link to the same station goes on from what the record knew: the
// cycles made meanwhile are the jump of the count, between the run events
// that mark the gap. A link to another station starts over.
TEST_F(FeedTest, LostLinkRecordsTheUnseenCyclesAndAnotherStationStartsOver) {
  feed_.SetStation({"127.0.0.1", ""});
  Link();
  SetCycle(10, 2, 0, 30);
  Tick();
  session_.link().Close();
  feed_.LinkLost();
  SetCycle(16, 2, 0, 31);
  feed_.SetStation({"127.0.0.1", ""});
  Link();
  Tick();
  RecordRows rows = Rows();
  ASSERT_EQ(rows.cycles.size(), 3u);
  std::int64_t pieces = 0;
  for (const CycleRecord& c : rows.cycles) {
    EXPECT_FALSE(c.seenSingly);
    EXPECT_EQ(c.station, "127.0.0.1");
    pieces += c.pieces;
  }
  EXPECT_EQ(pieces, 6);
  EXPECT_EQ(rows.cycles.back().count, 16);
  ASSERT_EQ(rows.events.size(), 2u);
  EXPECT_EQ(rows.events[0].event, "link_lost");
  EXPECT_EQ(rows.events[1].event, "relinked");

  session_.link().Close();
  feed_.LinkLost();
  SetCycle(40, 2, 0, 31);
  feed_.SetStation({"127.0.0.1:7422", ""});
  Link();
  Tick();
  EXPECT_EQ(Rows().cycles.size(), 3u);  // the count of another controller is a new baseline
}

}  // namespace
}  // namespace tolmek::production
