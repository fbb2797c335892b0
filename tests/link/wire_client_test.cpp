// The wire client against the virtual controller's endpoints over loopback
// TCP, with a fake controller service behind them.
#include "link/wire_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_service.h"
#include "link/transport_posix.h"
#include "link/wire_codec.h"
#include "sim/endpoints/endpoints.h"

using namespace tolmek::link;
using tolmek::sim::EndpointOptions;
using tolmek::sim::Endpoints;
using tolmek::testing::FakeService;

namespace {

// Port 0 has the system choose a free port, so several endpoints can run at once. The address to
// connect to must be asked for after the start.
EndpointOptions TcpOnly() {
  EndpointOptions o;
  o.listen = "127.0.0.1:0";
  return o;
}

// Gives each test a real client and real endpoints with one open link. The service behind them is
// a fake whose replies and blocks the test sets and whose received texts it can read back.
class WireClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // If the start or the open fails, the ASSERT skips the test body, so the tests use handle
    // without checking it.
    ASSERT_EQ(endpoints.Start(TcpOnly(), &error), kOk) << error;
    address = endpoints.ListenAddress();
    ASSERT_EQ(library.MC_OpenEth(address.c_str(), &handle), kOk);
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override {
    // The link is closed while the endpoints still serve. A test that has closed it already sets
    // handle to nullptr.
    if (handle != nullptr) library.MC_Close(handle);
    endpoints.Stop();
  }

  // The service is declared before the endpoints that refer to it, so it is destroyed after them.
  FakeService service;
  Endpoints endpoints{service};
  WireClientLibrary library;
  ControllerHandle handle = nullptr;
  std::string address;
};

// A TCP listener that accepts nothing and answers nothing.
class SilentListener {
 public:
  // The kernel completes a TCP handshake for a listening socket even if accept() is never called.
  // A client therefore connects at once and then waits for an answer that does not come.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the struct leaves the port at 0, so bind() takes a free one; getsockname() then
    // reads back which one it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  // Closing the descriptor also frees the port, so Address() leads to a listener only while the
  // object lives.
  ~SilentListener() { ::close(fd_); }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace

TEST_F(WireClientTest, EveryCallReachesTheService) {
  service.SetReply("?modbus_reg(450)", "11");
  char reply[64];
  EXPECT_EQ(library.MC_Execute(handle, "?modbus_reg(450)", 1000, reply, sizeof reply), kOk);
  EXPECT_STREQ(reply, "11");

  // Nothing confirms this text at once. It is looked up at the end of the test, when answered
  // calls on the same link have followed it.
  EXPECT_EQ(library.MC_ExecuteNoAck(handle, "modbus_reg(164) = 1", 1000), kOk);

  // Registers 65533 to 65535 with the values 1, 0xFFFF and 0x8000, which would show swapped bytes
  // or a sign slipping in on the way.
  const std::uint16_t words[3] = {1, 0xFFFF, 0x8000};
  EXPECT_EQ(library.MC_SetRegisters(handle, 65533, 3, words), kOk);
  std::uint16_t back[3] = {};
  EXPECT_EQ(library.MC_GetRegisters(handle, 65533, 3, back), kOk);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 0xFFFF);
  EXPECT_EQ(back[2], 0x8000);

  const std::uint8_t bits[2] = {0b10100101, 0b1};
  EXPECT_EQ(library.MC_SetBits(handle, 300, 9, bits), kOk);
  std::uint8_t bitsBack[2] = {};
  EXPECT_EQ(library.MC_GetBits(handle, 300, 9, bitsBack), kOk);
  EXPECT_EQ(bitsBack[0], 0b10100101);
  EXPECT_EQ(bitsBack[1], 0b1);

  EXPECT_EQ(library.MC_SetOutput(handle, 7, 1), kOk);
  // Starts at 5, so the 1 read back must have been written by the call.
  std::uint32_t value = 5;
  EXPECT_EQ(library.MC_GetOutput(handle, 7, &value), kOk);
  EXPECT_EQ(value, 1u);

  // The call before this one is served before it: the text sent without
  // reply is there by now.
  ASSERT_EQ(service.NoAckTexts().size(), 1u);
  EXPECT_EQ(service.NoAckTexts()[0], "modbus_reg(164) = 1");
}

TEST_F(WireClientTest, ServiceErrorsArePassedOnUnchanged) {
  // The old text must be gone after the refusal, so that a caller who ignores the status does not
  // read a stale reply.
  char reply[16] = "old";
  EXPECT_EQ(library.MC_Execute(handle, "nonsense", 1000, reply, sizeof reply), ERR_COMMAND);
  EXPECT_STREQ(reply, "");
  std::uint16_t words[2];
  // Register 65535 is the last one, so two registers from there run past the end.
  EXPECT_EQ(library.MC_GetRegisters(handle, 65535, 2, words), ERR_RANGE);
  EXPECT_EQ(library.MC_SetOutput(handle, 128, 1), ERR_RANGE);
}

TEST_F(WireClientTest, WholeFlashBlockRoundTrips) {
  std::vector<float> block(16384);
  // Multiples of 0.25 in this range are exact in a float, so comparing the vectors with == is
  // sound.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(i) * 0.25f - 7.0f;
  ASSERT_EQ(library.MC_FlashWriteFloats(handle, 3, 16384, block.data()), kOk);
  // The fill value makes a part of the block that was not delivered visible in the comparison.
  std::vector<float> back(16384, -1.0f);
  std::uint32_t count = 0;
  ASSERT_EQ(library.MC_FlashReadFloats(handle, 3, 16384, back.data(), &count), kOk);
  EXPECT_EQ(count, 16384u);
  EXPECT_EQ(back, block);
}

TEST_F(WireClientTest, FlashReadOfPartOfABlockDeliversTheFloatsWithStatus20030) {
  std::vector<float> stored(20);
  // The stored values are 1 to 20, so the twelve delivered must run from 1.0 to 12.0, and eight
  // stay behind.
  for (int i = 0; i < 20; ++i) stored[i] = static_cast<float>(i + 1);
  service.SetBlock(5, stored);
  float header[12] = {};
  std::uint32_t count = 0;
  EXPECT_EQ(library.MC_FlashReadFloats(handle, 5, 12, header, &count), ERR_FLASH_MORE);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(header[0], 1.0f);
  EXPECT_EQ(header[11], 12.0f);
  // A block never written: nothing, status 0.
  EXPECT_EQ(library.MC_FlashReadFloats(handle, 9, 12, header, &count), kOk);
  EXPECT_EQ(count, 0u);
}

TEST_F(WireClientTest, LongReplyIsCutToTheBufferAndSaysSo) {
  service.SetReply("?long", "abcdefgh");
  // Room for three characters and the terminator. The buffer of nine further down holds all eight
  // characters and counts as complete.
  char reply[4];
  EXPECT_EQ(library.MC_Execute(handle, "?long", 1000, reply, sizeof reply), ERR_REPLY_TOO_LONG);
  EXPECT_STREQ(reply, "abc");
  char exact[9];
  EXPECT_EQ(library.MC_Execute(handle, "?long", 1000, exact, sizeof exact), kOk);
  EXPECT_STREQ(exact, "abcdefgh");
}

// All calls are made while the table is being built, in the order written; the loop afterwards
// just compares. A refusal must leave the link in step, because the call after the loop uses the
// same one.
TEST_F(WireClientTest, ArgumentsAreCheckedBeforeAnythingIsSent) {
  std::uint16_t words[4] = {};
  std::uint8_t bits[4] = {};
  float floats[4] = {};
  std::uint32_t count = 0;
  char reply[8];
  struct Case {
    const char* name;
    Status got;
    Status want;
  };
  // One float more than the 16384 of a whole block. The oversized register cases pass the small
  // words buffer instead, which works because the count is refused before the buffer is used.
  static std::vector<float> huge(16385);
  const Case cases[] = {
      {"execute null command", library.MC_Execute(handle, nullptr, 100, reply, sizeof reply), ERR_BAD_ARGUMENT},
      {"execute null reply", library.MC_Execute(handle, "?x", 100, nullptr, 8), ERR_BAD_ARGUMENT},
      {"execute zero reply size", library.MC_Execute(handle, "?x", 100, reply, 0), ERR_BAD_ARGUMENT},
      {"no-ack null command", library.MC_ExecuteNoAck(handle, nullptr, 100), ERR_BAD_ARGUMENT},
      {"registers null", library.MC_GetRegisters(handle, 0, 1, nullptr), ERR_BAD_ARGUMENT},
      {"registers count 0", library.MC_GetRegisters(handle, 0, 0, words), ERR_BAD_ARGUMENT},
      {"registers too many", library.MC_GetRegisters(handle, 0, 65536, words), ERR_FRAME_TOO_LARGE},
      {"set registers count 0", library.MC_SetRegisters(handle, 0, 0, words), ERR_BAD_ARGUMENT},
      {"set registers too many", library.MC_SetRegisters(handle, 0, 40000, words), ERR_FRAME_TOO_LARGE},
      {"bits null", library.MC_GetBits(handle, 0, 1, nullptr), ERR_BAD_ARGUMENT},
      {"set bits count 0", library.MC_SetBits(handle, 0, 0, bits), ERR_BAD_ARGUMENT},
      {"flash read null floats", library.MC_FlashReadFloats(handle, 0, 4, nullptr, &count), ERR_BAD_ARGUMENT},
      {"flash read null count", library.MC_FlashReadFloats(handle, 0, 4, floats, nullptr), ERR_BAD_ARGUMENT},
      {"flash read max 0", library.MC_FlashReadFloats(handle, 0, 0, floats, &count), ERR_BAD_ARGUMENT},
      {"flash write count 0", library.MC_FlashWriteFloats(handle, 0, 0, floats), ERR_BAD_ARGUMENT},
      {"flash write too many", library.MC_FlashWriteFloats(handle, 0, 16385, huge.data()), ERR_FRAME_TOO_LARGE},
      {"output null", library.MC_GetOutput(handle, 0, nullptr), ERR_BAD_ARGUMENT},
      {"open null handle", library.MC_OpenEth(address.c_str(), nullptr), ERR_BAD_ARGUMENT},
      {"search null buffer", library.MC_SearchEth(nullptr, 10, 10), ERR_BAD_ARGUMENT},
      {"search size 0", library.MC_SearchEth(reply, 0, 10), ERR_BAD_ARGUMENT},
  };
  // Uses EXPECT, so one wrong status does not hide the others, and the name tells which case it
  // was.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // The link still works after all of that.
  service.SetReply("?ok", "1");
  EXPECT_EQ(library.MC_Execute(handle, "?ok", 1000, reply, sizeof reply), kOk);
  EXPECT_STREQ(reply, "1");
  // The refused flash writes were aimed at block 0; it must still be empty.
  EXPECT_TRUE(service.Block(0).empty());
}

TEST_F(WireClientTest, ClosedUnknownAndNullHandlesAreRefused) {
  ControllerHandle closed = handle;
  ASSERT_EQ(library.MC_Close(closed), kOk);
  // Tells TearDown that there is nothing left to close.
  handle = nullptr;
  ControllerHandle made_up = reinterpret_cast<ControllerHandle>(static_cast<std::uintptr_t>(0x12345));
  // A handle that was valid once, one that never was, and null must all give the same status. The
  // remaining arguments are valid, so no other check can be the one that answers.
  for (ControllerHandle h : {closed, made_up, static_cast<ControllerHandle>(nullptr)}) {
    char reply[8];
    std::uint16_t w = 0;
    std::uint8_t b = 0;
    float f = 0;
    std::uint32_t n = 0;
    EXPECT_EQ(library.MC_Close(h), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_Execute(h, "?x", 100, reply, sizeof reply), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_ExecuteNoAck(h, "x", 100), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_GetRegisters(h, 0, 1, &w), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_SetRegisters(h, 0, 1, &w), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_GetBits(h, 0, 1, &b), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_SetBits(h, 0, 1, &b), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_FlashReadFloats(h, 0, 1, &f, &n), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_FlashWriteFloats(h, 0, 1, &f), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_GetOutput(h, 0, &n), ERR_BAD_HANDLE);
    EXPECT_EQ(library.MC_SetOutput(h, 0, 0), ERR_BAD_HANDLE);
  }
}

TEST_F(WireClientTest, SeveralLinksAtOnceEachGetTheirOwnAnswers) {
  ControllerHandle second = nullptr;
  ASSERT_EQ(library.MC_OpenEth(address.c_str(), &second), kOk);
  EXPECT_NE(second, handle);
  const std::uint16_t a = 111, b = 222;
  // Each link writes one register, then the second link reads both: 111 written over the other
  // link and 222 over its own.
  EXPECT_EQ(library.MC_SetRegisters(handle, 10, 1, &a), kOk);
  EXPECT_EQ(library.MC_SetRegisters(second, 11, 1, &b), kOk);
  std::uint16_t got[2] = {};
  EXPECT_EQ(library.MC_GetRegisters(second, 10, 2, got), kOk);
  EXPECT_EQ(got[0], 111);
  EXPECT_EQ(got[1], 222);
  EXPECT_EQ(library.MC_Close(second), kOk);
  // The first link must go on working after the second is closed.
  EXPECT_EQ(library.MC_GetRegisters(handle, 10, 2, got), kOk);
}

TEST_F(WireClientTest, ReplyAfterTheTimeOutIsDiscardedNotTakenForTheNextCall) {
  service.SetReply("?first", "FIRST");
  service.SetReply("?second", "SECOND");
  // The stall of 400 is longer than the wait of 100 in the next call, so that call gives up while
  // its reply is still to come.
  endpoints.SetReplyStall(400);
  char reply[32] = "";
  EXPECT_EQ(library.MC_Execute(handle, "?first", 100, reply, sizeof reply), ERR_TIMEOUT);
  endpoints.SetReplyStall(0);
  // The server is still holding FIRST; it arrives during this call.
  EXPECT_EQ(library.MC_Execute(handle, "?second", 2000, reply, sizeof reply), kOk);
  EXPECT_STREQ(reply, "SECOND");
  // Asking for the first text again shows that the link is still in step: each answer belongs to
  // the call just made, not to the one before.
  EXPECT_EQ(library.MC_Execute(handle, "?first", 1000, reply, sizeof reply), kOk);
  EXPECT_STREQ(reply, "FIRST");
}

TEST_F(WireClientTest, StalledPeerGivesTimeOutOnFixedWaitCalls) {
  // MC_GetRegisters takes no wait from the caller, so the client's own fixed wait has to end
  // before this stall does.
  endpoints.SetReplyStall(1500);
  std::uint16_t w = 0;
  EXPECT_EQ(library.MC_GetRegisters(handle, 0, 1, &w), ERR_TIMEOUT);
  // Lifted before TearDown, so the close does not run against a stalled peer.
  endpoints.SetReplyStall(0);
}

TEST_F(WireClientTest, DroppedLinkGivesLinkClosedWithoutSigpipe) {
  endpoints.DropAllLinks();
  // Writes into a socket the peer closed: the first may still leave, the
  // next ones meet EPIPE, which must be a status and not a signal.
  std::uint16_t w = 7;
  bool sawClosed = false;
  // How many writes the system still accepts after the peer has closed is not fixed. The loop
  // therefore asks for a failure each time, but for ERR_LINK_CLOSED just once in the five rounds.
  for (int i = 0; i < 5; ++i) {
    const Status s = library.MC_SetRegisters(handle, 0, 1, &w);
    EXPECT_NE(s, kOk);
    if (s == ERR_LINK_CLOSED) sawClosed = true;
    EXPECT_NE(library.MC_ExecuteNoAck(handle, "x", 100), kOk);
  }
  EXPECT_TRUE(sawClosed);
  // A dead link keeps its handle until the caller closes it, and that close succeeds.
  EXPECT_EQ(library.MC_Close(handle), kOk);
  handle = nullptr;
}

TEST_F(WireClientTest, StoppedControllerGivesAnErrorAndRefusesReopening) {
  // TearDown stops the endpoints a second time, so stopping has to be repeatable.
  endpoints.Stop();
  char reply[8];
  EXPECT_NE(library.MC_Execute(handle, "?x", 500, reply, sizeof reply), kOk);
  ControllerHandle again = nullptr;
  // Nothing listens on the port any more, so the connect is refused at once, which is a different
  // status from the time out of a silent peer. The handle variable stays null.
  EXPECT_EQ(library.MC_OpenEth(address.c_str(), &again), ERR_REFUSED);
  EXPECT_EQ(again, nullptr);
}

// The connect itself succeeds, so the time out comes from the exchange that follows it. An open
// therefore means that the peer has answered and not merely that a port is there.
TEST(WireClient, SilentPeerTimesOutTheOpen) {
  SilentListener silent;
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  EXPECT_EQ(library.MC_OpenEth(silent.Address().c_str(), &h), ERR_TIMEOUT);
  EXPECT_EQ(h, nullptr);
}

TEST(WireClient, AddressTexts) {
  struct Case {
    const char* text;
    Status status;
    // The address as a number with its first part in the highest byte: 0xC0A80114 is C0, A8, 01,
    // 14, or 192, 168, 1 and 20.
    std::uint32_t ip;
    std::uint16_t port;
  };
  // Without a port the default passed to the parser applies, 7421 here. Port 65535 is the last one
  // accepted; 0, 65536, an empty port, blanks on either side and trailing characters are all
  // refused.
  const Case cases[] = {
      {"127.0.0.1", kOk, 0x7F000001, 7421},
      {"192.168.1.20:502", kOk, 0xC0A80114, 502},
      {"0.0.0.0:65535", kOk, 0, 65535},
      {"", ERR_BAD_ADDRESS, 0, 0},
      {"localhost", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4.5", ERR_BAD_ADDRESS, 0, 0},
      {"256.1.1.1", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4:", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4:0", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4:65536", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4:99999999", ERR_BAD_ADDRESS, 0, 0},
      {" 1.2.3.4", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4 ", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4:80x", ERR_BAD_ADDRESS, 0, 0},
      {"-1.2.3.4", ERR_BAD_ADDRESS, 0, 0},
      {"1..2.3", ERR_BAD_ADDRESS, 0, 0},
      {"1.2.3.4444", ERR_BAD_ADDRESS, 0, 0},
      {"::1", ERR_BAD_ADDRESS, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    EXPECT_EQ(transport::ParseEthAddress(c.text, wire::kDefaultTcpPort, &ip, &port), c.status) << c.text;
    if (c.status == kOk) {
      EXPECT_EQ(ip, c.ip) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    } else {
      // The bad texts also go through the client, which has to refuse them with the parser's
      // status. The good ones are only parsed, as opening them would contact whatever answers at
      // those addresses.
      WireClientLibrary library;
      ControllerHandle h = nullptr;
      EXPECT_EQ(library.MC_OpenEth(c.text, &h), ERR_BAD_ADDRESS) << c.text;
    }
  }
  // A null address is a null pointer, refused as every other one.
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  EXPECT_EQ(library.MC_OpenEth(nullptr, &h), ERR_BAD_ARGUMENT);
}

TEST(WireClient, SearchFindsControllersOnTheirPortsAndCutsToTheBuffer) {
  FakeService s1, s2;
  Endpoints e1(s1), e2(s2);
  std::string error;
  ASSERT_EQ(e1.Start(TcpOnly(), &error), kOk) << error;
  ASSERT_EQ(e2.Start(TcpOnly(), &error), kOk) << error;
  // Its port is open for TCP only, so the search has to get past a target that stays quiet.
  SilentListener nobody;  // a port where nothing answers UDP
  // Mixes a comma with a blank, a blank alone and a comma alone as separators, and ends with a
  // word that is no address and has to be skipped.
  const std::string targets = e1.ListenAddress() + ", " + nobody.Address() + " " + e2.ListenAddress() + ",bogus";
  ::setenv("TOLMEK_SEARCH_TARGETS", targets.c_str(), 1);
  WireClientLibrary library;
  char buffer[10230];
  ASSERT_EQ(library.MC_SearchEth(buffer, sizeof buffer, 300), kOk);
  const std::string found = buffer;
  EXPECT_NE(found.find(e1.ListenAddress()), std::string::npos) << found;
  EXPECT_NE(found.find(e2.ListenAddress()), std::string::npos) << found;
  // Two addresses and one separator account for the whole length, so the silent port and the bogus
  // word added nothing. The order of the two is left open.
  EXPECT_EQ(found.size(), e1.ListenAddress().size() + 1 + e2.ListenAddress().size()) << found;

  // A found word opens a link.
  ControllerHandle h = nullptr;
  // Cuts at the first blank, the separator between the words found.
  const std::string first = found.substr(0, found.find(' '));
  EXPECT_EQ(library.MC_OpenEth(first.c_str(), &h), kOk);
  library.MC_Close(h);

  // Only whole words: one address fits, the second does not.
  std::vector<char> small(e1.ListenAddress().size() + 3);
  ASSERT_EQ(library.MC_SearchEth(small.data(), static_cast<std::uint32_t>(small.size()), 300), kOk);
  const std::string one = small.data();
  // Either controller may answer first, so both addresses are accepted, but nothing cut in the
  // middle.
  EXPECT_TRUE(one == e1.ListenAddress() || one == e2.ListenAddress()) << one;
  char tiny[4];
  // Not even one word fits here; the result is an empty text with kOk.
  ASSERT_EQ(library.MC_SearchEth(tiny, sizeof tiny, 300), kOk);
  EXPECT_STREQ(tiny, "");

  e1.Stop();
  e2.Stop();
  // The buffer still holds the two addresses from the first search, so the empty text shows that a
  // search without answers clears it.
  ASSERT_EQ(library.MC_SearchEth(buffer, sizeof buffer, 100), kOk);
  EXPECT_STREQ(buffer, "");
  ::unsetenv("TOLMEK_SEARCH_TARGETS");
}
