// The endpoints as a peer sees them on the wire: handshake, version check,
// broken frames and oversized requests, spoken over a raw socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

// Starts real endpoints over a fake service and talks to them as a bare TCP peer, so the tests
// check bytes and statuses rather than a client's view of them. Requests go from the frame encoder
// to the socket, and replies come back through one decoder that keeps its state between calls. The
// register, flash and text calls are served only after a hello on the same connection. Broken
// frames are sent as raw bytes, and the tests then expect the connection to close.
class RawPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    EndpointOptions o;
    o.listen = "127.0.0.1:0";
    std::string error;
    ASSERT_EQ(endpoints.Start(o, &error), kOk) << error;
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    ASSERT_EQ(transport::ParseEthAddress(endpoints.ListenAddress().c_str(), 1, &ip, &port), kOk);
    ASSERT_EQ(transport::ConnectTcp(ip, port, 1000, &fd), kOk);
  }
  void TearDown() override {
    if (fd >= 0) ::close(fd);
    endpoints.Stop();
  }
  // The ASSERT macros return from the function they stand in, so a failed write ends this helper
  // but not the test that called it.
  void Send(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(transport::WriteAll(fd, true, bytes.data(), bytes.size(), transport::Clock::now() + std::chrono::seconds(1)),
              kOk);
  }
  void SendRequest(std::uint8_t id, std::uint8_t call, const std::vector<std::uint8_t>& payload) {
    wire::FrameEncoder e;
    e.BeginRequest(id, call);
    e.PutBytes(payload.data(), payload.size());
    ASSERT_EQ(e.Finish(), kOk);
    Send({e.data(), e.data() + e.size()});
  }
  // The next reply, or a status: ERR_LINK_CLOSED when the endpoint closed.
  Status Receive(wire::Frame* frame) {
    // One deadline covers the whole reply, however many reads it takes, so a trickle of bytes
    // cannot stretch the wait beyond two seconds.
    const auto deadline = transport::Clock::now() + std::chrono::seconds(2);
    for (;;) {
      // Ask the decoder before the socket: one read may have brought more than one frame, and
      // reading first would wait for bytes that have already come.
      const wire::DecodeResult r = decoder.Next(frame);
      if (r == wire::DecodeResult::kFrame) return kOk;
      if (r == wire::DecodeResult::kBadFrame) return ERR_BAD_REPLY;
      std::size_t got = 0;
      const Status s = transport::ReadSome(fd, true, buffer, sizeof buffer, deadline, &got);
      if (s != kOk) return s;
      decoder.Feed(buffer, got);
    }
  }
  void Hello() {
    SendRequest(1, wire::kCallHello, {'T', 'K', wire::kProtocolVersion});
    wire::Frame f;
    ASSERT_EQ(Receive(&f), kOk);
    ASSERT_EQ(f.status, kOk);
  }

  FakeService service;
  Endpoints endpoints{service};
  // Starts at -1 because TearDown runs even when SetUp fails before the connect, and must then
  // close nothing.
  int fd = -1;
  wire::FrameDecoder decoder{wire::Direction::kReply};
  std::uint8_t buffer[70000];
};

}  // namespace

TEST_F(RawPeer, CallsBeforeTheHandshakeAreRefused) {
  SendRequest(4, wire::kCallGetRegisters, {0x00, 0x01});
  wire::Frame f;
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.id, 4);
  EXPECT_EQ(f.status, ERR_VERSION);
  Hello();
  SendRequest(5, wire::kCallGetRegisters, {0x00, 0x01});
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.id, 5);
  EXPECT_EQ(f.status, kOk);
  EXPECT_EQ(f.size, 2u);
}

TEST_F(RawPeer, AnotherVersionIsRefusedWithTheEndpointsVersion) {
  SendRequest(2, wire::kCallHello, {'T', 'K', static_cast<std::uint8_t>(wire::kProtocolVersion + 1)});
  wire::Frame f;
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.status, ERR_VERSION);
  ASSERT_EQ(f.size, 1u);
  EXPECT_EQ(f.payload[0], wire::kProtocolVersion);
}

TEST_F(RawPeer, MalformedPayloadsAreAnsweredWithAnError) {
  Hello();
  struct Case {
    const char* name;
    std::uint8_t call;
    std::vector<std::uint8_t> payload;
    Status want;
  };
  // Addresses, counts and block numbers are varints, seven bits to a byte, lowest first. 0x80 0x80
  // 0x04 is 4 << 14 = 65536 registers, too many for one reply. 0xFF 0xFF 0x03 is register 65535,
  // so a count of 2 runs past it.
  const Case cases[] = {
      {"registers without count", wire::kCallGetRegisters, {0x05}, ERR_BAD_ARGUMENT},
      {"registers count 0", wire::kCallGetRegisters, {0x05, 0x00}, ERR_BAD_ARGUMENT},
      {"registers trailing byte", wire::kCallGetRegisters, {0x05, 0x01, 0x00}, ERR_BAD_ARGUMENT},
      {"registers too many for a reply", wire::kCallGetRegisters, {0x00, 0x80, 0x80, 0x04}, ERR_FRAME_TOO_LARGE},
      {"set registers short words", wire::kCallSetRegisters, {0x05, 0x02, 0x01, 0x00, 0x02}, ERR_BAD_ARGUMENT},
      {"set bits short bytes", wire::kCallSetBits, {0x05, 0x09, 0xFF}, ERR_BAD_ARGUMENT},
      {"flash write not whole floats", wire::kCallFlashWrite, {0x01, 0x00, 0x00, 0x80}, ERR_BAD_ARGUMENT},
      {"flash write no floats", wire::kCallFlashWrite, {0x01}, ERR_BAD_ARGUMENT},
      {"flash read max 0", wire::kCallFlashRead, {0x01, 0x00}, ERR_BAD_ARGUMENT},
      {"output with trailing byte", wire::kCallGetOutput, {0x01, 0x01}, ERR_BAD_ARGUMENT},
      {"unknown call", 0x7F, {}, ERR_BAD_ARGUMENT},
      {"service refusal passes on", wire::kCallGetRegisters, {0xFF, 0xFF, 0x03, 0x02}, ERR_RANGE},
  };
  std::uint8_t id = 10;
  // Each frame is whole and only its payload is wrong, so the link must stay up: the next case
  // goes out on the same connection.
  for (const Case& c : cases) {
    SendRequest(id, c.call, c.payload);
    wire::Frame f;
    ASSERT_EQ(Receive(&f), kOk) << c.name;
    EXPECT_EQ(f.id, id) << c.name;
    EXPECT_EQ(f.status, c.want) << c.name;
    ++id;
  }
  // Both refused flash writes name block 1, so nothing of them may have been stored.
  EXPECT_TRUE(service.Block(1).empty());
}

TEST_F(RawPeer, BrokenFrameClosesTheLink) {
  Hello();
  Send({wire::kStartByte, 0x03, 0x01, 0x04, 0x00, 0xDE, 0xAD});  // CRC wrong
  wire::Frame f;
  EXPECT_EQ(Receive(&f), ERR_LINK_CLOSED);
}

// The length reads 127 + (127 << 7) + (127 << 14) = 2097151. No body follows, so the endpoint has
// to refuse on the length alone, and it does so before any hello.
TEST_F(RawPeer, LengthAboveTheLimitClosesTheLink) {
  // A length above the limit right after a start byte is a broken frame.
  Send({wire::kStartByte, 0xFF, 0xFF, 0x7F});
  wire::Frame f;
  EXPECT_EQ(Receive(&f), ERR_LINK_CLOSED);
}

// The hello as the endpoints answer it: a client that names no features
// gets the version alone, as before packed payloads existed; one that names
// features gets those the endpoints speak.
TEST_F(RawPeer, HelloAnswersTheFeaturesOfferedThatTheEndpointsSpeak) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> hello;
    std::vector<std::uint8_t> reply;
  };
  // The features are a bit set sent as a varint: 0xF8 0x01 is 0x78 + 0x80 = 0xF8, which shares no
  // bit with 0x07, so the answer is an explicit 0. The version is written out as 1, so these rows
  // change with kProtocolVersion.
  const Case cases[] = {
      {"old client", {'T', 'K', 1}, {1}},
      {"all features", {'T', 'K', 1, 0x07}, {1, 0x07}},
      {"both packed payloads", {'T', 'K', 1, 0x03}, {1, 0x03}},
      {"floats only", {'T', 'K', 1, 0x01}, {1, 0x01}},
      {"pipeline only", {'T', 'K', 1, 0x04}, {1, 0x04}},
      {"unknown ones left out", {'T', 'K', 1, 0xF8, 0x01}, {1, 0x00}},
      {"later bytes ignored", {'T', 'K', 1, 0x02, 0x55}, {1, 0x02}},
  };
  std::uint8_t id = 1;
  for (const Case& c : cases) {
    SendRequest(id, wire::kCallHello, c.hello);
    wire::Frame f;
    ASSERT_EQ(Receive(&f), kOk) << c.name;
    EXPECT_EQ(f.status, kOk) << c.name;
    EXPECT_EQ(std::vector<std::uint8_t>(f.payload, f.payload + f.size), c.reply) << c.name;
    ++id;
  }
}

TEST_F(RawPeer, PackedCallsAreServedAndMalformedOnesRefused) {
  // This hello offers no features, yet the packed calls below are served: the endpoints do not
  // insist on an earlier offer.
  Hello();
  // A packed block write: three zeros, then 8.0 four times.
  SendRequest(2, wire::kCallFlashWritePacked, {0x04, 0x08, 0x0E, 0x00, 0x00, 0x00, 0x41});
  wire::Frame f;
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.status, kOk);
  EXPECT_EQ(f.size, 0u);
  // A run header is (count - 1) << 2 plus a kind: 0x08 is three zeros, 0x0E one float repeated
  // four times, and 00 00 00 41 is 8.0 with its low byte first.
  EXPECT_EQ(service.Block(4), (std::vector<float>{0, 0, 0, 8, 8, 8, 8}));
  // Read back packed: the same runs.
  SendRequest(3, wire::kCallFlashReadPacked, {0x04, 0x80, 0x01});
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.status, kOk);
  EXPECT_EQ(std::vector<std::uint8_t>(f.payload, f.payload + f.size),
            (std::vector<std::uint8_t>{0x08, 0x0E, 0x00, 0x00, 0x00, 0x41}));
  // Fewer asked for than stored: status 20030 with the floats asked for.
  SendRequest(4, wire::kCallFlashReadPacked, {0x04, 0x02});
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.status, ERR_FLASH_MORE);
  EXPECT_EQ(std::vector<std::uint8_t>(f.payload, f.payload + f.size), (std::vector<std::uint8_t>{0x04}));
  // A packed execute answers packed: "?ab", then 4 bytes from 2 back.
  service.SetReply("?ababab", "xyxyxyxy");
  // In 0xC4 the top two bits announce a longer literal count, here 3 + 0, and the next five a
  // match of 2 + 2 = 4 bytes.
  SendRequest(5, wire::kCallExecutePacked, {0xC4, 0x00, '?', 'a', 'b', 0x02});
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.status, kOk);
  EXPECT_EQ(std::vector<std::uint8_t>(f.payload, f.payload + f.size),
            (std::vector<std::uint8_t>{0x88, 'x', 'y', 0x02}));

  struct Case {
    const char* name;
    std::uint8_t call;
    std::vector<std::uint8_t> payload;
  };
  // 0x05 announces two raw floats, eight bytes, and one byte follows. 0x80 0x80 0x04 is 65536, so
  // three bytes ask for (65536 >> 2) + 1 = 16385 zeros.
  const Case cases[] = {
      {"packed write without floats", wire::kCallFlashWritePacked, {0x04}},
      {"packed write cut short", wire::kCallFlashWritePacked, {0x04, 0x05, 0x00}},
      {"packed write beyond a block", wire::kCallFlashWritePacked, {0x04, 0x80, 0x80, 0x04}},
      {"packed read max 0", wire::kCallFlashReadPacked, {0x04, 0x00}},
      {"packed execute bad token", wire::kCallExecutePacked, {0x00}},
      {"packed execute offset too far", wire::kCallExecutePacked, {0x42, 'a', 0xFF, 0x7F}},
  };
  std::uint8_t id = 20;
  for (const Case& c : cases) {
    SendRequest(id, c.call, c.payload);
    ASSERT_EQ(Receive(&f), kOk) << c.name;
    EXPECT_EQ(f.id, id) << c.name;
    EXPECT_EQ(f.status, ERR_BAD_ARGUMENT) << c.name;
    ++id;
  }
  // The refused writes name block 4, which must still hold the seven floats of the first write.
  EXPECT_EQ(service.Block(4).size(), 7u);
  // A packed text without reply that does not unpack is dropped; the link
  // goes on.
  SendRequest(40, wire::kCallExecuteNoAckPacked, {0x00});
  SendRequest(41, wire::kCallExecuteNoAckPacked, {0xC0, 0x00, 's', 'e', 't'});
  // The reply to this call is the first to arrive, which shows that neither text was answered.
  // Waiting for it also gives the endpoint time to deal with both.
  SendRequest(42, wire::kCallGetOutput, {0x01});
  ASSERT_EQ(Receive(&f), kOk);
  EXPECT_EQ(f.id, 42);
  EXPECT_EQ(service.NoAckTexts(), (std::vector<std::string>{"set"}));
}
