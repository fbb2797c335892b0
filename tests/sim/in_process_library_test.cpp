// The in-process client library: handles, open rules, reply sizes.
#include "sim/in_process_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sim/virtual_controller.h"

namespace tolmek::sim {
namespace {

// library_ is built on controller_, so controller_ must stay declared first: it is then
// constructed before the library and destroyed after it. The tests act through the library and
// look into the controller to see what arrived there.
class InProcessLibraryTest : public ::testing::Test {
 protected:
  VirtualController controller_{ControllerOptions{6, false, 0}};
  InProcessLibrary library_{controller_};
};

TEST_F(InProcessLibraryTest, PortsPresentAndAnswering) {
  // The two sets give three kinds of port: 1 is not present and is refused, 3 is present but
  // silent, and 7 is present and answers.
  library_.SetPresentPorts(std::set<std::uint32_t>{3, 7});
  library_.SetAnsweringPorts(std::set<std::uint32_t>{7});
  link::ControllerHandle handle = nullptr;
  EXPECT_EQ(library_.MC_OpenCom(1, &handle), link::ERR_REFUSED);
  EXPECT_EQ(library_.MC_ProbeCom(1, 300, &handle), link::ERR_REFUSED);
  // A probe needs an answer, so silent port 3 times out here although a plain open of it succeeds
  // below. The failed probe must leave the handle null and no handle open.
  EXPECT_EQ(library_.MC_ProbeCom(3, 300, &handle), link::ERR_TIMEOUT);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(library_.openHandles(), 0u);

  // A present port without a controller opens, but nothing answers on it.
  ASSERT_EQ(library_.MC_OpenCom(3, &handle), link::kOk);
  std::uint16_t word = 0;
  EXPECT_EQ(library_.MC_GetRegisters(handle, 450, 1, &word), link::ERR_TIMEOUT);
  EXPECT_EQ(library_.MC_Close(handle), link::kOk);

  ASSERT_EQ(library_.MC_ProbeCom(7, 300, &handle), link::kOk);
  EXPECT_EQ(library_.MC_GetRegisters(handle, 450, 1, &word), link::kOk);
  EXPECT_EQ(word, 11);
  EXPECT_EQ(library_.MC_Close(handle), link::kOk);
  // Closing does not change the caller's variable; the old value must be refused from then on.
  EXPECT_EQ(library_.MC_GetRegisters(handle, 450, 1, &word), link::ERR_BAD_HANDLE);
}

TEST_F(InProcessLibraryTest, EthernetAddresses) {
  library_.SetAnsweringAddresses(std::set<std::string>{"127.0.0.1"});
  link::ControllerHandle handle = nullptr;
  // Each entry breaks the form of four numbers from 0 to 255 with an optional port: too few or too
  // many parts, 256, letters, an empty part or port, port 70000 above 65535, a leading space. The
  // form is judged apart from reachability, which gives ERR_REFUSED below.
  for (const char* bad : {"", "127.0.0", "127.0.0.1.5", "256.0.0.1", "a.b.c.d", "127.0.0.1:", "127.0.0.1:70000",
                          "1..2.3", " 127.0.0.1"}) {
    EXPECT_EQ(library_.MC_OpenEth(bad, &handle), link::ERR_BAD_ADDRESS) << bad;
  }
  EXPECT_EQ(library_.MC_OpenEth("10.0.0.1", &handle), link::ERR_REFUSED);
  // The answering set names the address without a port, so the port plays no part in the lookup.
  EXPECT_EQ(library_.MC_OpenEth("127.0.0.1:7421", &handle), link::kOk);
  link::ControllerHandle second = nullptr;
  EXPECT_EQ(library_.MC_OpenEth("127.0.0.1", &second), link::kOk);
  EXPECT_NE(handle, second);
  EXPECT_EQ(library_.openHandles(), 2u);
  // The forced failure is not used up by one call: it meets the Ethernet open and then the serial
  // open.
  library_.SetOpenFailure(link::ERR_TIMEOUT);
  EXPECT_EQ(library_.MC_OpenEth("127.0.0.1", &second), link::ERR_TIMEOUT);
  EXPECT_EQ(library_.MC_OpenCom(1, &second), link::ERR_TIMEOUT);
}

TEST_F(InProcessLibraryTest, UnknownHandleIsRefused) {
  char reply[8];
  auto* bogus = reinterpret_cast<link::ControllerHandle>(std::uintptr_t{0x1234});
  EXPECT_EQ(library_.MC_Execute(nullptr, "?modbus_reg(1)", 1000, reply, sizeof reply), link::ERR_BAD_HANDLE);
  EXPECT_EQ(library_.MC_ExecuteNoAck(bogus, "modbus_reg(1) = 1", 1000), link::ERR_BAD_HANDLE);
  EXPECT_EQ(library_.MC_Close(bogus), link::ERR_BAD_HANDLE);
  // No call was recorded, so a bad handle is turned away before anything reaches the controller.
  EXPECT_TRUE(controller_.Calls().empty());
}

TEST_F(InProcessLibraryTest, ReplyLongerThanBufferIsCut) {
  link::ControllerHandle handle = nullptr;
  ASSERT_EQ(library_.MC_OpenEth("127.0.0.1", &handle), link::kOk);
  // Room for 7 characters and the terminating zero, so the 11 characters of "TOLMEK VC-6" end
  // after the space.
  char reply[8];
  EXPECT_EQ(library_.MC_Execute(handle, "?modbus_string(10,14)", 1000, reply, sizeof reply),
            link::ERR_REPLY_TOO_LONG);
  EXPECT_STREQ(reply, "TOLMEK ");
  char big[50];
  EXPECT_EQ(library_.MC_Execute(handle, "?modbus_string(10,14)", 1000, big, sizeof big), link::kOk);
  EXPECT_STREQ(big, "TOLMEK VC-6");
  // A refused command empties the buffer; otherwise the reply of the previous query could be taken
  // for its answer.
  EXPECT_EQ(library_.MC_Execute(handle, "?nothing", 1000, big, sizeof big), link::ERR_COMMAND);
  EXPECT_STREQ(big, "");
  // Without a reply the refusal is not seen.
  EXPECT_EQ(library_.MC_ExecuteNoAck(handle, "nonsense", 1000), link::kOk);
  EXPECT_EQ(library_.MC_Execute(handle, "?MPOS(0)", 1000, big, 0), link::ERR_BAD_ARGUMENT);
}

TEST_F(InProcessLibraryTest, SearchAndBaud) {
  library_.SetSearchResult("127.0.0.1 127.0.0.2");
  char buffer[64];
  EXPECT_EQ(library_.MC_SearchEth(buffer, sizeof buffer, 100), link::kOk);
  EXPECT_STREQ(buffer, "127.0.0.1 127.0.0.2");
  // Whole addresses only: the second does not fit and is left out, not cut.
  char small[14];
  EXPECT_EQ(library_.MC_SearchEth(small, sizeof small, 100), link::kOk);
  EXPECT_STREQ(small, "127.0.0.1");
  EXPECT_EQ(library_.MC_SetComDefaultBaud(38400, 8, 0, 0), link::kOk);
  EXPECT_EQ(library_.lastBaud(), 38400u);
}

TEST_F(InProcessLibraryTest, RangesAndOutputs) {
  link::ControllerHandle h = nullptr;
  ASSERT_EQ(library_.MC_OpenEth("127.0.0.1", &h), link::kOk);
  std::uint16_t words[4] = {1, 2, 3, 4};
  // Registers 65534 and 65535 are the last two, so a count of 3 from the same start is out of
  // range.
  EXPECT_EQ(library_.MC_SetRegisters(h, 65534, 2, words), link::kOk);
  EXPECT_EQ(library_.MC_SetRegisters(h, 65534, 3, words), link::ERR_RANGE);
  // In 32 bits this start plus 2 wraps round to 1, so the range check must not rely on a sum that
  // can overflow.
  EXPECT_EQ(library_.MC_GetRegisters(h, 0xFFFFFFFFu, 2, words), link::ERR_RANGE);
  std::uint8_t packed[2] = {0xFF, 0xFF};
  EXPECT_EQ(library_.MC_GetBits(h, 65530, 7, packed), link::ERR_RANGE);
  EXPECT_EQ(library_.MC_SetOutput(h, 127, 1), link::kOk);
  EXPECT_EQ(library_.MC_SetOutput(h, 128, 1), link::ERR_RANGE);
  std::uint32_t value = 9;
  EXPECT_EQ(library_.MC_GetOutput(h, 127, &value), link::kOk);
  EXPECT_EQ(value, 1u);
  // Output n is seen as bit 20000 + n, here 20127 for output 127.
  EXPECT_TRUE(controller_.Bit(20127));
  EXPECT_EQ(library_.MC_GetOutput(h, 200, &value), link::ERR_RANGE);
  // Bits written in one call land on consecutive addresses.
  const std::uint8_t two = 0b01;
  EXPECT_EQ(library_.MC_SetBits(h, 250, 2, &two), link::kOk);
  EXPECT_TRUE(controller_.Bit(250));
  EXPECT_FALSE(controller_.Bit(251));
  EXPECT_EQ(controller_.Calls().back().values, (std::vector<std::uint32_t>{1, 0}));
}

}  // namespace
}  // namespace tolmek::sim
