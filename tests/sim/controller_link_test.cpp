// The access layer against the in-process controller and its call record.
#include "link/controller_link.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"

#include <cstring>
#include <string>
#include <vector>

#include "link/contract.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"

namespace tolmek::sim {
namespace {

// Runs the access layer over an in-process library bound to a virtual controller, whose call
// record shows what was sent.
class ControllerLinkTest : public ::testing::Test {
 protected:
  ControllerLinkTest() : controller_(ControllerOptions{6, false, 0}), library_(controller_), link_(library_) {
    link::ControllerHandle handle = nullptr;
    EXPECT_EQ(library_.MC_OpenEth("127.0.0.1", &handle), link::kOk);
    link_.Adopt(handle);
    controller_.ClearCalls();
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& call : controller_.Calls()) out.push_back(call.command);
    return out;
  }

  // Every query answers the given text.
  void AnswerEveryQuery(const std::string& text) {
    // An empty text is made by a fault that stays for every Execute call. Other texts are only
    // placed at register 5000, so just a query that reads a string there sees them.
    Fault fault;
    fault.kind = CallKind::Execute;
    fault.emptyReply = text.empty();
    fault.status = link::kOk;
    fault.once = false;
    // The size is rounded so that at least one zero byte ends the text: 11 characters take 6 words
    // with one spare byte, 4 characters take 3 words with two.
    if (!text.empty()) {
      // Put the text where a query of one string reads it.
      std::vector<std::uint16_t> words((text.size() + 2) / 2, 0);
      std::memcpy(words.data(), text.data(), text.size());
      controller_.SetRegisters(5000, static_cast<std::uint32_t>(words.size()), words.data());
      controller_.ClearCalls();
    }
    if (text.empty()) controller_.AddFault(fault);
  }

  // The library and the link are each built on the member before them, so this order of
  // declaration must stay.
  VirtualController controller_;
  InProcessLibrary library_;
  link::ControllerLink link_;
};

TEST_F(ControllerLinkTest, BitRangeBelowFirstSendsNothing) {
  std::uint8_t packed[2] = {0xAA, 0xAA};
  // Both ends belong to the range, so 5 to 4 is empty; it is refused before a call is made.
  EXPECT_EQ(link_.ReadInputBits(5, 4, packed), link::ERR_BAD_RANGE);
  EXPECT_EQ(link_.ReadOutputBits(9, 0, packed), link::ERR_BAD_RANGE);
  EXPECT_TRUE(controller_.Calls().empty());
}

TEST_F(ControllerLinkTest, SingleInputBitReadsAtItsAddress) {
  controller_.SetBit(contract::kBitInputBase + 4, true);
  // The neighbour is set too, so that reading one bit too many would give 0x03 instead of 0x01.
  controller_.SetBit(contract::kBitInputBase + 5, true);
  std::uint8_t packed = 0;
  ASSERT_EQ(link_.ReadInputBits(4, 4, &packed), link::kOk);
  EXPECT_EQ(packed, 0x01);
  const auto calls = controller_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, CallKind::GetBits);
  EXPECT_EQ(calls[0].start, 10004u);
  EXPECT_EQ(calls[0].count, 1u);
}

TEST_F(ControllerLinkTest, OutputBitsReadFromTheOutputRange) {
  controller_.SetBit(contract::kBitOutputBase + 97, true);
  std::uint8_t packed = 0;
  ASSERT_EQ(link_.ReadOutputBits(96, 103, &packed), link::kOk);
  // Bit 0 of the byte is the first output asked for: output 97 is one past 96 and appears as 0x02.
  // Counting both ends, 96 to 103 makes 8 bits.
  EXPECT_EQ(packed, 0x02);
  EXPECT_EQ(controller_.Calls().at(0).start, 20096u);
  EXPECT_EQ(controller_.Calls().at(0).count, 8u);
}

TEST_F(ControllerLinkTest, EmptyReplyToPositionKeepsOldValue) {
  controller_.SetPosition(0, 12.5f);
  Fault fault;
  fault.kind = CallKind::Execute;
  fault.command = "?MPOS(0)";
  fault.emptyReply = true;
  controller_.AddFault(fault);
  float position = 7.0f;
  // An empty reply leaves the target alone, so a caller keeps its last known position.
  EXPECT_EQ(link_.ReadAxisPosition(0, position), link::ERR_EMPTY_REPLY);
  EXPECT_EQ(position, 7.0f);
  // The fault was a one-off: the next read sees the controller.
  EXPECT_EQ(link_.ReadAxisPosition(0, position), link::kOk);
  EXPECT_EQ(position, 12.5f);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"?MPOS(0)", "?MPOS(0)"}));
}

TEST_F(ControllerLinkTest, ScreenCodeIsQueriedAsText) {
  controller_.SetRegister(contract::kRegScreenCode, 32);
  int code = 0;
  ASSERT_EQ(link_.ReadScreenCode(code), link::kOk);
  EXPECT_EQ(code, 32);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"?modbus_reg(450)"}));
}

TEST_F(ControllerLinkTest, FloatRegistersAreQueriedInOrder) {
  controller_.SetFloat(60, 1.5f);
  controller_.SetFloat(62, -2.25f);
  controller_.SetFloat(64, 100.0f);
  float values[3] = {};
  ASSERT_EQ(link_.ReadFloatRegisters(60, 3, values), link::kOk);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], -2.25f);
  EXPECT_EQ(values[2], 100.0f);
  // A float covers two registers, so the addresses go up by 2, with one query for each value.
  EXPECT_EQ(Commands(),
            (std::vector<std::string>{"?modbus_ieee(60)", "?modbus_ieee(62)", "?modbus_ieee(64)"}));
}

TEST_F(ControllerLinkTest, FirstFailingQueryEndsTheLoop) {
  controller_.SetFloat(60, 1.0f);
  controller_.SetFloat(62, 2.0f);
  Fault fault;
  fault.kind = CallKind::Execute;
  fault.command = "?modbus_ieee(62)";
  fault.status = link::ERR_TIMEOUT;
  controller_.AddFault(fault);
  float values[3] = {9.0f, 9.0f, 9.0f};
  EXPECT_EQ(link_.ReadFloatRegisters(60, 3, values), link::ERR_TIMEOUT);
  // Values read before the failure stay in place, the rest keep 9, and register 64 is not asked
  // for. After an error a caller may therefore hold a partly filled array.
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_EQ(values[1], 9.0f);
  EXPECT_EQ(values[2], 9.0f);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"?modbus_ieee(60)", "?modbus_ieee(62)"}));
}

// 65534 + 2 = 65536 wraps to register 0, both when reading and when writing.
TEST_F(ControllerLinkTest, FloatRegistersWrapModulo65536) {
  float values[2] = {};
  controller_.SetFloat(65534, 3.0f);
  controller_.SetFloat(0, 4.0f);
  ASSERT_EQ(link_.ReadFloatRegisters(65534, 2, values), link::kOk);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"?modbus_ieee(65534)", "?modbus_ieee(0)"}));
  EXPECT_EQ(values[1], 4.0f);
  controller_.ClearCalls();
  const float out[2] = {1.0f, 2.0f};
  ASSERT_EQ(link_.WriteFloatRegisters(65534, 2, out), link::kOk);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"modbus_ieee(65534)=1.000000", "modbus_ieee(0)=2.000000"}));
}

TEST_F(ControllerLinkTest, PostCommandSendsLow16Bits) {
  // 65537 is 0x10001, whose low 16 bits are 1. The command goes out by the call that waits for no
  // acknowledgement.
  ASSERT_EQ(link_.PostCommand(65537), link::kOk);
  const auto calls = controller_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, CallKind::ExecuteNoAck);
  EXPECT_EQ(calls[0].command, "modbus_reg(164) = 1");
  EXPECT_EQ(controller_.Register(contract::kRegCommand), 1);
}

TEST_F(ControllerLinkTest, WriteStepRecordSendsElevenCommands) {
  float record[11];
  // Halves are exact both in binary and in six decimals, so the values can be compared for
  // equality after the trip through text.
  for (int i = 0; i < 11; ++i) record[i] = static_cast<float>(i) + 0.5f;
  ASSERT_EQ(link_.WriteFloatRegisters(810, 11, record), link::kOk);
  std::vector<std::string> expected;
  for (int i = 0; i < 11; ++i) {
    expected.push_back("modbus_ieee(" + std::to_string(810 + 2 * i) + ")=" + std::to_string(i) + ".500000");
  }
  EXPECT_EQ(Commands(), expected);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(controller_.Float(810 + 2 * i), record[i]);
}

TEST_F(ControllerLinkTest, WriteStopsAtFirstFailingSend) {
  Fault fault;
  fault.kind = CallKind::ExecuteNoAck;
  fault.command = "modbus_ieee(812)=2.000000";
  fault.status = link::ERR_LINK_CLOSED;
  controller_.AddFault(fault);
  const float values[3] = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(link_.WriteFloatRegisters(810, 3, values), link::ERR_LINK_CLOSED);
  // The failing send is in the record as well, so two calls mean that the third was not tried and
  // register 814 keeps its 0.
  EXPECT_EQ(controller_.Calls().size(), 2u);
  EXPECT_EQ(controller_.Float(814), 0.0f);
}

// QueryFloats on fixed replies: modbus_string of register 5000 answers the text.
struct QueryCase {
  const char* reply;
  int maximum;
  int count;
  // Expected array contents, which may go past count: -1 marks an entry that must stay untouched.
  std::vector<float> values;
};
void PrintTo(const QueryCase& c, std::ostream* os) {
  *os << "reply \"" << c.reply << "\", at most " << c.maximum << ", expected " << c.count;
}

class QueryFloatsTest : public ControllerLinkTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryFloatsTest, CountsParsedFields) {
  const QueryCase& c = GetParam();
  AnswerEveryQuery(c.reply);
  float values[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  // A start value that no case expects, so a count of 0 has to be written and cannot be left over.
  int count = -5;
  EXPECT_EQ(link_.QueryFloats("modbus_string(5000,100)", values, c.maximum, count), link::kOk);
  EXPECT_EQ(count, c.count);
  for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]) << i;
  EXPECT_EQ(Commands(), (std::vector<std::string>{"?modbus_string(5000,100)"}));
}

// A reply is split at tabs. Reading stops at the maximum or at the first field that is no number:
// the second case counts 1 and does not take the 3.5 after "abc". A reply that starts with no
// number still succeeds, with a count of 0.
INSTANTIATE_TEST_SUITE_P(Replies, QueryFloatsTest,
                         ::testing::Values(QueryCase{"1.5\t2.5\t3.5", 2, 2, {1.5f, 2.5f, -1.0f}},
                                           QueryCase{"1.5\tabc\t3.5", 3, 1, {1.5f, -1.0f}},
                                           QueryCase{"x1\t2", 2, 0, {-1.0f}},
                                           QueryCase{"4\t5\t6", 4, 3, {4.0f, 5.0f, 6.0f, -1.0f}}),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                           return "Reply_" + testing::NameFromText(info.param.reply) + "_AtMost" +
                                  std::to_string(info.param.maximum);
                         });

TEST_F(ControllerLinkTest, QueryFloatsOverProgramVariables) {
  std::vector<float> file(contract::kProgramBlockFloats, 0.0f);
  file[0] = contract::kProgramFileMagic;
  file[1] = 100.0f;
  file[2] = 6.0f;
  file[3] = 2.0f;
  file[4] = 'A';
  file[12 + 1000 * 3 + 1] = 0.1f;  // para3 of row 1
  ASSERT_EQ(controller_.FlashWriteFloats(7, static_cast<std::uint32_t>(file.size()), file.data()), link::kOk);
  // The variables queried below speak of the current file, so file 7 has to be made current first.
  controller_.SetCurrentFile(7);
  float values[12] = {};
  int count = 0;
  // The list ends in a comma, which must not count as a further field: six names give a count of
  // 6.
  ASSERT_EQ(link_.QueryFloats("g_fileflag,g_filevesion,g_fileaxisnum,g_totallines,g_curfilename(0),g_apara3(1),",
                              values, 12, count),
            link::kOk);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(values[0], 349403.0f);
  EXPECT_EQ(values[3], 2.0f);
  EXPECT_EQ(values[4], 65.0f);
  EXPECT_EQ(values[5], 0.1f);
}

TEST_F(ControllerLinkTest, EmptyReplyToQueryIsAnError) {
  AnswerEveryQuery("");
  float values[2] = {};
  int count = 9;
  EXPECT_EQ(link_.QueryFloats("g_curfileid", values, 2, count), link::ERR_EMPTY_REPLY);
  // Neither output is touched on an empty reply: count keeps 9 and value, below, keeps 3.
  EXPECT_EQ(count, 9);
  int value = 3;
  EXPECT_EQ(link_.QueryInt("g_curfileid", value), link::ERR_EMPTY_REPLY);
  EXPECT_EQ(value, 3);
}

// Library errors come back unchanged from every call of the layer.
TEST_F(ControllerLinkTest, LibraryErrorsPassThrough) {
  // The last code has no name here, which shows that a status is handed on without being mapped or
  // filtered.
  const link::Status errors[] = {link::ERR_TIMEOUT, link::ERR_LINK_CLOSED, 12345};
  for (const link::Status error : errors) {
    // These faults stay until cleared, so those of the previous error must go before new ones are
    // added.
    controller_.ClearFaults();
    for (const CallKind kind : {CallKind::Execute, CallKind::ExecuteNoAck, CallKind::GetBits}) {
      Fault fault;
      fault.kind = kind;
      fault.status = error;
      fault.once = false;
      controller_.AddFault(fault);
    }
    float f = 0.0f;
    int i = 0;
    std::uint8_t packed = 0;
    EXPECT_EQ(link_.ReadAxisPosition(1, f), error);
    EXPECT_EQ(link_.ReadScreenCode(i), error);
    EXPECT_EQ(link_.PostCommand(4), error);
    EXPECT_EQ(link_.ReadFloatRegisters(60, 1, &f), error);
    EXPECT_EQ(link_.WriteFloatRegisters(60, 1, &f), error);
    EXPECT_EQ(link_.QueryFloats("g_curfileid", &f, 1, i), error);
    EXPECT_EQ(link_.QueryInt("g_curfileid", i), error);
    EXPECT_EQ(link_.ReadInputBits(0, 7, &packed), error);
  }
}

TEST_F(ControllerLinkTest, ClosedHandleIsRefused) {
  // The link goes on holding this handle after it is closed, so its next calls must come back with
  // the handle error.
  const link::ControllerHandle handle = link_.handle();
  ASSERT_EQ(library_.MC_Close(handle), link::kOk);
  int code = 0;
  EXPECT_EQ(link_.ReadScreenCode(code), link::ERR_BAD_HANDLE);
  EXPECT_EQ(link_.PostCommand(1), link::ERR_BAD_HANDLE);
  EXPECT_EQ(library_.MC_Close(handle), link::ERR_BAD_HANDLE);
  // A call on a closed handle is turned away before it reaches the controller and leaves nothing
  // in the record.
  EXPECT_TRUE(controller_.Calls().empty());
}

}  // namespace
}  // namespace tolmek::sim
