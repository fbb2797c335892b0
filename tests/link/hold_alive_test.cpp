// The held bits (jog bits 304 to 315, the input wait's coils 250 and 251) at
// the virtual controller's endpoints: what a link set is cleared when that
// link closes, and when it has sent nothing for the hold-alive time; a link
// that keeps polling keeps them, and other bits are never touched. Spoken
// through the wire client over loopback TCP and over the pseudo-terminal
// line, which has no close: there only the silence counts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "link/contract.h"
#include "link/wire_client.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace tolmek {
namespace {

namespace c = contract;
using link::ControllerHandle;
using link::kOk;
using Clock = std::chrono::steady_clock;

// Bounded: true as soon as condition holds, false when it did not within 5 s.
bool Eventually(const std::function<bool()>& condition) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class HoldAlive : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::EndpointOptions options;
    options.listen = "127.0.0.1:0";
    std::string error;
    ASSERT_EQ(endpoints_.Start(options, &error), kOk) << error;
  }
  void TearDown() override { endpoints_.Stop(); }

  ControllerHandle Open() {
    ControllerHandle handle = nullptr;
    EXPECT_EQ(library_.MC_OpenEth(endpoints_.ListenAddress().c_str(), &handle), kOk);
    return handle;
  }
  // Up to 16 bits, the first in bit 0.
  link::Status Set(ControllerHandle handle, std::uint32_t start, std::uint32_t count, std::uint16_t bits) {
    const std::uint8_t packed[2] = {static_cast<std::uint8_t>(bits & 0xFFu), static_cast<std::uint8_t>(bits >> 8)};
    return library_.MC_SetBits(handle, start, count, packed);
  }
  // One poll's worth of talk: a read of the screen register.
  link::Status Poll(ControllerHandle handle) {
    std::uint16_t word = 0;
    return library_.MC_GetRegisters(handle, c::kRegScreenCode, 1, &word);
  }

  sim::VirtualController controller_{sim::ControllerOptions{6, false, 0}};
  sim::Endpoints endpoints_{controller_};
  link::WireClientLibrary library_;
};

struct HeldWrite {
  const char* name;
  std::uint32_t start;
  std::uint32_t count;
  std::uint16_t bits;
  std::uint32_t held;  // the held bit the write sets
};

class HoldAliveWrites : public HoldAlive, public ::testing::WithParamInterface<HeldWrite> {};

TEST_P(HoldAliveWrites, ClosingTheLinkClearsWhatItHeld) {
  const HeldWrite& w = GetParam();
  ControllerHandle handle = Open();
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(Set(handle, c::kBitReservation, 1, 1), kOk);  // not a held bit
  ASSERT_EQ(Set(handle, w.start, w.count, w.bits), kOk);
  ASSERT_TRUE(controller_.Bit(w.held));
  ASSERT_EQ(library_.MC_Close(handle), kOk);
  EXPECT_TRUE(Eventually([&] { return !controller_.Bit(w.held); }));
  EXPECT_TRUE(controller_.Bit(c::kBitReservation));
}

INSTANTIATE_TEST_SUITE_P(
    Bits, HoldAliveWrites,
    ::testing::Values(HeldWrite{"XRight", c::JogBit(c::kIndexX, false), 1, 1, 304},
                      HeldWrite{"BLeft", c::JogBit(c::kIndexB, true), 1, 1, 315},
                      HeldWrite{"ExcludeOfTheCoilPair", c::kBitInputExclude, 2, 0x01, 250},
                      HeldWrite{"SkipOfTheCoilPair", c::kBitInputExclude, 2, 0x02, 251},
                      HeldWrite{"ZLeftInsideAWideWrite", 300, 16, 0x0200, 309}),
    testing::CaseName{});

TEST_F(HoldAlive, ALinkClearsOnlyWhatItStillHolds) {
  ControllerHandle handle = Open();
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(Set(handle, 306, 1, 1), kOk);
  ASSERT_EQ(Set(handle, 306, 1, 0), kOk);  // released by the link itself
  controller_.SetBit(306, true);           // then set from the console
  controller_.SetBit(251, true);
  ASSERT_EQ(library_.MC_Close(handle), kOk);
  // A link opened after the first is seen closing no earlier than it: once
  // its bit is cleared, the first link's close has been dealt with.
  ControllerHandle other = Open();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Set(other, 308, 1, 1), kOk);
  ASSERT_EQ(library_.MC_Close(other), kOk);
  ASSERT_TRUE(Eventually([&] { return !controller_.Bit(308); }));
  EXPECT_TRUE(controller_.Bit(306));
  EXPECT_TRUE(controller_.Bit(251));
}

TEST_F(HoldAlive, ABitTwoLinksHoldStaysUntilBothAreGone) {
  ControllerHandle first = Open();
  ControllerHandle second = Open();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(Set(first, 312, 1, 1), kOk);
  ASSERT_EQ(Set(second, 312, 1, 1), kOk);
  ASSERT_EQ(Set(first, 313, 1, 1), kOk);
  ASSERT_EQ(library_.MC_Close(first), kOk);
  ASSERT_TRUE(Eventually([&] { return !controller_.Bit(313); }));  // the first link's close was seen
  EXPECT_TRUE(controller_.Bit(312));
  ASSERT_EQ(library_.MC_Close(second), kOk);
  EXPECT_TRUE(Eventually([&] { return !controller_.Bit(312); }));
}

TEST_F(HoldAlive, APollingLinkKeepsItsBitsAndASilentOneLosesThem) {
  ControllerHandle handle = Open();
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(Set(handle, 304, 1, 1), kOk);
  ASSERT_EQ(Set(handle, c::kBitInputExclude, 2, 0x01), kOk);
  // Twice the hold-alive time of talk at the poll period: nothing is let go.
  const auto pollUntil = Clock::now() + 2 * std::chrono::milliseconds(c::kHoldAliveMs);
  while (Clock::now() < pollUntil) {
    ASSERT_EQ(Poll(handle), kOk);
    ASSERT_TRUE(controller_.Bit(304));
    ASSERT_TRUE(controller_.Bit(250));
    std::this_thread::sleep_for(std::chrono::milliseconds(c::kPollPeriodMs));
  }
  // Then silence, the link still open.
  EXPECT_TRUE(Eventually([&] { return !controller_.Bit(304) && !controller_.Bit(250); }));
  EXPECT_EQ(Poll(handle), kOk);  // the link itself stays open
  EXPECT_EQ(library_.MC_Close(handle), kOk);
}

TEST(HoldAliveLine, ASerialLinkKeepsItsBitsWhilePollingAndLosesThemInSilence) {
  testing::TempDir dir;
  ASSERT_TRUE(dir.valid());
  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::Endpoints endpoints{controller};
  sim::EndpointOptions options;
  options.ptyPath = dir / "com3";
  std::string error;
  ASSERT_EQ(endpoints.Start(options, &error), kOk) << error;
  ::setenv("TOLMEK_COM_PATTERN", (dir / "com%d").c_str(), 1);
  link::WireClientLibrary library;
  ControllerHandle handle = nullptr;
  ASSERT_EQ(library.MC_OpenCom(3, &handle), kOk);
  ::unsetenv("TOLMEK_COM_PATTERN");
  const std::uint8_t skip = 0x02;
  ASSERT_EQ(library.MC_SetBits(handle, c::kBitInputExclude, 2, &skip), kOk);
  const std::uint8_t uLeft = 1;
  ASSERT_EQ(library.MC_SetBits(handle, c::JogBit(c::kIndexU, true), 1, &uLeft), kOk);
  const auto pollUntil = Clock::now() + 2 * std::chrono::milliseconds(c::kHoldAliveMs);
  while (Clock::now() < pollUntil) {
    std::uint16_t word = 0;
    ASSERT_EQ(library.MC_GetRegisters(handle, c::kRegScreenCode, 1, &word), kOk);
    ASSERT_TRUE(controller.Bit(251));
    ASSERT_TRUE(controller.Bit(311));
    std::this_thread::sleep_for(std::chrono::milliseconds(c::kPollPeriodMs));
  }
  ASSERT_EQ(library.MC_Close(handle), kOk);
  EXPECT_TRUE(Eventually([&] { return !controller.Bit(251) && !controller.Bit(311); }));
  endpoints.Stop();
}

}  // namespace
}  // namespace tolmek
