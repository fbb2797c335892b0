// The held bits (jog bits 304 to 315, the input wait's coils 250 and 251)
// in the controller session: a link declared lost gets one last release of
// what is held, with the short wait, before it is closed; a release that did
// not go through is the first call of the next link; every new link clears
// both groups. Against the in-process virtual controller as a passive
// register store, behind a library that notes the waits asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/contract.h"
#include "params/parameter_block.h"
#include "session/controller_session.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/case_name.h"

namespace tolmek::session {
namespace {

using namespace tolmek::contract;
using link::ControllerHandle;
using link::Status;

// The in-process library, noting the wait of every bit write that asks for
// its own.
class WaitNotingLibrary final : public link::ClientLibrary {
 public:
  explicit WaitNotingLibrary(sim::InProcessLibrary& inner) : inner_(inner) {}
  std::vector<std::uint32_t> waits;

  Status MC_SetComDefaultBaud(std::uint32_t b, std::uint32_t d, std::uint32_t p, std::uint32_t s) override {
    return inner_.MC_SetComDefaultBaud(b, d, p, s);
  }
  Status MC_OpenCom(std::uint32_t port, ControllerHandle* h) override { return inner_.MC_OpenCom(port, h); }
  Status MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* h) override {
    return inner_.MC_ProbeCom(port, waitMs, h);
  }
  Status MC_OpenEth(const char* address, ControllerHandle* h) override { return inner_.MC_OpenEth(address, h); }
  Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) override {
    return inner_.MC_SearchEth(buffer, size, waitMs);
  }
  Status MC_Close(ControllerHandle h) override { return inner_.MC_Close(h); }
  Status MC_Execute(ControllerHandle h, const char* command, std::uint32_t timeoutMs, char* reply,
                    std::uint32_t replySize) override {
    return inner_.MC_Execute(h, command, timeoutMs, reply, replySize);
  }
  Status MC_ExecuteNoAck(ControllerHandle h, const char* command, std::uint32_t timeoutMs) override {
    return inner_.MC_ExecuteNoAck(h, command, timeoutMs);
  }
  Status MC_GetRegisters(ControllerHandle h, std::uint32_t start, std::uint32_t count, std::uint16_t* words) override {
    return inner_.MC_GetRegisters(h, start, count, words);
  }
  Status MC_SetRegisters(ControllerHandle h, std::uint32_t start, std::uint32_t count,
                         const std::uint16_t* words) override {
    return inner_.MC_SetRegisters(h, start, count, words);
  }
  Status MC_GetBits(ControllerHandle h, std::uint32_t start, std::uint32_t count, std::uint8_t* packed) override {
    return inner_.MC_GetBits(h, start, count, packed);
  }
  Status MC_SetBits(ControllerHandle h, std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override {
    return inner_.MC_SetBits(h, start, count, packed);
  }
  Status MC_SetBitsWithin(ControllerHandle h, std::uint32_t start, std::uint32_t count, const std::uint8_t* packed,
                          std::uint32_t timeoutMs) override {
    waits.push_back(timeoutMs);
    return inner_.MC_SetBitsWithin(h, start, count, packed, timeoutMs);
  }
  Status MC_FlashReadFloats(ControllerHandle h, std::uint32_t block, std::uint32_t maxFloats, float* floats,
                            std::uint32_t* count) override {
    return inner_.MC_FlashReadFloats(h, block, maxFloats, floats, count);
  }
  Status MC_FlashWriteFloats(ControllerHandle h, std::uint32_t block, std::uint32_t count,
                             const float* floats) override {
    return inner_.MC_FlashWriteFloats(h, block, count, floats);
  }
  Status MC_GetOutput(ControllerHandle h, std::uint32_t output, std::uint32_t* value) override {
    return inner_.MC_GetOutput(h, output, value);
  }
  Status MC_SetOutput(ControllerHandle h, std::uint32_t output, std::uint32_t value) override {
    return inner_.MC_SetOutput(h, output, value);
  }

 private:
  sim::InProcessLibrary& inner_;
};

class HeldBitsTest : public ::testing::Test {
 protected:
  HeldBitsTest() {
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller_.flashForSetup().Write(kBlockParameters, params::kBlockFloats, block.data());
    controller_.SetBit(kBitAxisConfig + 1, true);
    controller_.SetRegister(kRegScreenCode, kScreenManual);
  }

  void Link() {
    ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
    ASSERT_EQ(session_.ConnectSetup(), link::kOk);
    session_.Tick();
    controller_.ClearCalls();
  }
  // The next screen read fails, as when the controller stops answering.
  void FailTheScreenRead() {
    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    fault.command = "?modbus_reg(450)";
    fault.status = link::ERR_TIMEOUT;
    controller_.AddFault(fault);
  }
  // The next bit write from this address fails without reaching the
  // controller.
  void FailABitWrite(std::uint32_t start) {
    sim::Fault fault;
    fault.kind = sim::CallKind::SetBits;
    fault.start = start;
    fault.status = link::ERR_TIMEOUT;
    controller_.AddFault(fault);
  }
  std::vector<std::string> BitWrites() const {
    std::vector<std::string> out;
    for (const sim::CallEntry& call : controller_.Calls()) {
      if (call.kind != sim::CallKind::SetBits) continue;
      std::string text = std::to_string(call.start) + ":";
      for (std::uint32_t v : call.values) text += std::to_string(v);
      out.push_back(text);
    }
    return out;
  }
  std::string HeldAtTheController() const {
    std::string held;
    for (int k = 0; k < kHeldBitCount; ++k) {
      if (controller_.Bit(HeldBitAddress(k))) held += std::to_string(HeldBitAddress(k)) + " ";
    }
    return held;
  }

  sim::VirtualController controller_{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary inProcess_{controller_};
  WaitNotingLibrary library_{inProcess_};
  ControllerSession session_{library_};
};

struct BitWrite {
  std::uint32_t start;
  std::uint32_t count;
  std::uint8_t packed;
};

// What the pages wrote before the link was lost, and the release the lost
// link gets.
struct LostCase {
  const char* name;
  std::vector<BitWrite> writes;
  std::vector<std::string> release;  // "start:bits" of each bit write after the failed read
};

class LostLinkRelease : public HeldBitsTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostLinkRelease, IsWrittenBeforeTheLinkIsClosed) {
  Link();
  for (const BitWrite& w : GetParam().writes) session_.commands().SetBits(w.start, w.count, &w.packed);
  controller_.ClearCalls();
  FailTheScreenRead();
  session_.Tick();
  EXPECT_FALSE(session_.linked());
  // The in-process library records only the calls of an open link: these
  // came before the close.
  EXPECT_EQ(BitWrites(), GetParam().release);
  EXPECT_EQ(library_.waits, std::vector<std::uint32_t>(GetParam().release.size(), kReleaseTimeoutMs));
  EXPECT_EQ(HeldAtTheController(), "");
  EXPECT_FALSE(session_.heldBits().holding());
}

INSTANTIATE_TEST_SUITE_P(
    Holds, LostLinkRelease,
    ::testing::Values(
        LostCase{"NothingHeld", {}, {}},
        LostCase{"XRightHeld", {{304, 1, 1}}, {"304:000000000000"}},
        LostCase{"XRightReleasedAgain", {{304, 1, 1}, {305, 1, 0}, {304, 1, 0}}, {}},
        LostCase{"ExcludeHeld", {{250, 2, 0x01}}, {"250:00"}},
        LostCase{"ExcludeReleasedAgain", {{250, 2, 0x01}, {250, 2, 0x00}}, {}},
        LostCase{"ZLeftAndSkipHeld", {{309, 1, 1}, {250, 2, 0x02}}, {"304:000000000000", "250:00"}}),
    testing::CaseName{});

TEST_F(HeldBitsTest, AReleaseTheLostLinkCouldNotDeliverIsTheFirstCallOfTheNextLink) {
  Link();
  session_.commands().SetBit(306, true);  // Y right held
  FailABitWrite(kBitJogFirst);            // the last release does not go through
  FailTheScreenRead();
  session_.Tick();
  ASSERT_FALSE(session_.linked());
  EXPECT_EQ(HeldAtTheController(), "306 ");
  // The button lets go on the closed link: nothing is sent, nothing changes.
  EXPECT_NE(session_.commands().SetBit(kBitJogClearedOnRelease, false), link::kOk);
  EXPECT_NE(session_.commands().SetBit(306, false), link::kOk);
  EXPECT_TRUE(session_.heldBits().MayHold(306));

  controller_.ClearCalls();
  ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
  ASSERT_EQ(session_.ConnectSetup(), link::kOk);
  const std::vector<sim::CallEntry> calls = controller_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().kind, sim::CallKind::SetBits);
  EXPECT_EQ(calls.front().start, kBitJogFirst);
  EXPECT_EQ(calls.front().values, std::vector<std::uint32_t>(kJogBitCount, 0));
  EXPECT_EQ(HeldAtTheController(), "");
  EXPECT_FALSE(session_.heldBits().holding());
}

TEST_F(HeldBitsTest, AWriteOfOneWhoseAnswerIsLostCountsAsHeld) {
  Link();
  FailABitWrite(308);
  EXPECT_NE(session_.commands().SetBit(308, true), link::kOk);
  EXPECT_TRUE(session_.heldBits().MayHold(308));  // it may have arrived
  FailABitWrite(308);
  EXPECT_NE(session_.commands().SetBit(308, false), link::kOk);
  EXPECT_TRUE(session_.heldBits().MayHold(308));  // the release did not go through
  EXPECT_EQ(session_.commands().SetBit(308, false), link::kOk);
  EXPECT_FALSE(session_.heldBits().MayHold(308));
  EXPECT_FALSE(session_.heldBits().MayHold(kBitReservation));
  session_.commands().SetBit(kBitReservation, true);
  EXPECT_FALSE(session_.heldBits().holding());  // not a held bit
}

TEST_F(HeldBitsTest, EveryNewLinkClearsTheInputWaitCoilsAndTheJogBits) {
  for (int k = 0; k < kHeldBitCount; ++k) controller_.SetBit(HeldBitAddress(k), true);
  ASSERT_EQ(session_.link().OpenEthernet("127.0.0.1"), link::kOk);
  ASSERT_EQ(session_.ConnectSetup(), link::kOk);
  EXPECT_EQ(HeldAtTheController(), "");
  // Nothing was held by this session before: the clearing is the set-up's
  // last step, after the reads.
  const std::vector<std::string> writes = BitWrites();
  EXPECT_EQ(writes, (std::vector<std::string>{"304:000000000000", "250:00"}));
  EXPECT_EQ(controller_.Calls().front().kind, sim::CallKind::GetBits);
}

}  // namespace
}  // namespace tolmek::session
