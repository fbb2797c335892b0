// tolmekctl production: the summary and the CSV export of a record file,
// and its mistakes.
#include "tools/production_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "production/iso_time.h"
#include "production/record_store.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace tolmek::tools {
namespace {

using namespace tolmek::production;

// Checks the production command inside the test process: its summary, its CSV export and its exit
// codes. The fixture writes a known set of cycles and alarms to a temporary record file, then each
// test passes arguments through Run and compares the captured streams. Time is handed in as a
// fixed value, so spans such as 24h select the same rows on every run. The mistake cases reuse
// that fixture with placeholder arguments, and the last test calls the overload that takes a
// filled-in struct, with no argument parsing.
constexpr std::int64_t kNow = 1798209307250;  // 2026-12-25T14:35:07.250Z
constexpr std::int64_t kHour = 3600000;

// An empty seconds stands for a cycle without a measured time: it still adds to cycles and pieces
// but not to the cycle time figures. Pieces is 3 throughout, so expected totals are three times
// the cycle count.
CycleRow Cycle(std::int64_t at, std::uint32_t count, std::optional<int> seconds) {
  CycleRow row;
  row.endedAtMs = at;
  row.fileId = 2;
  row.fileName = "LOOPS";
  row.seconds = seconds;
  row.pieces = 3;
  row.count = count;
  return row;
}

class ProductionCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is local, so it is destroyed before a test lets the command open the same file.
    RecordStore store;
    ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
    ASSERT_TRUE(store
                    .Write({Cycle(kNow - 30 * kHour, 3, 100), Cycle(kNow - 3 * kHour, 6, 40),
                            Cycle(kNow - 2 * kHour, 9, 50), Cycle(kNow - kHour, 12, 70), Cycle(kNow - kHour, 15, std::nullopt),
                            AlarmRaised{kNow - 2 * kHour, 363}, AlarmRaised{kNow - 40 * kHour, 340}})
                    .ok());
  }
  // Takes args by value because argv needs writable characters that outlive the call. The command
  // name goes in first, since inserting after the pointers were collected could leave them
  // dangling. Both streams are emptied, so each check sees the latest run only.
  int Run(std::vector<std::string> args) {
    out_.str({});
    err_.str({});
    std::vector<char*> argv;
    args.insert(args.begin(), "production");
    for (std::string& a : args) argv.push_back(a.data());
    return RunProductionCommand(static_cast<int>(argv.size()), argv.data(), out_, err_, kNow);
  }
  tolmek::testing::TempDir dir_;
  // Must stay declared after dir_, which its initializer uses.
  std::string path_ = dir_ / "production.sqlite";
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(ProductionCommandTest, SummaryOfTheRowsSinceASpan) {
  // The 30-hour-old cycle and 40-hour-old alarm fall outside. The measured times 40, 50 and 70
  // give quartiles halfway between neighbours: 45 and 60.
  ASSERT_EQ(Run({"--db", path_, "--since", "24h"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "record: " + path_ + "\n"
            "since: 2026-12-24T14:35:07.250Z\n"
            "cycles: 4\n"
            "pieces: 12\n"
            "cycle time (3 measured): median 50 s, quartiles 45 to 60 s (spread 15 s), fastest 40 s, slowest 70 s\n"
            "alarms: 1\n"
            "  coil 363: 1\n");
}

TEST_F(ProductionCommandTest, EveryRowWithoutSinceAndFromAnIsoTime) {
  ASSERT_EQ(Run({"--db", path_}), 0) << err_.str();
  EXPECT_NE(out_.str().find("cycles: 5\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("  coil 340: 1\n"), std::string::npos) << out_.str();
  // Noon lies after the cycle at 11:35:07 and before the one at 12:35:07, which leaves three.
  ASSERT_EQ(Run({"--db", path_, "--since", "2026-12-25T12:00Z"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("cycles: 3\n"), std::string::npos) << out_.str();
}

TEST_F(ProductionCommandTest, CsvToAFileAndToStandardOutput) {
  const std::string csv = dir_ / "out.csv";
  // The cycle and alarm exactly two hours old are exported, so the start of the range is
  // inclusive.
  ASSERT_EQ(Run({"--db", path_, "--since", "2h", "--csv", csv}), 0) << err_.str();
  EXPECT_NE(out_.str().find("csv: 4 rows written to " + csv), std::string::npos) << out_.str();
  // The byte-order mark and the header as the window's export writes them.
  EXPECT_EQ(tolmek::testing::ReadBytes(csv),
            "\xEF\xBB\xBF"
            "kind,time_utc,file_id,file_name,seconds,pieces,count,seen_singly,coil,text,cleared_at_utc,state,station,"
            "machine,cleared_at_relink\r\n"
            "cycle,2026-12-25T12:35:07.250Z,2,LOOPS,50,3,9,1,,,,,,,\r\n"
            "alarm,2026-12-25T12:35:07.250Z,,,,,,,363,斷線報警,,,,,0\r\n"
            "cycle,2026-12-25T13:35:07.250Z,2,LOOPS,70,3,12,1,,,,,,,\r\n"
            "cycle,2026-12-25T13:35:07.250Z,2,LOOPS,,3,15,1,,,,,,,\r\n");
  // With "-" the output must equal the file byte for byte, so no summary line may mix into it.
  ASSERT_EQ(Run({"--db", path_, "--since", "2h", "--csv", "-"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), tolmek::testing::ReadBytes(csv));
}

// A row dated in the future (a PC clock set wrong once) is in no range,
// however it is given, and the summary names it.
TEST_F(ProductionCommandTest, RowsInTheFutureAreLeftOutAndNamed) {
  {
    RecordStore store;
    ASSERT_TRUE(store.OpenForWriting(path_, 1000).ok());
    ASSERT_TRUE(store.Write({Cycle(ParseIsoUtc("2035-06-01T08:00:00Z").value(), 99, 30)}).ok());
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--db", path_, "--since", "8h"}, std::vector<std::string>{"--db", path_}}) {
    ASSERT_EQ(Run(args), 0) << err_.str();
    EXPECT_EQ(out_.str().find("count 99"), std::string::npos);
    EXPECT_NE(out_.str().find("left out: 1 rows dated in the future (latest 2035-06-01T08:00:00.000Z)"),
              std::string::npos)
        << out_.str();
  }
  // Reads the output of the loop's last run, the one without --since: six cycles are stored, five
  // counted.
  EXPECT_NE(out_.str().find("cycles: 5\n"), std::string::npos) << out_.str();
  const std::string csv = dir_ / "out.csv";
  ASSERT_EQ(Run({"--db", path_, "--csv", csv}), 0) << err_.str();
  EXPECT_EQ(tolmek::testing::ReadBytes(csv).find("2035-"), std::string::npos);
}

struct MistakeCase {
  const char* name;
  std::vector<std::string> args;  // "DB" stands for the record file
  // 2 for an argument that cannot be understood, 1 for a file that cannot be read or written.
  int exit;
  const char* says;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ProductionMistakeTest : public ProductionCommandTest, public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(ProductionMistakeTest, ExitsWithTheReason) {
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a == "DB") a = path_;
    if (a == "MISSING") a = dir_ / "none.sqlite";
    // The parent folders are never created, so opening the file for writing fails.
    if (a == "UNWRITABLE") a = dir_ / "no/folder/out.csv";
  }
  EXPECT_EQ(Run(args), GetParam().exit);
  EXPECT_NE(err_.str().find(GetParam().says), std::string::npos) << err_.str();
}

const MistakeCase kMistakes[] = {
    {"since_that_is_no_time", {"--db", "DB", "--since", "yesterday"}, 2, "not a time or span: yesterday"},
    {"since_with_an_unknown_unit", {"--db", "DB", "--since", "5w"}, 2, "not a time or span: 5w"},
    {"missing_record", {"--db", "MISSING"}, 1, "no record at"},
    {"csv_that_cannot_be_written", {"--db", "DB", "--csv", "UNWRITABLE"}, 1, "cannot write"},
};

INSTANTIATE_TEST_SUITE_P(Mistakes, ProductionMistakeTest, ::testing::ValuesIn(kMistakes), tolmek::testing::CaseName{});

TEST(ProductionCommandFileTest, DamagedRecordCannotBeRead) {
  tolmek::testing::TempDir dir;
  // The file exists but holds no database, which separates this case from the missing record
  // above.
  ASSERT_TRUE(tolmek::testing::WriteBytes(dir / "bad.sqlite", std::string(4096, 'x')));
  ProductionCommand c;
  c.db = dir / "bad.sqlite";
  std::ostringstream out, err;
  EXPECT_EQ(RunProductionCommand(c, out, err, kNow), 1);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace tolmek::tools
