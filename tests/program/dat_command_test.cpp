/*
 * Runs the dat command in-process and compares its exit code, standard output and standard error
 * with fixed expectations. Dat passes in an argument list and hands the three results back as a
 * DatRun. Sample builds a program in memory, EncodeExchange turns it into bytes, and the bytes go
 * to a file in the test's own temporary folder. list and dump read such files, and build turns
 * dump's JSON back into one, so a round trip can be compared byte for byte. Exit code 0 means
 * done, 1 a file that was refused or could not be read, 2 wrong arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "io/io_names_storage.h"
#include "program/exchange_file.h"
#include "program/listing.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "text/gbk.h"
#include "tools/dat_command.h"

namespace tolmek::tools {
namespace {

using program::InstructionRecord;
using program::InstructionType;
using program::ProgramBlock;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// out and err are kept apart because a notice on err must not change the listing on out.
struct DatRun {
  int code;
  std::string out;
  std::string err;
};

// Puts "dat" in front as argv[0], so a caller gives what follows it on the command line. args is
// taken by value because the argv pointers lead into its strings; nothing may be added to it once
// they are collected, or they could dangle.
DatRun Dat(std::vector<std::string> args) {
  args.insert(args.begin(), "dat");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  int code = RunDatCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

using testing::Rec;

// Builds a five-step program with six axes; the name must already be GBK. In the move (type 1) the
// first four values are listed as X, Y, Z and U, the fifth as the speed and the last two as A and
// B. The third step waits for inputs 40 and 100, which is why the tests below give input 40 a
// name; its -1 entries are not listed.
std::unique_ptr<ProgramBlock> Sample(const std::string& gbkName) {
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, gbkName);
  block->SetStep(0, Rec(1, {1, 2, 3, 90, 50, 1, 0xFC00, 4, 5}));
  block->SetStep(1, Rec(13, {}));
  block->SetStep(2, Rec(2, {40, -1, 100, -1, -1}));
  block->SetStep(3, Rec(16, {10, 20, 30, 0, 0xC00}));
  block->SetStep(4, Rec(18, {}));
  // Rows count from 0, so rows 0 to 4 make 5 steps. A row past this count is unused even when it
  // holds data.
  block->setTotalLines(5);
  return block;
}

// Makes a float from its exact bit pattern. memcpy converts nothing, so it can give a NaN with a
// chosen payload, which a numeric literal cannot.
float Bits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

class DatCommand : public ::testing::Test {
 protected:
  TempDir dir;
  std::string Put(const std::string& name, const std::string& bytes) {
    std::string path = dir.File(name);
    WriteBytes(path, bytes);
    return path;
  }
};

TEST_F(DatCommand, ListPrintsTheListingLineByLine) {
  auto block = Sample("LIST");
  std::string path = Put("LIST.dat", program::EncodeExchange(*block, program::kBlockFloats));
  io::IoNameTable defaults;
  std::string expected;
  // Without --axes and --names the output must match six axes and the default names. A step whose
  // text is empty, such as the second, still gets its line end, so line numbers and steps stay in
  // step.
  for (int r = 0; r < 5; ++r) expected += program::FormatStep(*block, r, 6, defaults) + "\n";
  DatRun run = Dat({"list", path});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "001 移動     速度:50.000% X:1.000 Y:2.000 Z:3.000 U(逆時針):90.000 A:4.000 B:5.000 ");

  // Four axes, and a names file with an own name for input 40.
  io::IoNameTable names;
  // Names are held in GBK, while the listing comes out in UTF-8.
  names.SetInputName(40, text::Utf8ToGbk("門檢"));
  std::string namesPath = dir.File("names.dat");
  ASSERT_TRUE(io::WriteNamesFile(namesPath, io::EncodeNamesFile(io::MakeNamesHeader(6), names.inputArea(),
                                                                names.outputArea())));
  // The options stand on both sides of the file, so their place must not matter. With four axes
  // the first line ends after U, without A:4.000 and B:5.000, and the fourth step shows its speed
  // alone. Input 100 has no name of its own here and keeps the default one.
  run = Dat({"list", "--axes", "4", path, "--names", namesPath});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "001 移動     速度:50.000% X:1.000 Y:2.000 Z:3.000 U(逆時針):90.000 \n"
            "\n"
            "003 等待輸入 門檢 输入100 \n"
            "004 擴展AB軸 速度:30.000% \n"
            "005 程序結束\n");

  // A names file that is not valid, or is not there, gives the default
  // names, and says so.
  std::string bad = Put("bad-names.dat", std::string(1747, '\0'));
  // The notice goes to err and the exit code stays 0: out must equal the default listing to the
  // byte, so a bad names file costs the names but not the listing.
  run = Dat({"list", path, "--names", bad});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "tolmekctl dat list: " + bad + " is not a valid names file; listing with the default names\n");
  run = Dat({"list", path, "--names", dir.File("none.dat")});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err,
            "tolmekctl dat list: " + dir.File("none.dat") + " does not exist; listing with the default names\n");
  // A good one says nothing.
  run = Dat({"list", path, "--names", namesPath});
  EXPECT_EQ(run.err, "");
}

TEST_F(DatCommand, ListShowsAnEscapeInANameInert) {
  auto block = Sample("LIST");
  std::string path = Put("LIST.dat", program::EncodeExchange(*block, program::kBlockFloats));
  // A names file from anywhere whose input 40 is named with a terminal's
  // "clear the screen".
  io::IoNameTable names;
  // The name is a real ESC byte followed by the three characters [2J.
  names.SetInputName(40, "\x1b[2J");
  std::string namesPath = dir.File("names.dat");
  ASSERT_TRUE(io::WriteNamesFile(namesPath, io::EncodeNamesFile(io::MakeNamesHeader(6), names.inputArea(),
                                                                names.outputArea())));
  DatRun run = Dat({"list", "--axes", "4", path, "--names", namesPath});
  EXPECT_EQ(run.code, 0) << run.err;
  // The ESC byte must not reach the output. It is shown as the four characters \x1b instead, and
  // the rest of the name is printed as it stands.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("003 等待輸入 \\x1b[2J 输入100 \n"), std::string::npos) << run.out;
}

TEST_F(DatCommand, RefusedFilesPrintTheViewersMessage) {
  // Despite the variable's name this program has 5 steps. Encoding its header alone gives a file
  // of a permitted length, 48 bytes, whose step count does not fit that length.
  auto empty = Sample("E");
  empty->setTotalLines(5);
  // The viewer's message, with the file it is about and why.
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {{dir.File("missing.dat"), "文件打不開! (No such file or directory)"},
               {dir.path(), "文件打不開! (Is a directory)"},
               {Put("short.dat", std::string(47, 'x')),
                "文件格式不對! (it is 47 bytes long; an exchange file has 44048 bytes, or 48 for a program without "
                "steps)"},
               {Put("five.dat", program::EncodeExchange(*empty, program::kHeaderFloats)),
                "文件格式不對! (its header gives 5 steps, but it holds the header alone)"}};
  // list and dump must refuse a file in the same words apart from the subcommand, and leave out
  // empty so that a script cannot take a partial result for a good one.
  for (const Case& c : cases) {
    for (const std::string sub : {"list", "dump"}) {
      DatRun run = Dat({sub, c.path});
      EXPECT_EQ(run.code, 1) << sub << " " << c.path;
      EXPECT_EQ(run.err, "tolmekctl dat " + sub + ": " + c.path + ": " + c.message + "\n") << sub << " " << c.path;
      EXPECT_EQ(run.out, "") << sub << " " << c.path;
    }
  }
}

// export reads the controller: without a link it is a usage error, and
// its operands are checked before any link is made.
TEST_F(DatCommand, ExportWithoutALinkOrWithABadIdIsAUsageError) {
  // Both operands are good here, so the missing link is what gets reported.
  DatRun run = Dat({"export", "1", dir.File("DEMO.dat")});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "tolmekctl dat export: needs --eth ADDR or --com N\n");
  // 0 and 201 lie just outside the range. These calls have no link either, so a message about the
  // ID instead of the link shows which check comes first.
  for (const char* id : {"0", "201", "x"}) {
    run = Dat({"export", id, dir.File("DEMO.dat")});
    EXPECT_EQ(run.code, 2) << id;
    EXPECT_EQ(run.err, std::string("tolmekctl dat export: ID: must be a whole number from 1 to 200, not \"") + id +
                           "\"\n");
  }
  run = Dat({"export", "1"});
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("Usage: tolmekctl dat export [OPTIONS] ID FILE"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("DEMO.dat")));
}

TEST_F(DatCommand, UsageErrors) {
  // A file that list accepts, so the failures below come from the arguments and not from its
  // contents.
  std::string file = Put("A.dat", program::EncodeExchange(*Sample("A"), program::kBlockFloats));
  // build needs one JSON file and exactly one -o: it fails with either missing and with -o given
  // twice. There is no x.json, yet the code is 2 and not the 1 of a missing input, so the
  // arguments are judged first.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"list"},
      {"list", file, file},
      {"list", file, "--axes"},
      {"list", file, "--names"},
      {"list", file, "--colour"},
      {"dump"},
      {"dump", file, file},
      {"build", "x.json"},
      {"build", "-o", "x.dat"},
      {"build", "x.json", "-o"},
      {"build", "x.json", "-o", "a.dat", "-o", "b.dat"},
  };
  for (const auto& args : cases) {
    DatRun run = Dat(args);
    EXPECT_EQ(run.code, 2) << (args.empty() ? "" : args[0]) << " " << args.size();
    EXPECT_NE(run.err.find("Usage:"), std::string::npos);
  }
  // A bad value is named, without the whole usage.
  for (const char* axes : {"7", "x", ""}) {
    // An empty value still counts as given, so it gets the message about a bad value and not the
    // usage text for a missing one.
    DatRun run = Dat({"list", file, "--axes", axes});
    EXPECT_EQ(run.code, 2) << axes;
    EXPECT_EQ(run.err, std::string("tolmekctl dat list: --axes: must be 4, 5 or 6, not \"") + axes + "\"\n");
    EXPECT_EQ(run.out, "");
  }
}

// dump, then build under the same file name elsewhere: the same bytes.
void ExpectRoundTrip(const std::string& original, const std::string& name, TempDir& dir, const char* what) {
  // build names the program after its output file, so the result needs the input's file name, and
  // two folders keep them apart. An ASSERT that fails in this helper ends the helper, not the test
  // that called it.
  std::filesystem::create_directories(dir.File("in"));
  std::filesystem::create_directories(dir.File("out"));
  std::string in = dir.File("in/" + name);
  WriteBytes(in, original);
  DatRun dump = Dat({"dump", in});
  ASSERT_EQ(dump.code, 0) << what << dump.err;
  std::string json = dir.File("dump.json");
  WriteBytes(json, dump.out);
  std::string out = dir.File("out/" + name);
  DatRun build = Dat({"build", json, "-o", out});
  ASSERT_EQ(build.code, 0) << what << build.err;
  // Comparing to a bool keeps a failure from printing two whole binary files.
  EXPECT_EQ(ReadBytes(out) == original, true) << what;
}

TEST_F(DatCommand, DumpThenBuildGivesTheSameBytes) {
  auto plain = Sample("PLAIN");
  ExpectRoundTrip(program::EncodeExchange(*plain, program::kBlockFloats), "PLAIN.dat", dir, "plain");

  // The step count is 0 here, the one count for which a header alone is a valid file.
  auto empty = std::make_unique<ProgramBlock>();
  empty->InitHeader(4, "EMPTY");
  ExpectRoundTrip(program::EncodeExchange(*empty, program::kHeaderFloats), "EMPTY.dat", dir, "empty");

  // Odd floats everywhere: -0, NaN with a payload, infinities, the smallest
  // denormal, values that print with many digits; rows past the step count
  // that still hold data; a non-integer step count; a Chinese name.
  auto odd = Sample(text::Utf8ToGbk("線圈"));
  // field takes the column first and the row second: column 0 is the type, columns 1 to 10 are the
  // params.
  odd->field(1, 0) = -0.0f;
  // JSON has no NaN or infinity, so dump must write these in a form that keeps their bits.
  // 0x7fc01234 is a quiet NaN with a payload; 0xffa00001 is negative and has the quiet bit clear.
  odd->field(2, 0) = Bits(0x7fc01234);
  odd->field(3, 0) = Bits(0xffa00001);
  odd->field(4, 0) = INFINITY;
  odd->field(5, 0) = -INFINITY;
  odd->field(6, 0) = Bits(1);
  odd->field(7, 0) = 0.1f;
  // 2^24 + 1 does not fit a float, so this literal is stored as 16777216.
  odd->field(8, 0) = 16777217.0f;
  odd->field(9, 0) = 3.4028235e38f;
  odd->field(10, 2) = -1.17549435e-38f;
  // Rows 600 and 999 lie far past the five steps, yet their data must survive the trip through
  // JSON.
  odd->field(0, 999) = 21;
  // -0 compares equal to 0, so a test for a blank row by value would drop this row and lose its
  // sign bit.
  odd->field(5, 600) = -0.0f;
  odd->header(program::ProgramHeader::kFileVersion) = 100.5f;
  odd->header(program::ProgramHeader::kFileAxisNum) = Bits(0x7f800001);
  // The count must come back as 5.75; writing it to the JSON as a whole number would change the
  // bytes.
  odd->header(program::ProgramHeader::kTotalLines) = 5.75f;
  ExpectRoundTrip(program::EncodeExchange(*odd, program::kBlockFloats), "線圈.dat", dir, "odd");

  // Name floats that are not plain bytes.
  auto strange = Sample("AB");
  // A name is stored one byte per float, so 'A' should be 65. Neither 65.5 nor a value behind the
  // name's end can be told from the text "AB", so dump has to carry them separately.
  strange->header(program::ProgramHeader::kName) = 65.5f;
  strange->header(program::ProgramHeader::kName + 5) = 9.0f;  // after the end of the name
  ExpectRoundTrip(program::EncodeExchange(*strange, program::kBlockFloats), "AB.dat", dir, "strange name");
}

TEST_F(DatCommand, BuildNamesTheFileAfterItsOutput) {
  std::string in = Put("OLD.dat", program::EncodeExchange(*Sample("OLD"), program::kBlockFloats));
  DatRun dump = Dat({"dump", in});
  ASSERT_EQ(dump.code, 0);
  EXPECT_NE(dump.out.find("\"name\": \"OLD\""), std::string::npos);
  std::string json = Put("p.json", dump.out);
  ASSERT_EQ(Dat({"build", json, "-o", dir.File("COILTEST1.dat")}).code, 0);
  auto block = std::make_unique<ProgramBlock>();
  ASSERT_TRUE(program::ReadExchangeFile(dir.File("COILTEST1.dat"), *block).ok);
  // COILTEST1 has nine bytes and a name keeps the first 8. The output's name wins over the OLD in
  // the JSON.
  EXPECT_EQ(block->Name(), "COILTEST");
  // The last step of Sample has type 18, so the steps came through the renaming.
  EXPECT_EQ(block->Step(4).type(), 18.0f);
}

TEST_F(DatCommand, BadJsonIsRefusedAndWritesNothing) {
  // The object is left open so that a case can add the fields it wants to get wrong.
  const std::string head = R"({"name": "X", "version": 100, "axisCount": 6, )";
  const std::string step = R"({"type": 18, "params": [0,0,0,0,0,0,0,0,0,0]})";
  // 1e39 is beyond the largest float, about 3.4e38, and 1001 is one more than the 1000 rows of a
  // block. nan:0x00000001 holds the bits of a tiny number, not of a NaN. With stepCount 1, row 0
  // already belongs to steps; with stepCount 0 the file is a bare header and has no room for row
  // 5.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not json", "hello"},
      {"empty", ""},
      {"array", "[]"},
      {"trailing text", head + R"("stepCount": 0, "steps": []} x)"},
      {"unterminated", head + R"("stepCount": 0, "steps": [)"},
      {"missing stepCount", head + R"("steps": []})"},
      {"steps do not match", head + R"("stepCount": 2, "steps": [)" + step + "]}"},
      {"too many steps", head + R"("stepCount": 1001, "steps": []})"},
      {"negative steps", head + R"("stepCount": -1, "steps": []})"},
      {"nine params", head + R"("stepCount": 1, "steps": [{"type": 1, "params": [0,0,0,0,0,0,0,0,0]}]})"},
      {"text param", head + R"("stepCount": 1, "steps": [{"type": 1, "params": ["a",0,0,0,0,0,0,0,0,0]}]})"},
      {"float overflow", head + R"("stepCount": 1, "steps": [{"type": 1e39, "params": [0,0,0,0,0,0,0,0,0,0]}]})"},
      {"leading zero", head + R"("stepCount": 01, "steps": []})"},
      {"bad nan", head + R"("stepCount": "nan:0x00000001", "steps": []})"},
      {"row inside steps", head + R"("stepCount": 1, "steps": [)" + step +
                               R"(], "unusedRows": [{"row": 0, "type": 1, "params": [0,0,0,0,0,0,0,0,0,0]}]})"},
      {"rows in an empty program",
       head + R"("stepCount": 0, "steps": [], "unusedRows": [{"row": 5, "type": 1, "params": [0,0,0,0,0,0,0,0,0,0]}]})"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
      {"bad escape", R"({"name": "\q"})"},
      {"lone surrogate", R"({"name": "\ud800"})"},
      {"control character", "{\"name\": \"a\x01\"}"},
      {"bad utf-8", "{\"name\": \"a\xff\"}"},
      {"stepCount given twice", head + R"("stepCount": 1, "stepCount": 1, "steps": [)" + step + "]}"},
      {"params given twice",
       head + R"("stepCount": 1, "steps": [{"type": 1, "params": [0,0,0,0,0,0,0,0,0,0], "params": []}]})"},
      {"byte order mark", "\xEF\xBB\xBF" + head + R"("stepCount": 0, "steps": []})"},
      {"comment", head + R"("stepCount": 0, /* none */ "steps": []})"},
      {"text after a NUL byte", head + R"("stepCount": 0, "steps": []})" + std::string(1, '\0') + "x"},
  };
  // A parser that recurses without a limit would run out of stack on the 100000 brackets, and one
  // that stops at the end of a C string would miss the text after the NUL byte.
  for (const auto& [what, json] : cases) {
    std::string path = Put("in.json", json);
    // The same output path serves the whole loop, so a case that wrongly writes it makes the later
    // ones fail too.
    std::string out = dir.File("OUT.dat");
    DatRun run = Dat({"build", path, "-o", out});
    EXPECT_EQ(run.code, 1) << what;
    EXPECT_FALSE(run.err.empty()) << what;
    EXPECT_FALSE(std::filesystem::exists(out)) << what;
  }
  // A missing JSON file is a failed read, 1, not a usage error, 2.
  DatRun run = Dat({"build", dir.File("none.json"), "-o", dir.File("OUT.dat")});
  EXPECT_EQ(run.code, 1);

  // A hand-written file with numbers as people write them.
  std::string ok = Put("ok.json", head + R"("stepCount": 1, "steps": [{"type": 8, "params": [0.1,0,0,0,0,0,0,0,0,-2E1]}]})");
  run = Dat({"build", ok, "-o", dir.File("OK.dat")});
  ASSERT_EQ(run.code, 0) << run.err;
  auto block = std::make_unique<ProgramBlock>();
  ASSERT_TRUE(program::ReadExchangeFile(dir.File("OK.dat"), *block).ok);
  // The first param lands in column 1 and the tenth in column 10. 0.1 must become the float
  // nearest to it, and the capital E in -2E1 is valid JSON for -20.
  EXPECT_EQ(block->field(1, 0), 0.1f);
  EXPECT_EQ(block->field(10, 0), -20.0f);
  // One step still takes a whole block: 12 header floats and 1000 rows of 11 make 11012 floats, or
  // 44048 bytes.
  EXPECT_EQ(ReadBytes(dir.File("OK.dat")).size(), 44048u);
}

}  // namespace
}  // namespace tolmek::tools
