// The alarm list merge, the alarm texts and the input wait, against the
// in-process controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarm/alarm_list.h"
#include "text/alarm_texts.h"
#include "alarm/input_wait.h"
#include "io/io_name_table.h"
#include "link/contract.h"
#include "text/gbk.h"
#include "tests/support/passive_link.h"

namespace tolmek::alarm {
namespace {

namespace c = contract;
using testing::LinkedController;

// Bit 0 stands for the first alarm coil, so coil 345 becomes bit 15. A coil below the first would
// turn into a huge index through the unsigned cast, so callers pass alarm coils alone.
AlarmCoils Active(std::initializer_list<int> coils) {
  AlarmCoils active;
  for (int coil : coils) active.set(static_cast<std::size_t>(coil - c::kBitAlarmFirst));
  return active;
}

struct TextCase {
  int coil;
  const char* text;
};

class AlarmTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AlarmTextTest, CoilHasItsText) { EXPECT_EQ(AlarmText(GetParam().coil), GetParam().text); }

// The expected texts are written out here in coil order, so a shifted or swapped entry in
// AlarmText shows up. The range runs one coil past each end of 330 to 399, which checks that the
// neighbours 329 and 400 give an empty text.
std::vector<TextCase> AllCoils() {
  const char* named[] = {"移動輸出指令參數錯", "絞線異常報警", "運算符錯", "變量號錯", "同步指令運行錯",
                         "同步指令不能嵌套", "產量到達報警", "指令類型錯", "循環嵌套太多", "行號錯",
                         "IO端口號錯", "X軸伺服告警", "Y軸伺服告警", "Z軸伺服告警", "U軸伺服告警",
                         "A軸伺服告警", "B軸伺服告警", "X軸正限位報警", "Y軸正限位報警", "Z軸正限位報警",
                         "U軸正限位報警", "A軸正限位報警", "B軸正限位報警", "X軸負限位報警", "Y軸負限位報警",
                         "Z軸負限位報警", "U軸負限位報警", "A軸負限位報警", "B軸負限位報警", "斷線報警",
                         "包膠門報警", "急停報警", "軸使能報警", "低氣壓報警", "X軸速度過沖",
                         "Y軸速度過沖", "Z軸速度過沖", "U軸速度過沖", "A軸速度過沖", "B軸速度過沖"};
  std::vector<TextCase> cases;
  for (int coil = 329; coil <= 400; ++coil) {
    // The 40 names belong to coils 334 to 373: coil 345 takes named[11], the X axis servo alarm,
    // and coil 363 takes named[29], the wire break. Coils 330 to 333 and 374 to 399 are alarms
    // that have no text.
    const bool hasText = coil >= 334 && coil <= 373;
    cases.push_back({coil, hasText ? named[coil - 334] : ""});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCoil, AlarmTextTest, ::testing::ValuesIn(AllCoils()),
                         [](const auto& info) { return "coil" + std::to_string(info.param.coil); });

TEST(AlarmText, TextsFitTheirTwentyByteSlots) {
  // 19 bytes of GBK at most: two bytes a Chinese character, one a Latin letter.
  for (int coil = 330; coil <= 399; ++coil) {
    int gbkBytes = 0;
    std::string_view t = AlarmText(coil);
    for (std::size_t i = 0; i < t.size();) {
      const auto byte = static_cast<unsigned char>(t[i]);
      // The lead byte of a UTF-8 character gives its length, and stepping by that length keeps i
      // on lead bytes. "X軸伺服告警" counts 1 + 5 * 2 = 11 GBK bytes, though it takes 16 in UTF-8.
      const std::size_t len = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      gbkBytes += len == 1 ? 1 : 2;
      i += len;
    }
    EXPECT_LE(gbkBytes, 19) << coil;
  }
}

struct MergeCase {
  const char* name;
  std::vector<std::vector<int>> ticks;  // the active coils of each tick
  std::vector<int> rows;                // the rows after the last tick
  int inserts;                          // rows inserted over all ticks
  int removes;
};

class AlarmMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(AlarmMergeTest, RowsFollowTheCoilsInCoilOrder) {
  const MergeCase& m = GetParam();
  // The rows live across the ticks, so each merge starts from what the tick before it left and the
  // insert and remove counts add up over the whole case.
  AlarmRowVector rows;
  for (const auto& tick : m.ticks) {
    AlarmCoils active;
    for (int coil : tick) active.set(static_cast<std::size_t>(coil - 330));
    MergeAlarms(active, rows);
    // After every tick: exactly the active coils, ascending.
    std::vector<int> expected;
    // Built from the bits and not from the tick's list, so the expected order is ascending however
    // a case lists its coils.
    for (int coil = 330; coil <= 399; ++coil) {
      if (active[static_cast<std::size_t>(coil - 330)]) expected.push_back(coil);
    }
    EXPECT_EQ(rows.coils(), expected);
  }
  EXPECT_EQ(rows.coils(), m.rows);
  // The counts tell a merge from a rebuild. For {345, 363} followed by {345} a merge makes 2
  // inserts and 1 remove, while clearing and refilling the list would end with the same row but
  // more of both.
  EXPECT_EQ(rows.inserts, m.inserts);
  EXPECT_EQ(rows.removes, m.removes);
}

std::vector<int> AllAlarmCoils() {
  std::vector<int> all;
  for (int coil = 330; coil <= 399; ++coil) all.push_back(coil);
  return all;
}

// AppearAndClearInAnyOrder adds 399, adds 340, drops 399, adds 330 and 373, then drops 330 and
// 340: 4 inserts and 3 removes, with 373 left.
INSTANTIATE_TEST_SUITE_P(
    Ticks, AlarmMergeTest,
    ::testing::Values(
        MergeCase{"ServoAndWireBreakFromEmpty", {{345, 363}}, {345, 363}, 2, 0},
        MergeCase{"WireBreakClearsAloneTheServoRowStays", {{345, 363}, {345}}, {345}, 2, 1},
        MergeCase{"SameCoilsAgainChangeNothing", {{340}, {340}, {340}}, {340}, 1, 0},
        MergeCase{"LowerCoilArrivesBeforeTheShownOne", {{363}, {331, 363}}, {331, 363}, 2, 0},
        MergeCase{"CoilArrivesBetweenTwoShown", {{334, 399}, {334, 350, 399}}, {334, 350, 399}, 3, 0},
        MergeCase{"AppearAndClearInAnyOrder", {{399}, {340, 399}, {340}, {330, 340, 373}, {373}}, {373}, 4, 3},
        MergeCase{"EveryCoilAtOnceThenNone", {AllAlarmCoils(), {}}, {}, 70, 70},
        MergeCase{"CoilWithoutTextIsListed", {{331}}, {331}, 1, 0},
        MergeCase{"FirstAndLastCoil", {{330, 399}}, {330, 399}, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlarmNumberText, ThreeDigits) {
  EXPECT_EQ(AlarmNumberText(331), "331");
  EXPECT_EQ(AlarmNumberText(7), "007");
}

TEST(ReadAlarmCoils, OneReadOfSeventyCoils) {
  LinkedController lc;
  lc.controller.SetBit(345, true);
  lc.controller.SetBit(363, true);
  lc.controller.SetBit(329, true);  // outside the range: not an alarm
  lc.controller.SetBit(400, true);
  AlarmCoils active;
  ASSERT_TRUE(ReadAlarmCoils(lc.link, active));
  EXPECT_EQ(active, Active({345, 363}));
  auto reads = lc.CallsOf(sim::CallKind::GetBits);
  // One block read has to cover the range. Starting at 330 with 70 coils it ends at 399, which
  // leaves out both neighbours set above.
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].start, 330u);
  EXPECT_EQ(reads[0].count, 70u);
}

TEST(ReadAlarmCoils, FailedReadLeavesTheCoils) {
  LinkedController lc;
  lc.controller.SetBit(340, true);
  // Starts with a coil that the controller does not have set, so kept bits can be told from newly
  // read ones.
  AlarmCoils active = Active({363});
  lc.Fail(sim::CallKind::GetBits);
  EXPECT_FALSE(ReadAlarmCoils(lc.link, active));
  EXPECT_EQ(active, Active({363}));
  // The failure holds for one call, so the retry succeeds and replaces the old bits: 363 goes and
  // 340 comes.
  EXPECT_TRUE(ReadAlarmCoils(lc.link, active));
  EXPECT_EQ(active, Active({340}));
}

struct WaitCase {
  const char* name;
  // The raw register is unsigned but the number is read as signed, so 0xFFFF is expected as -1.
  std::uint16_t reg41;
  int number;
  std::string label;
};

class InputWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(InputWaitTest, NumberAndLabel) {
  LinkedController lc;
  io::IoNameTable names;
  // Names are stored in GBK while the label is compared as UTF-8, so the refresh has to convert.
  // Input 40 is the one input named here; the other cases get generated names.
  names.SetInputName(40, text::Utf8ToGbk("感應"));
  lc.controller.SetRegister(c::kRegMissingInput, GetParam().reg41);
  InputWait wait;
  ASSERT_TRUE(RefreshInputWait(lc.link, names, wait));
  EXPECT_TRUE(wait.read);
  EXPECT_EQ(wait.number, GetParam().number);
  EXPECT_EQ(wait.name, GetParam().label);
}

// A blank ends the label in the cases from 24 up and for -1, but not for 5 and 23. The generated
// names also come in two spellings, 輸入 for 5, 23, 32 and 95 and 输入 for 24, 96 and -1, and the
// tests hold both exactly.
INSTANTIATE_TEST_SUITE_P(
    Register41, InputWaitTest,
    ::testing::Values(WaitCase{"NamedInputWithBlank", 40, 40, "感應 "}, WaitCase{"DefaultNameOfInput32", 32, 32, "輸入32 "},
                      WaitCase{"Input95", 95, 95, "輸入95 "}, WaitCase{"LowInputWithoutBlank", 5, 5, "輸入5"},
                      WaitCase{"Input23", 23, 23, "輸入23"}, WaitCase{"UnnamedInput24", 24, 24, "输入24 "},
                      WaitCase{"Input96BeyondTheNamedRange", 96, 96, "输入96 "},
                      WaitCase{"NegativeNumber", 0xFFFF, -1, "输入-1 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputWait, FailedReadKeepsWhatWasShown) {
  LinkedController lc;
  io::IoNameTable names;
  lc.controller.SetRegister(c::kRegMissingInput, 33);
  InputWait wait;
  ASSERT_TRUE(RefreshInputWait(lc.link, names, wait));
  // The register moves on before the failing read, so 33 can only be the value kept from the first
  // refresh.
  lc.controller.SetRegister(c::kRegMissingInput, 34);
  lc.Fail(sim::CallKind::GetRegisters, c::kRegMissingInput);
  EXPECT_FALSE(RefreshInputWait(lc.link, names, wait));
  EXPECT_EQ(wait.number, 33);
  EXPECT_EQ(wait.name, "輸入33 ");
}

// Bit 0 carries coil 250 and bit 1 carries coil 251. With both buttons down the result is 0x01 and
// not 0x03, so the two coils are not set together.
TEST(InputWait, ButtonCoils) {
  EXPECT_EQ(InputWaitCoils(true, false), 0x01);   // 250 = 1, 251 = 0
  EXPECT_EQ(InputWaitCoils(false, true), 0x02);   // 250 = 0, 251 = 1
  EXPECT_EQ(InputWaitCoils(true, true), 0x01);    // "排除" first
  EXPECT_EQ(InputWaitCoils(false, false), 0x00);  // release
}

}  // namespace
}  // namespace tolmek::alarm
