// The flash store: read and write rules, the file on disk and its check.
#include "sim/flash_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tolmek::sim {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, since googletest builds a new fixture for every test. dir_ has
// to stay declared before path_: members are initialized in that order, and path_ is made from
// dir_.
class FlashFileTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test goes on with an unusable
  // path.
  void SetUp() override { ASSERT_TRUE(dir_.valid()); }

  tolmek::testing::TempDir dir_;
  std::string path_ = dir_ / "sub/flash.bin";
};

TEST(FlashStoreTest, ReadDeliversWhatFits) {
  FlashStore flash;
  std::vector<float> data(11012);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i);
  ASSERT_EQ(flash.Write(5, static_cast<std::uint32_t>(data.size()), data.data()), link::kOk);

  // Element i of the block holds i and this buffer holds -1, which tells copied elements from
  // untouched ones: a read of 12 sets out[11] to 11 and must leave out[12] at -1.
  std::vector<float> out(16384, -1.0f);
  std::uint32_t count = 99;
  // ERR_FLASH_MORE comes with data: the first 12 of the 11012 floats are delivered and counted, so
  // a caller must not treat it as a plain failure.
  EXPECT_EQ(flash.Read(5, 12, out.data(), &count), link::ERR_FLASH_MORE);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(out[11], 11.0f);
  EXPECT_EQ(out[12], -1.0f);
  EXPECT_EQ(flash.Read(5, 11012, out.data(), &count), link::kOk);
  EXPECT_EQ(count, 11012u);
  EXPECT_EQ(flash.Read(5, 16384, out.data(), &count), link::kOk);
  EXPECT_EQ(count, 11012u);
  EXPECT_EQ(flash.Read(6, 200, out.data(), &count), link::kOk);  // never written
  EXPECT_EQ(count, 0u);
}

TEST(FlashStoreTest, WriteReplacesTheWholeBlock) {
  FlashStore flash;
  std::vector<float> big(11012, 1.0f);
  ASSERT_EQ(flash.Write(1, static_cast<std::uint32_t>(big.size()), big.data()), link::kOk);
  const float header[12] = {349403.0f};
  ASSERT_EQ(flash.Write(1, 12, header), link::kOk);
  float out[20];
  std::uint32_t count = 0;
  // Asking for 20 shows that the old length is gone: if any of the 11012 floats had stayed behind
  // the new 12, the count would be above 12.
  EXPECT_EQ(flash.Read(1, 20, out, &count), link::kOk);
  EXPECT_EQ(count, 12u);
}

TEST(FlashStoreTest, RefusedWritesChangeNothing) {
  FlashStore flash;
  const float one = 1.0f;
  ASSERT_EQ(flash.Write(2, 1, &one), link::kOk);
  // One float more than a block takes; the write of 16384 floats to block 255 at the end of the
  // test is the largest size in the highest block.
  std::vector<float> tooBig(16385, 5.0f);
  EXPECT_NE(flash.Write(2, 16385, tooBig.data()), link::kOk);
  EXPECT_NE(flash.Write(2, 0, tooBig.data()), link::kOk);
  EXPECT_EQ(flash.Write(256, 1, &one), link::ERR_RANGE);
  float out = 0.0f;
  std::uint32_t count = 0;
  EXPECT_EQ(flash.Read(256, 1, &out, &count), link::ERR_RANGE);
  EXPECT_EQ(flash.Read(2, 1, &out, &count), link::kOk);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(out, 1.0f);
  std::vector<float> full(16384, 2.0f);
  EXPECT_EQ(flash.Write(255, 16384, full.data()), link::kOk);
}

TEST_F(FlashFileTest, BlocksSurviveReopen) {
  {
    FlashStore flash;
    std::string error;
    ASSERT_EQ(flash.Open(path_, &error), link::kOk) << error;
    EXPECT_FALSE(flash.existedOnOpen());
    const float values[3] = {1.5f, -0.0f, 3e30f};
    ASSERT_EQ(flash.Write(7, 3, values), link::kOk);
    const float zero = 0.0f;
    ASSERT_EQ(flash.Write(0, 1, &zero), link::kOk);
  }
  FlashStore again;
  std::string error;
  ASSERT_EQ(again.Open(path_, &error), link::kOk) << error;
  EXPECT_TRUE(again.existedOnOpen());
  ASSERT_NE(again.Block(7), nullptr);
  EXPECT_EQ(*again.Block(7), (std::vector<float>{1.5f, -0.0f, 3e30f}));
  // A block holding a single zero still counts as written and has size 1, while block 8, never
  // written, gives a null pointer.
  EXPECT_EQ(again.Block(0)->size(), 1u);
  EXPECT_EQ(again.Block(8), nullptr);
  EXPECT_FALSE(fs::exists(path_ + ".new"));
}

TEST_F(FlashFileTest, DamagedFileIsRefusedAndKept) {
  {
    FlashStore flash;
    ASSERT_EQ(flash.Open(path_, nullptr), link::kOk);
    const float values[2] = {1.0f, 2.0f};
    ASSERT_EQ(flash.Write(3, 2, values), link::kOk);
  }
  std::vector<char> original;
  {
    std::ifstream in(path_, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }
  // One flipped byte in the block data, a cut tail, and foreign bytes.
  std::vector<std::vector<char>> damaged;
  auto flipped = original;
  // Flipping one bit keeps the file's length, so only a check over the contents can notice it.
  flipped[30] ^= 0x01;
  damaged.push_back(flipped);
  damaged.emplace_back(original.begin(), original.end() - 7);
  damaged.push_back(std::vector<char>{'h', 'e', 'l', 'l', 'o'});
  // A file that exists but has no bytes must be refused as well, not taken for a new store.
  damaged.emplace_back();
  for (const auto& bytes : damaged) {
    {
      // The inner scope closes the stream, so the bytes are on disk before Open reads them.
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    FlashStore flash;
    std::string error;
    EXPECT_NE(flash.Open(path_, &error), link::kOk);
    EXPECT_NE(error.find("fails its check"), std::string::npos) << error;
    std::ifstream in(path_, std::ios::binary);
    const std::vector<char> after(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(after, bytes);  // never replaced
  }
}

}  // namespace
}  // namespace tolmek::sim
