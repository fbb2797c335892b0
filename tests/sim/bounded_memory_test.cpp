// Memory that a client cannot make grow: the call record is a ring bounded
// in entries and text bytes, and a query whose reply would pass the reply
// limit is refused while it is built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/status.h"
#include "sim/call_record.h"
#include "sim/text_interpreter.h"
#include "sim/virtual_controller.h"

namespace tolmek::sim {
namespace {

// Registers 0 .. 32767 all hold two non-zero bytes, so that modbus_string
// over them delivers every byte it is asked for.
void FillRegistersWithText(VirtualController& controller) {
  // The low byte of a word comes first in the text, so the registers read as "abab" and so on.
  // 32768 words hold 65536 bytes, enough for a string of 65535.
  std::vector<std::uint16_t> words(32768, static_cast<std::uint16_t>('a' | ('b' << 8)));
  ASSERT_EQ(controller.SetRegisters(0, static_cast<std::uint32_t>(words.size()), words.data()), link::kOk);
}

// Each expression adds 23 characters to the query but asks for 65535 bytes of reply, so a short
// query can demand a huge answer.
std::string QueryOfManyLongStrings(int expressions) {
  std::string query = "?";
  for (int i = 0; i < expressions; ++i) query += "modbus_string(0,65535),";
  return query;
}

TEST(CallRecordRing, AMillionCallsKeepOnlyTheLatestOnes) {
  ControllerOptions options;
  options.machineProgram = false;
  VirtualController controller(options);
  constexpr std::uint32_t kCalls = 1000000;
  std::uint16_t word = 0;
  // The start cycles through 0 to 999, which lets the checks below tell from an entry's start
  // which call it was.
  for (std::uint32_t i = 0; i < kCalls; ++i) ASSERT_EQ(controller.GetRegisters(i % 1000, 1, &word), link::kOk);
  const CallRecordUse use = controller.RecordUse();
  EXPECT_EQ(use.entries, CallRecord::kDefaultMaxEntries);
  EXPECT_EQ(use.dropped, kCalls - CallRecord::kDefaultMaxEntries);
  const auto calls = controller.Calls();
  ASSERT_EQ(calls.size(), CallRecord::kDefaultMaxEntries);
  EXPECT_EQ(calls.back().start, (kCalls - 1) % 1000);
  // The oldest entry left is call number kCalls minus the bound, counted from 0; the last call,
  // 999999, has start 999.
  EXPECT_EQ(calls.front().start, (kCalls - CallRecord::kDefaultMaxEntries) % 1000);
}

// Fifty entries stay under the entry bound of 100, so only the byte bound of 1000 can push entries
// out. It is checked after every Add, not just at the end.
TEST(CallRecordRing, TextBytesStayWithinTheirBound) {
  CallRecord record(100, 1000);
  for (int i = 0; i < 50; ++i) {
    CallEntry entry;
    entry.command = std::string(300, 'x');
    entry.reply = std::string(300, 'y');
    record.Add(entry);
    EXPECT_LE(record.textBytes(), 1000u);
  }
  // Two entries of 600 bytes do not fit in 1000: only the latest is kept.
  EXPECT_EQ(record.size(), 1u);
  CallEntry huge;
  huge.command = std::string(5000, 'z');
  record.Add(huge);
  EXPECT_LE(record.textBytes(), 1000u);
  ASSERT_EQ(record.size(), 1u);
  // A text too long for the record is cut, not refused: 5000 characters become 500. With the 600
  // bytes already held that makes 1100, so the older entry goes.
  EXPECT_EQ(record.entries().back().command, std::string(500, 'z'));
}

TEST(OversizedQuery, IsRefusedAndLeavesMemoryBounded) {
  VirtualController controller;
  FillRegistersWithText(controller);
  // 2800 expressions make 64401 characters, and a full reply would run to about 183 MB.
  const std::string query = QueryOfManyLongStrings(2800);  // about 65 kB of text
  ASSERT_GT(query.size(), 60000u);
  for (int i = 0; i < 4; ++i) {
    // Filled beforehand to show that a refused query empties the caller's reply.
    std::string reply = "left over";
    EXPECT_EQ(controller.Execute(query, &reply), link::ERR_FRAME_TOO_LARGE);
    EXPECT_TRUE(reply.empty());
  }
  // The refused queries are recorded as well, so their long texts must also fit the bound.
  EXPECT_LE(controller.RecordUse().textBytes, CallRecord::kDefaultMaxTextBytes);
  // A query that fits is still answered.
  std::string reply;
  EXPECT_EQ(controller.Execute("?modbus_string(0,4)", &reply), link::kOk);
  EXPECT_EQ(reply, "abab");
}

struct LimitCase {
  const char* name;
  const char* query;
  link::Status status;
  std::size_t replySize;
};

class ReplyLimit : public ::testing::TestWithParam<LimitCase> {};

// The interpreter gets a limit of 100 bytes. The 2000 registers hold 4000 bytes of text, so even
// the request for 3999 is stopped by the limit and not by a lack of data.
TEST_P(ReplyLimit, AppliesWhileTheReplyIsBuilt) {
  Memory memory;
  ProgramVariables program;
  for (std::uint32_t r = 0; r < 2000; ++r) memory.SetReg(r, static_cast<std::uint16_t>('c' | ('d' << 8)));
  TextInterpreter interpreter(memory, program, 100);
  const TextOutcome outcome = interpreter.Run(GetParam().query);
  EXPECT_EQ(outcome.status, GetParam().status);
  EXPECT_EQ(outcome.reply.size(), GetParam().replySize);
}

// Each register holds 'c' and 'd', which is 25699 as a number, five digits. Two values and a
// separator make 11 bytes; seventeen values and sixteen separators make 101, one past the limit. A
// refused query returns no part of its reply, hence size 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyLimit,
    ::testing::Values(LimitCase{"ExactlyAtTheLimit", "?modbus_string(0,100)", link::kOk, 100},
                      LimitCase{"OneByteOver", "?modbus_string(0,101)", link::ERR_FRAME_TOO_LARGE, 0},
                      LimitCase{"OneHugeString", "?modbus_string(0,3999)", link::ERR_FRAME_TOO_LARGE, 0},
                      LimitCase{"ManyShortValues",
                                "?modbus_reg(0),modbus_reg(0),modbus_reg(0),modbus_reg(0),modbus_reg(0),"
                                "modbus_reg(0),modbus_reg(0),modbus_reg(0),modbus_reg(0),modbus_reg(0),"
                                "modbus_reg(0),modbus_reg(0),modbus_reg(0),modbus_reg(0),modbus_reg(0),"
                                "modbus_reg(0),modbus_reg(0)",
                                link::ERR_FRAME_TOO_LARGE, 0},
                      LimitCase{"FewShortValues", "?modbus_reg(0),modbus_reg(0)", link::kOk, 11}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmek::sim
