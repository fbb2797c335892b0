// The controller's text commands: queries, assignments and refusals.
#include "sim/text_interpreter.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"

#include <string>
#include <vector>

#include "link/contract.h"

namespace tolmek::sim {
namespace {

// Texts go through one interpreter that works on a register memory and the variables of a loaded
// program, both filled here with known values. Each Run returns a status, a reply and, for one
// particular register, a command code. Queries are checked by their reply and assignments by
// reading the memory afterwards. Refused texts must return an error and leave the preset values as
// they were. The fixture is built anew for every test and every table case, so no case sees what
// another one wrote.
class TextInterpreterTest : public ::testing::Test {
 protected:
  TextInterpreterTest() {
    memory_.SetReg(450, 11);
    memory_.SetReg(7, 65535);
    memory_.SetFloat(810, 1.5f);
    memory_.SetFloat(60, 0.1f);
    memory_.SetFloat(62, -66.0f);
    memory_.SetPosition(2, 12.75f);
    // Strings hold two characters per register, the first in the low byte. The zero byte after L
    // ends the text, so asking for 14 characters from register 10 gives just TOL.
    memory_.SetReg(10, 'T' | ('O' << 8));
    memory_.SetReg(11, 'L' | (0 << 8));
    memory_.SetReg(12, 'X' | ('Y' << 8));
    // After 12 header floats the block holds columns of 1000 rows, so row r of column k is at 12 +
    // 1000 * k + r. Type is column 0 and para10 is column 10. Row 999 of type, at 1011, borders on
    // row 0 of para1 at 1012, so an index off by one would show in the query for both.
    std::vector<float> file(contract::kProgramBlockFloats, 0.0f);
    file[0] = contract::kProgramFileMagic;
    file[1] = 100.0f;
    file[2] = 6.0f;
    file[3] = 3.0f;
    file[4] = -66.0f;
    file[12 + 999] = 18.0f;             // type of row 999
    file[12 + 10 * 1000 + 0] = 2.5f;     // para10 of row 0
    program_.Load(4, file);
  }

  TextOutcome Run(const std::string& text) { return interpreter_.Run(text); }

  Memory memory_;
  ProgramVariables program_;
  TextInterpreter interpreter_{memory_, program_};
};

struct QueryCase {
  const char* text;
  const char* reply;
};
// GoogleTest finds this by the argument's namespace and uses it in failure messages; without it
// the case would be printed as raw bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << "\"" << c.text << "\" -> \"" << c.reply << "\""; }

class QueryTest : public TextInterpreterTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTest, Answers) {
  const auto outcome = Run(GetParam().text);
  EXPECT_EQ(outcome.status, link::kOk) << GetParam().text;
  EXPECT_EQ(outcome.reply, GetParam().reply) << GetParam().text;
  // A query never hands over a command code; that is left to assignments.
  EXPECT_FALSE(outcome.command);
}

// Several expressions are answered in order with tabs between them. One trailing comma, spaces and
// a line end are accepted. The limits are covered too: axis 5, name part 7 and row 999 still
// answer, and a string length of 0 gives an empty reply with an ok status.
INSTANTIATE_TEST_SUITE_P(
    Expressions, QueryTest,
    ::testing::Values(QueryCase{"?modbus_reg(450)", "11"}, QueryCase{"?modbus_reg(7)", "65535"},
                      QueryCase{"?modbus_ieee(810)", "1.5"}, QueryCase{"?modbus_ieee(60)", "0.1"},
                      QueryCase{"?modbus_ieee(62)", "-66"}, QueryCase{"?MPOS(2)", "12.75"},
                      QueryCase{"?MPOS(5)", "0"}, QueryCase{"?modbus_string(10,14)", "TOL"},
                      QueryCase{"?modbus_string(12,1)", "X"}, QueryCase{"?modbus_string(12,0)", ""},
                      QueryCase{"?g_curfileid", "4"}, QueryCase{"?g_fileflag", "349403"},
                      QueryCase{"?g_filevesion,g_fileaxisnum,g_totallines", "100\t6\t3"},
                      QueryCase{"?g_curfilename(0),g_curfilename(7),", "-66\t0"},
                      QueryCase{"?g_atype(999),g_apara10(0),g_apara1(0)", "18\t2.5\t0"},
                      QueryCase{"? modbus_reg( 450 ) , MPOS(2) ,", "11\t12.75"},
                      QueryCase{"?modbus_reg(450)\r\n", "11"}),
    [](const ::testing::TestParamInfo<QueryCase>& info) {
      // Test names may hold only letters, digits and underscores and must differ, which the query
      // texts with their brackets and commas do not meet as they are.
      return testing::NumberedName(info.index, info.param.text);
    });

TEST_F(TextInterpreterTest, RefusedTextsChangeNothing) {
  // Many of these lie one step past a limit. A float at 65535 would need register 65536 for its
  // second half, and three characters from 65535 would need a second register as well. Others test
  // the grammar: names are case-sensitive, a second trailing comma is too much, and a number may
  // not be followed by more text.
  const char* texts[] = {
      "",  "?",  "?,", "?modbus_reg(450),,", "?modbus_reg(65536)", "?modbus_ieee(65535)", "?MPOS(6)",
      "?MPOS(-1)", "?g_curfilename(8)", "?g_atype(1000)", "?g_apara11(0)", "?g_apara0(0)", "?g_apara01(0)",
      "?mpos(0)", "?modbus_reg", "?modbus_reg()", "?modbus_reg(1,2)", "?g_curfileid(0)", "?modbus_string(65535,3)",
      "?modbus_string(1)", "?modbus_reg(450) x", "modbus_reg(7) = ", "modbus_reg(7) = 1.5", "modbus_reg(65536)=1",
      "modbus_reg(7) = 99999999999999999999", "modbus_ieee(810)=abc", "modbus_ieee(810)=inf", "modbus_ieee(810)=nan",
      "modbus_ieee(810)=1e99", "modbus_ieee(65535)=1", "MPOS(0)=1", "modbus_reg(7) == 1", "modbus_reg(7) = 1 2",
      "g_curfileid=3", "?modbus_reg(99999999999999999999)", "modbus_reg(164) = x",
  };
  for (const char* text : texts) {
    const auto outcome = Run(text);
    EXPECT_EQ(outcome.status, link::ERR_COMMAND) << '"' << text << '"';
    EXPECT_TRUE(outcome.reply.empty()) << text;
    EXPECT_FALSE(outcome.command) << text;
  }
  // The fixture gave these registers values other than those in the texts, so a partial write
  // would show, for example 1 stored from "1.5" before the rest was rejected.
  EXPECT_EQ(memory_.Reg(7), 65535);
  EXPECT_EQ(memory_.Float(810), 1.5f);
  EXPECT_EQ(memory_.Reg(164), 0);
}

struct AssignCase {
  const char* text;
  std::uint32_t reg;
  std::uint16_t word;
};
void PrintTo(const AssignCase& c, std::ostream* os) {
  *os << "\"" << c.text << "\" -> register " << c.reg << " = " << c.word;
}

class AssignTest : public TextInterpreterTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(AssignTest, StoresTheWord) {
  const auto outcome = Run(GetParam().text);
  EXPECT_EQ(outcome.status, link::kOk);
  EXPECT_TRUE(outcome.reply.empty());
  EXPECT_EQ(memory_.Reg(GetParam().reg), GetParam().word) << GetParam().text;
}

// Values outside 16 bits keep their low word: 70000 becomes 70000 - 65536 = 4464, -1 becomes 65535
// and -2 becomes 65534.
INSTANTIATE_TEST_SUITE_P(Registers, AssignTest,
                         ::testing::Values(AssignCase{"modbus_reg(20) = 5", 20, 5},
                                           AssignCase{"modbus_reg(20)=5", 20, 5},
                                           AssignCase{"modbus_reg(74) = -1", 74, 0xFFFF},
                                           AssignCase{"modbus_reg(74) = -2", 74, 0xFFFE},
                                           AssignCase{"modbus_reg(29) = 70000", 29, 70000 & 0xFFFF},
                                           AssignCase{"modbus_reg(65535) = 65535", 65535, 65535},
                                           AssignCase{"modbus_reg(0)= 0", 0, 0}),
                         [](const ::testing::TestParamInfo<AssignCase>& info) {
                           return testing::NumberedName(info.index, info.param.text);
                         });

TEST_F(TextInterpreterTest, FloatAssignmentWritesBothHalves) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {{"modbus_ieee(810)=1.500000", 1.5f},
               {"modbus_ieee(810) = -3", -3.0f},
               {"modbus_ieee(810)=.25", 0.25f},
               {"modbus_ieee(810)=0.100000", 0.1f},
               {"modbus_ieee(65534)=2", 2.0f}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.text).status, link::kOk) << c.text;
    // 65534 is the last register where both halves of a float fit; the other texts write to 810.
    const std::uint32_t reg = std::string(c.text).find("65534") != std::string::npos ? 65534 : 810;
    EXPECT_EQ(memory_.Float(reg), c.value) << c.text;
    // The value is also read back as text, which ties the query's reply to FormatFloat.
    EXPECT_EQ(Run("?modbus_ieee(" + std::to_string(reg) + ")").reply, FormatFloat(c.value));
  }
  // The float view: low half in register n.
  ASSERT_EQ(Run("modbus_ieee(900)=1").status, link::kOk);
  // 1.0f has the bits 0x3F800000, so the low half 0x0000 comes first and 0x3F80 follows.
  EXPECT_EQ(memory_.Reg(900), 0x0000);
  EXPECT_EQ(memory_.Reg(901), 0x3F80);
}

TEST_F(TextInterpreterTest, CommandRegisterHandsOverTheCode) {
  auto outcome = Run("modbus_reg(164) = 13");
  // ASSERT ends the test here if no code came, before the next line dereferences it.
  ASSERT_TRUE(outcome.command);
  EXPECT_EQ(*outcome.command, 13);
  EXPECT_EQ(memory_.Reg(164), 13);
  // The same value in the neighbouring register gives no command: the register decides, not the
  // number. The code sent to 164 is stored as well as handed over.
  outcome = Run("modbus_reg(165) = 13");
  EXPECT_FALSE(outcome.command);
}

TEST(FormatFloatTest, ShortestFormReadsBack) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216. One third
  // needs many digits to read back exactly.
  for (const float f : {349403.0f, 0.1f, -66.0f, 1.0f / 3.0f, 16777217.0f, 1e-7f, 123456.789f}) {
    const std::string text = FormatFloat(f);
    EXPECT_EQ(std::stof(text), f) << text;
  }
  // Reading back would also succeed with surplus digits such as 0.100000001; these fixed texts are
  // what demands the short form.
  EXPECT_EQ(FormatFloat(349403.0f), "349403");
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(-66.0f), "-66");
}

}  // namespace
}  // namespace tolmek::sim
