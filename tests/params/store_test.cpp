// Loading, checking and saving the parameter block through a fake flash.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fake_flash_library.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "params/parameter_store.h"
#include "tests/support/case_name.h"

namespace tolmek::params {
namespace {

using testing::FakeFlashLibrary;

// A block image of `length` floats with the given header, the rest filled
// with recognisable values.
std::vector<float> Image(int length, float magic, float version, float axes) {
  // The elements not overwritten below hold 1000 plus their index, so a float that lands in the
  // wrong place shows as a wrong value: index 49 holds 1049 and index 199 holds 1199, the numbers
  // later tests expect.
  std::vector<float> floats(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) floats[static_cast<std::size_t>(i)] = 1000.0f + static_cast<float>(i);
  // The three guards allow an image shorter than its own header. Length 0 stays an empty vector,
  // which the NothingStored case needs.
  if (length > 0) floats[0] = magic;
  if (length > 1) floats[1] = version;
  if (length > 2) floats[2] = axes;
  return floats;
}

// GoogleTest builds a new fixture for each test, so a fault or block set on the fake in one test
// does not reach the next.
class StoreTest : public ::testing::Test {
 protected:
  // Declared before link because members are built in declaration order and link is initialised
  // from it.
  FakeFlashLibrary library;
  link::ControllerLink link{library};
};

struct LoadCase {
  const char* name;
  // Handed to the load as the machine's own axis count, while blockAxes goes into the stored
  // header. The two differ in the rows that test a mismatch.
  int machineAxes;
  int length;       // floats stored in block 0
  float magic;
  float version;
  float blockAxes;
  link::Status expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadCheckTest : public StoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCheckTest, ResultAndMemory) {
  const LoadCase& c = GetParam();
  library.blocks[contract::kBlockParameters] = Image(c.length, c.magic, c.version, c.blockAxes);
  ParameterBlock block;
  // Image is not given -7 by any case, so after the load a -7 marks a float the read did not
  // touch.
  block.floats().fill(-7.0f);
  std::optional<std::string> text;

  EXPECT_EQ(LoadParameterBlock(link, c.machineAxes, block, &text), c.expected);

  // The read asks for 200 floats whatever the version and axis count, as both are known only once
  // the header has been read.
  EXPECT_EQ(library.lastReadMax, 200u);
  // What was read is in memory in both outcomes; the rest is untouched.
  const std::vector<float>& stored = library.blocks[contract::kBlockParameters];
  // With 135 floats stored, indices 0 to 134 must equal the store and 135 to 199 must still be -7,
  // even when the check then refuses the block.
  for (int i = 0; i < kBlockFloats; ++i) {
    const float want = i < c.length ? stored[static_cast<std::size_t>(i)] : -7.0f;
    ASSERT_EQ(block[i], want) << "index " << i;
  }
  // The controller text is asked for after the check has passed, so a refused block must leave the
  // list of executed commands empty.
  if (c.expected == link::kOk) {
    ASSERT_EQ(library.executed.size(), 1u);
    EXPECT_EQ(library.executed[0], "?modbus_string(10,14)");
    EXPECT_EQ(library.replySizes[0], 50u);
    EXPECT_EQ(library.timeouts[0], 1000u);
    // ASSERT rather than EXPECT, because the next line dereferences the optional and that is
    // undefined when it is empty.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "TOLMEK VC-6");
  } else {
    EXPECT_TRUE(library.executed.empty());
    EXPECT_FALSE(text.has_value());
  }
}

constexpr float M = PARAM_BLOCK_MAGIC;

// The last number of a row is the expected status, so a 200 there is no length. The rows pin the
// shortest length accepted: version 104 needs 136 floats for six axes, 120 for five and 104 for
// four, which is 16 per axis, while version 101 gets by with 130 and 98. Header values must match
// exactly: version 103.5 and axis count 6.5 are refused, not cut down to 103 and 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadCheckTest,
    ::testing::Values(
        LoadCase{"Valid104Six", 6, 136, M, 104, 6, 0},
        LoadCase{"ValidFullBlock", 6, 200, M, 104, 6, 0},
        LoadCase{"Short104Six", 6, 135, M, 104, 6, 200},
        LoadCase{"Version103Six135", 6, 135, M, 103, 6, 0},
        LoadCase{"Short103Six", 6, 133, M, 103, 6, 200},
        LoadCase{"Version102Six", 6, 132, M, 102, 6, 0},
        LoadCase{"Version101Six", 6, 130, M, 101, 6, 0},
        LoadCase{"Short101Six", 6, 129, M, 101, 6, 200},
        LoadCase{"Valid104Five", 5, 120, M, 104, 5, 0},
        LoadCase{"Short104Five", 5, 119, M, 104, 5, 200},
        LoadCase{"Valid104Four", 4, 104, M, 104, 4, 0},
        LoadCase{"Short104Four", 4, 103, M, 104, 4, 200},
        LoadCase{"Version101Four", 4, 98, M, 101, 4, 0},
        LoadCase{"NothingStored", 6, 0, M, 104, 6, 200},
        LoadCase{"MagicZero", 6, 200, 0.0f, 104, 6, 200},
        LoadCase{"MagicNearlyRight", 6, 200, 328904.0f, 104, 6, 200},
        LoadCase{"FiveAxisBlockOnSix", 6, 200, M, 104, 5, 200},
        LoadCase{"SixAxisBlockOnFour", 4, 200, M, 104, 6, 200},
        LoadCase{"Version105", 6, 200, M, 105, 6, 200},
        LoadCase{"Version100", 6, 200, M, 100, 6, 200},
        LoadCase{"VersionFraction", 6, 200, M, 103.5f, 6, 200},
        LoadCase{"AxisCountFraction", 6, 200, M, 104, 6.5f, 200}),
    tolmek::testing::CaseName{});

// All 200 floats are stored, but the library reports 135, one below the 136 that version 104 needs
// with six axes. The check has to go by the reported count, not by what the memory holds.
TEST_F(StoreTest, ShortCountReportedByTheLibraryFailsTheCheck) {
  library.blocks[contract::kBlockParameters] = Image(200, M, 104, 6);
  library.reportedCount = 135;
  ParameterBlock block;
  EXPECT_EQ(LoadParameterBlock(link, 6, block), ERR_PARAMETER_BLOCK);
}

struct ReadFault {
  const char* name;
  link::Status status;
};
void PrintTo(const ReadFault& c, std::ostream* os) { *os << c.name; }

class ReadFaultTest : public StoreTest, public ::testing::WithParamInterface<ReadFault> {};

// A failing read passes the library's status through, skips the check and
// the controller text, and leaves in memory what the read delivered.
TEST_P(ReadFaultTest, StatusIsPassedThrough) {
  // Fifty floats would also fail the length check, so getting the library's status back shows that
  // the read fault takes precedence.
  library.blocks[contract::kBlockParameters] = Image(50, M, 104, 6);
  library.readStatus = GetParam().status;
  ParameterBlock block;
  block.floats().fill(-7.0f);
  // A value is set beforehand to prove that a failed load clears the text instead of leaving an
  // old one standing.
  std::optional<std::string> text = std::string("old");

  EXPECT_EQ(LoadParameterBlock(link, 6, block, &text), GetParam().status);
  EXPECT_TRUE(library.executed.empty());
  EXPECT_FALSE(text.has_value());
  // Indices 49 and 50 lie on either side of the 50 floats delivered.
  EXPECT_EQ(block[0], M);
  EXPECT_EQ(block[49], 1049.0f);
  EXPECT_EQ(block[50], -7.0f);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadFaultTest,
                         ::testing::Values(ReadFault{"Timeout", link::ERR_TIMEOUT},
                                           ReadFault{"LinkClosed", link::ERR_LINK_CLOSED},
                                           ReadFault{"BadHandle", link::ERR_BAD_HANDLE}),
                         tolmek::testing::CaseName{});

// The header is valid and the first 200 floats arrive, yet the surplus 50 make the load fail with
// the library's own status.
TEST_F(StoreTest, BlockHoldingMoreThan200FloatsIsAReadFailure) {
  library.blocks[contract::kBlockParameters] = Image(250, M, 104, 6);
  ParameterBlock block;
  EXPECT_EQ(LoadParameterBlock(link, 6, block), link::ERR_FLASH_MORE);
  EXPECT_EQ(block[199], 1199.0f);  // the 200 floats delivered are in memory
}

TEST_F(StoreTest, FailedControllerTextQueryStillLoads) {
  library.blocks[contract::kBlockParameters] = Image(136, M, 104, 6);
  // The text is set anew in each pass, so a stale value would be noticed for both faults. The text
  // is optional: losing it must not fail the load.
  for (link::Status fault : {link::ERR_TIMEOUT, link::ERR_COMMAND}) {
    library.executeStatus = fault;
    std::optional<std::string> text = std::string("old");
    ParameterBlock block;
    EXPECT_EQ(LoadParameterBlock(link, 6, block, &text), link::kOk);
    EXPECT_FALSE(text.has_value());
  }
}

TEST_F(StoreTest, ControllerTextTooLongForItsBufferIsNotShown) {
  library.blocks[contract::kBlockParameters] = Image(136, M, 104, 6);
  // Sixty characters do not fit the reply size of 50 that the load passes with its query. The text
  // is dropped as a whole, not cut short.
  library.controllerText = std::string(60, 'x');
  std::optional<std::string> text;
  ParameterBlock block;
  EXPECT_EQ(LoadParameterBlock(link, 6, block, &text), link::kOk);
  EXPECT_FALSE(text.has_value());
}

TEST_F(StoreTest, ControllerTextOfGbkBytesComesBackAsBytes) {
  library.blocks[contract::kBlockParameters] = Image(136, M, 104, 6);
  // Written as escapes so the bytes do not depend on the encoding of this source. With 17 bytes
  // the text fits the reply buffer and must come back unconverted.
  library.controllerText = "\xc8\xc6\xcf\xdf 49 bytes max";  // GBK text
  std::optional<std::string> text;
  ParameterBlock block;
  ASSERT_EQ(LoadParameterBlock(link, 6, block, &text), link::kOk);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, library.controllerText);
}

// The query goes out even when the caller has no use for the answer, so the controller sees the
// same commands either way.
TEST_F(StoreTest, LoadWithoutTextOutParameterStillQueries) {
  library.blocks[contract::kBlockParameters] = Image(136, M, 104, 6);
  ParameterBlock block;
  EXPECT_EQ(LoadParameterBlock(link, 6, block), link::kOk);
  EXPECT_EQ(library.executed.size(), 1u);
}

// Saving writes all 200 floats, whatever the axis count, then posts 114.
TEST_F(StoreTest, SaveWritesTheWholeBlockThenPostsSaved) {
  library.blocks[contract::kBlockParameters] = Image(200, M, 104, 4);
  ParameterBlock block;
  ASSERT_EQ(LoadParameterBlock(link, 4, block), link::kOk);
  // A copy, since the store is emptied below before the save.
  const std::vector<float> before = library.blocks[contract::kBlockParameters];
  block.axis(4, AxisArray::maxSpeed, 0) = 750.0f;
  // Emptied so that the 200 floats found afterwards can come from the save alone.
  library.blocks.clear();

  EXPECT_EQ(SaveParameterBlock(link, block), link::kOk);

  ASSERT_EQ(library.blocks.count(contract::kBlockParameters), 1u);
  const std::vector<float>& written = library.blocks[contract::kBlockParameters];
  ASSERT_EQ(written.size(), 200u);
  EXPECT_EQ(written[6], 750.0f);
  // The floats beyond those four axes use must return as they were loaded; a save that cleared or
  // shortened the tail would fail here.
  for (int i = UsedLength(4); i < kBlockFloats; ++i)
    EXPECT_EQ(written[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << "index " << i;
  ASSERT_EQ(library.sentNoAck.size(), 1u);
  EXPECT_EQ(library.sentNoAck[0], "modbus_reg(164) = 114");
}

// One write attempt and no retry. The 114 must stay unsent, as it would announce a save that did
// not happen.
TEST_F(StoreTest, FailedWritePostsNothing) {
  library.writeStatus = link::ERR_TIMEOUT;
  const ParameterBlock block = MakeDefaultParameterBlock(6, 0, 0, 0);
  EXPECT_EQ(SaveParameterBlock(link, block), link::ERR_TIMEOUT);
  EXPECT_EQ(library.flashWrites, 1);
  EXPECT_TRUE(library.sentNoAck.empty());
}

// An error from the save does not prove that the flash is unchanged: here the write succeeded and
// the post after it failed.
TEST_F(StoreTest, FailedPostAfterGoodWriteIsReported) {
  library.noAckStatus = link::ERR_LINK_CLOSED;
  const ParameterBlock block = MakeDefaultParameterBlock(6, 0, 0, 0);
  EXPECT_EQ(SaveParameterBlock(link, block), link::ERR_LINK_CLOSED);
  EXPECT_EQ(library.blocks[contract::kBlockParameters].size(), 200u);
}

}  // namespace
}  // namespace tolmek::params
