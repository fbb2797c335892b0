// The console commands, the call trace and the contents of a new flash.
#include "sim/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/contract.h"
#include "params/parameter_block.h"
#include "params/parameter_store.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "sim/trace.h"

#include <nlohmann/json.hpp>

namespace tolmek::sim {
namespace {

namespace c = contract;

// Records what the console asks of the links, the number of drops and the last stall, with no real
// connection behind it.
class FakeLinks : public LinkControl {
 public:
  void DropAllLinks() override { ++drops; }
  void SetReplyStall(std::uint32_t ms) override { stall = ms; }
  int drops = 0;
  std::uint32_t stall = 0;
};

class ConsoleTest : public ::testing::Test {
 protected:
  VirtualController controller_{ControllerOptions{6, true, 0}};
  FakeLinks links_;
  Console console_{controller_, &links_};
};

TEST_F(ConsoleTest, MemoryCommands) {
  struct Case {
    const char* line;
    const char* answer;
  } cases[] = {
      {"input 5 1", "ok"},        {"output 96 1", "ok"},     {"reg 29 70", "ok"},   {"reg 29", "ok 70"},
      {"reg 74 -1", "ok"},        {"reg 74", "ok 65535"},    {"bit 93 1", "ok"},    {"bit 93", "ok 1"},
      {"float 810 2.5", "ok"},    {"float 810", "ok 2.5"},   {"teststep", "ok"},    {"tape 16 42", "ok"},
      {"  reg   29  ", "ok 70"},  {"drop", "ok"},            {"stall 250", "ok"},
  };
  // The rows share one console and run in order, so a read sees what an earlier row wrote: "reg
  // 29" answers 70 because of the row before it. A register is 16 bits wide, so -1 reads back as
  // 65535.
  for (const auto& t : cases) EXPECT_EQ(console_.Execute(t.line), t.answer) << t.line;
  EXPECT_TRUE(controller_.Bit(c::kBitInputBase + 5));
  EXPECT_TRUE(controller_.Bit(c::kBitOutputBase + 96));
  EXPECT_EQ(controller_.Register(c::kRegTestRunAsk), 1);
  // Tapes are numbered from 1 in the command but from 0 in the registers, so tape 16 lands at
  // offset 15.
  EXPECT_EQ(controller_.Register(c::kRegTapeCounts + 15), 42);
  EXPECT_EQ(links_.drops, 1);
  EXPECT_EQ(links_.stall, 250u);
}

TEST_F(ConsoleTest, BadLinesAnswerErrorAndChangeNothing) {
  // Mixes values just past a limit, missing or surplus arguments, text where a number belongs and
  // an unknown word.
  for (const char* line : {"", "input 128 1", "input 5 2", "input 5", "output -1 0", "alarm 329 1", "alarm 400 1",
                           "reg 65536", "reg 1 70000", "reg x", "bit 1 5", "float 65535", "float 1 abc", "screen",
                           "request", "request 54 x", "tape 0 5", "tape 17 5", "stall -1", "status now", "jump"}) {
    const std::string answer = console_.Execute(line);
    EXPECT_EQ(answer.rfind("error ", 0), 0u) << line << " -> " << answer;
  }
  EXPECT_FALSE(controller_.Bit(c::kBitInputBase + 5));
  // A refused 70000 must not be stored cut to 16 bits, which would leave 70000 - 65536 = 4464
  // here.
  EXPECT_EQ(controller_.Register(1), 0);
  // Without link control the console can still be built, but "drop" has nothing to act on and must
  // answer an error.
  Console offline(controller_, nullptr);
  EXPECT_EQ(offline.Execute("drop").rfind("error ", 0), 0u);
}

TEST_F(ConsoleTest, ScreenRequestAlarmAndStatus) {
  EXPECT_EQ(console_.Execute("screen 27"), "ok");
  EXPECT_EQ(controller_.Register(c::kRegScreenCode), 27);
  // The request number decides where the second number goes: for 54 to the warning number, for 125
  // to the password kind.
  EXPECT_EQ(console_.Execute("request 54 4"), "ok");
  EXPECT_EQ(controller_.Register(c::kRegPromptRequest), 54);
  EXPECT_EQ(controller_.Register(c::kRegWarningNumber), 4);
  EXPECT_EQ(console_.Execute("request 125 3"), "ok");
  EXPECT_EQ(controller_.Register(c::kRegPasswordKind), 3);
  // Clears the register behind the console's back; the next step must raise it again, until
  // "request 0" withdraws it.
  controller_.SetRegister(c::kRegPromptRequest, 0);
  controller_.Advance(10);
  EXPECT_EQ(controller_.Register(c::kRegPromptRequest), 125);  // kept asserted
  EXPECT_EQ(console_.Execute("request 0"), "ok");
  controller_.SetPosition(0, 1.5f);
  EXPECT_EQ(console_.Execute("status"), "ok screen 27 state 0 file 1 line 0 request 0 pos 1.5 0 0 0 0 0");
  EXPECT_EQ(console_.Execute("alarm 363 1"), "ok");
  controller_.Advance(10);
  EXPECT_EQ(controller_.Register(c::kRegScreenCode), 100);
  EXPECT_EQ(console_.Execute("help").rfind("ok ", 0), 0u);
}

TEST_F(ConsoleTest, CommandMailboxWriteReachesTheMachine) {
  // Command 13 on the run screen asks for the parameter password.
  EXPECT_EQ(console_.Execute("reg 164 13"), "ok");
  // No time is advanced in between: the write itself must make the machine take the command.
  EXPECT_EQ(controller_.Register(c::kRegPromptRequest), c::kPromptPassword);
  EXPECT_EQ(controller_.Register(c::kRegPasswordKind), 1);
}

TEST(TraceTest, OneJsonLinePerCall) {
  CallEntry execute;
  execute.kind = CallKind::Execute;
  execute.command = "?modbus_string(\"10\",14)";
  // The length is given so that exactly four bytes count. The last one, 0xBE, is not valid UTF-8
  // on its own and comes out as the escape for code point 0xBE.
  execute.reply = std::string("a\tb\xBE", 4);
  EXPECT_EQ(TraceWriter::Line(execute, 5),
            "{\"time\":5,\"call\":\"MC_Execute\",\"arguments\":{\"command\":\"?modbus_string(\\\"10\\\",14)\"},"
            "\"status\":0,\"reply\":\"a\\tb\\u00be\"}");
  CallEntry set;
  set.kind = CallKind::SetRegisters;
  set.start = 102;
  set.count = 2;
  set.values = {4464, 1};
  set.status = link::ERR_RANGE;
  EXPECT_EQ(TraceWriter::Line(set, 7),
            "{\"time\":7,\"call\":\"MC_SetRegisters\",\"arguments\":{\"start\":102,\"count\":2,\"values\":[4464,1]},"
            "\"status\":20011,\"reply\":\"\"}");
  CallEntry flash;
  flash.kind = CallKind::FlashRead;
  flash.start = 1;
  flash.count = 12;
  flash.delivered = 12;
  flash.status = link::ERR_FLASH_MORE;
  EXPECT_EQ(TraceWriter::Line(flash, 0),
            "{\"time\":0,\"call\":\"MC_FlashReadFloats\",\"arguments\":{\"block\":1,\"count\":12},"
            "\"status\":20030,\"reply\":\"12 floats\"}");
}

TEST(TraceTest, EveryByteOfACommandSurvivesTheLine) {
  CallEntry execute;
  execute.kind = CallKind::Execute;
  for (int b = 0; b < 256; ++b) execute.command.push_back(static_cast<char>(b));
  const std::string line = TraceWriter::Line(execute, 1);
  // The cast matters where char is signed: a byte from 0x80 up would be negative and pass the
  // comparison.
  for (const char ch : line) EXPECT_LT(static_cast<unsigned char>(ch), 0x80u);  // plain ASCII
  const auto doc = nlohmann::json::parse(line);
  const std::u32string back = [&] {
    std::u32string points;
    const std::string utf8 = doc["arguments"]["command"].get<std::string>();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        points.push_back(c);
      } else {
        // Bytes from 0x80 up return from the parser as two UTF-8 bytes. For 0xBE these are C2 BE:
        // 2 << 6 gives 0x80, and joined with 0x3E that is 0xBE again. The ++i skips the second
        // byte.
        points.push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
      }
    }
    return points;
  }();
  ASSERT_EQ(back.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(back[b], static_cast<char32_t>(b)) << b;
}

TEST(DefaultFlashTest, BlocksOfANewFlash) {
  for (const int axes : {4, 5, 6}) {
    FlashStore flash;
    ASSERT_EQ(WriteDefaultFlash(flash, axes, Passwords{1.0f, 2.0f, 3.0f}), link::kOk);
    // Block 0 passes the operator program's own check.
    const auto* block0 = flash.Block(c::kBlockParameters);
    ASSERT_NE(block0, nullptr);
    params::ParameterBlock parameters;
    // Copies no more than the target holds; the check is still given the stored size, so a block
    // of another length is not hidden.
    std::copy_n(block0->begin(), std::min<std::size_t>(block0->size(), params::kBlockFloats), parameters.data());
    EXPECT_EQ(params::CheckParameterBlock(parameters, static_cast<std::uint32_t>(block0->size()), axes), link::kOk);
    EXPECT_EQ((*block0)[3], 1.0f);
    EXPECT_EQ((*block0)[4], 2.0f);
    EXPECT_EQ((*block0)[5], 3.0f);
    ASSERT_NE(flash.Block(c::kBlockIoNames), nullptr);
    EXPECT_EQ(flash.Block(c::kBlockIoNames)->size(), c::kIoNamesBlockFloats);

    // A program is a header of 12 floats followed by 11 columns of 1000 rows: 12 + 11 * 1000 =
    // 11012. The empty one is stored as the header alone.
    struct Demo {
      std::uint32_t block;
      const char* name;
      std::size_t floats;
      int steps;
    } demos[] = {{1, "DEMO", 11012, 7}, {2, "LOOPS", 11012, 7}, {3, "EMPTY", 12, 0}};
    for (const auto& d : demos) {
      const auto* stored = flash.Block(d.block);
      ASSERT_NE(stored, nullptr);
      // Must stop the test on a mismatch, because the copy below takes its length from the stored
      // block.
      ASSERT_EQ(stored->size(), d.floats);
      program::ProgramBlock file;
      std::copy(stored->begin(), stored->end(), file.floats.begin());
      EXPECT_EQ(file.floats[0], c::kProgramFileMagic);
      EXPECT_EQ(file.floats[1], 100.0f);
      EXPECT_EQ(file.floats[2], static_cast<float>(axes));
      EXPECT_EQ(file.totalLines(), static_cast<float>(d.steps));
      EXPECT_EQ(file.Name(), d.name);
    }
  }
  // The winding cycle holds the instruction types it is meant to show.
  const auto demo = DemoWindingProgram(6);
  std::vector<int> types;
  // The first column after the header holds the instruction types, so row r has its type at index
  // 12 + r.
  for (int r = 0; r < 7; ++r) types.push_back(static_cast<int>(demo[12 + r]));
  EXPECT_EQ(types, (std::vector<int>{1, 4, 3, 5, 8, 5, 18}));
  const auto loops = DemoLoopProgram(6);
  types.clear();
  for (int r = 0; r < 7; ++r) types.push_back(static_cast<int>(loops[12 + r]));
  EXPECT_EQ(types, (std::vector<int>{6, 1, 6, 10, 11, 8, 18}));
}

}  // namespace
}  // namespace tolmek::sim
