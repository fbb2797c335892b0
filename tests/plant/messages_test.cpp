// The payloads of the plant link's topics, as a consumer reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plant/plant_messages.h"
#include "production/iso_time.h"

namespace tolmek::plant {
namespace {

using nlohmann::json;

// A linked machine with its fields filled in. The tests take it as it is or change one field, so a
// new field of the snapshot should get a value here too, one that differs from its default.
StatusSnapshot Running() {
  StatusSnapshot s;
  s.atMs = 1767225600000;  // 2026-01-01T00:00:00Z
  s.linked = true;
  s.screen = contract::kScreenAlarm;
  s.runKnown = true;
  s.state = contract::kStateRunning;
  s.fileId = 3;
  s.fileName = "\xC0\x40\xBE\x80";  // 繞線 in GBK
  s.count = 42;
  s.target = 500;
  s.lastCycleSeconds = 37;
  // The alarm set is indexed from the first alarm coil, not by coil number. Coil 363 is therefore
  // stored at 363 - kBitAlarmFirst, and the payload has to add the offset back to report 363.
  s.alarms.set(363 - contract::kBitAlarmFirst);
  return s;
}

TEST(StatusPayloadTest, HoldsEveryFieldOfTheStatus) {
  const json status = json::parse(StatusPayload(Running(), true, "W07"));
  EXPECT_EQ(status["machine"], "W07");
  EXPECT_EQ(status["online"], true);
  EXPECT_EQ(status["linked"], true);
  EXPECT_EQ(status["screen"], 100);
  EXPECT_EQ(status["state"], "running");
  EXPECT_EQ(status["file_id"], 3);
  // The snapshot holds the controller's GBK bytes, and the payload must carry the same name in
  // UTF-8, as JSON requires.
  EXPECT_EQ(status["file_name"], "繞線");
  EXPECT_EQ(status["count"], 42);
  EXPECT_EQ(status["target"], 500);
  EXPECT_EQ(status["last_cycle_seconds"], 37);
  ASSERT_EQ(status["alarms"].size(), 1u);
  EXPECT_EQ(status["alarms"][0]["coil"], 363);
  EXPECT_FALSE(status["alarms"][0]["text"].get<std::string>().empty());
  EXPECT_EQ(status["time"], "2026-01-01T00:00:00.000Z");
}

// The snapshot has nothing but its time set. Null keeps a value that was not read apart from a
// real 0, such as a count of 0 at the start of a run.
TEST(StatusPayloadTest, WhatWasNeverReadIsNull) {
  StatusSnapshot unlinked;
  unlinked.atMs = 1767225600000;
  const json status = json::parse(StatusPayload(unlinked, false, "W07"));
  EXPECT_EQ(status["online"], false);
  EXPECT_EQ(status["linked"], false);
  for (const char* key : {"screen", "state", "file_id", "file_name", "count", "target", "last_cycle_seconds"}) {
    EXPECT_TRUE(status[key].is_null()) << key;
  }
  // Alarms is an empty array and not null, so a consumer can loop over it without a special case.
  EXPECT_TRUE(status["alarms"].is_array());
  EXPECT_TRUE(status["alarms"].empty());
}

TEST(StatusPayloadTest, AFileNameThatIsNoSoundTextStillGivesValidJson) {
  StatusSnapshot s = Running();
  // 0xFF cannot begin a GBK character, and 0x81 can but has no second byte after it, so the
  // conversion meets both an invalid and a cut-off character.
  s.fileName = "\xFF\xFF\x81";
  // With false as the last argument the parser returns a discarded value instead of throwing,
  // which the next check turns into an ordinary failure.
  const json status = json::parse(StatusPayload(s, true, "W07"), nullptr, false);
  ASSERT_FALSE(status.is_discarded());
  EXPECT_TRUE(status["file_name"].is_string());
}

TEST(StatusSnapshotTest, SameAsLeavesOnlyTheTimeOut) {
  const StatusSnapshot a = Running();
  StatusSnapshot b = a;
  b.atMs += 5000;
  EXPECT_TRUE(a.SameAs(b));
  b.count += 1;
  EXPECT_FALSE(a.SameAs(b));
  // Starting again from a copy of a before each change leaves a single field different, so each
  // comparison shows that this field alone is enough.
  b = a;
  b.alarms.reset();
  EXPECT_FALSE(a.SameAs(b));
  b = a;
  b.linked = false;
  EXPECT_FALSE(a.SameAs(b));
}

TEST(CyclePayloadTest, HoldsTheRowWithItsIdAsSeq) {
  CycleMessage c;
  c.record = "5f0c2a9e81d34b67";
  c.seq = 17;
  c.endedAt = "2026-01-01T08:00:01.250Z";
  c.fileId = 2;
  c.fileName = "DEMO";
  c.seconds = 12;
  c.pieces = 4;
  c.count = 68;
  json cycle = json::parse(CyclePayload(c));
  // Comparing whole objects also fails on a key too many or too few, so this fixes the set of keys
  // as well as their values.
  EXPECT_EQ(cycle, json::parse(R"({"record": "5f0c2a9e81d34b67", "seq": 17, "ended_at": "2026-01-01T08:00:01.250Z", "file_id": 2,
                                   "file_name": "DEMO", "seconds": 12, "pieces": 4, "count": 68})"));
  c.seconds.reset();
  cycle = json::parse(CyclePayload(c));
  EXPECT_TRUE(cycle["seconds"].is_null());
}

TEST(AlarmPayloadTest, ARaiseHasNoClearTimeAndAClearHasIt) {
  AlarmMessage a;
  a.record = "5f0c2a9e81d34b67";
  a.seq = 5;
  a.coil = 363;
  a.text = "斷線報警";
  a.raisedAt = "2026-01-01T08:00:00.000Z";
  // The comparison needs cleared_at to be present as null; a payload that left the key out would
  // not be equal.
  EXPECT_EQ(json::parse(AlarmPayload(a)), json::parse(R"({"record": "5f0c2a9e81d34b67", "seq": 5, "coil": 363, "text": "斷線報警",
                                                         "raised_at": "2026-01-01T08:00:00.000Z",
                                                         "cleared_at": null})"));
  a.clearedAt = "2026-01-01T08:00:09.500Z";
  EXPECT_EQ(json::parse(AlarmPayload(a))["cleared_at"], "2026-01-01T08:00:09.500Z");
}

// MachineOfTopic in the fleet view takes the machine's name back out of the status form, so the
// two have to change together.
TEST(TopicsTest, AreUnderTheMachinesName) {
  EXPECT_EQ(StatusTopic("W07"), "tolmek/W07/status");
  EXPECT_EQ(CyclesTopic("W07"), "tolmek/W07/cycles");
  EXPECT_EQ(AlarmsTopic("W07"), "tolmek/W07/alarms");
}

}  // namespace
}  // namespace tolmek::plant
