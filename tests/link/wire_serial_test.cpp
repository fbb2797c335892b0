// The wire client over serial lines: pseudo-terminals stand in for the
// devices, with the endpoints or a scripted peer on the other side.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"
#include "link/transport_posix.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
#include "sim/endpoints/endpoints.h"
#include "tests/support/temp_dir.h"

using namespace tolmek::link;
namespace fs = std::filesystem;
using tolmek::sim::EndpointOptions;
using tolmek::sim::Endpoints;
using tolmek::testing::FakeService;
using tolmek::testing::TempDir;

namespace {

// Runs the wire client over pseudo-terminals, so opening, framing and timeouts are tested without
// a serial device. A COM number becomes a path through the pattern in the environment, and a
// symlink at that path leads to the terminal. Behind it stand the endpoints, a silent line, or a
// peer thread that decodes requests and hands them to the test's script, which writes the replies.
// The pattern has to be set before the client opens a port, and whatever a script refers to has to
// outlive its peer.
class ComPattern {
 public:
  explicit ComPattern(const std::string& pattern) { ::setenv("TOLMEK_COM_PATTERN", pattern.c_str(), 1); }
  // Removes the variable rather than restoring an earlier value, so these objects must not be
  // nested.
  ~ComPattern() { ::unsetenv("TOLMEK_COM_PATTERN"); }
};

// The far end of a pseudo-terminal, answering request frames by a script.
class ScriptedPeer {
 public:
  using Script = std::function<void(const wire::Frame&, ScriptedPeer&)>;
  ScriptedPeer(const std::string& link, Script script) : script_(std::move(script)) {
    ::openpty(&master_, &slave_, nullptr, nullptr, nullptr);
    // The client opens this link as an ordinary device path. The peer keeps its own slave end
    // open, so the master does not report a hangup when the client closes.
    fs::create_symlink(::ttyname(slave_), link);
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedPeer() {
    // The thread polls and reads the master, so it has to end before the descriptors close. An
    // idle thread sees the flag within one 20 ms poll.
    stop_ = true;
    thread_.join();
    ::close(master_);
    ::close(slave_);
  }
  void Reply(std::uint8_t id, Status status, const std::string& payload) {
    wire::FrameEncoder e;
    e.BeginReply(id, status);
    e.PutBytes(payload.data(), payload.size());
    e.Finish();
    Raw(std::vector<std::uint8_t>(e.data(), e.data() + e.size()));
  }
  void Raw(const std::vector<std::uint8_t>& bytes) {
    [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }
  int requests() const { return requests_; }

 private:
  void Run() {
    wire::FrameDecoder decoder(wire::Direction::kRequest);
    std::uint8_t buf[4096];
    while (!stop_) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      decoder.Feed(buf, static_cast<std::size_t>(n));
      wire::Frame f;
      wire::DecodeResult r;
      // One read can hold several frames or only part of one. A bad frame just makes the loop ask
      // again, since the bytes after it may still hold a good one.
      while ((r = decoder.Next(&f)) != wire::DecodeResult::kNeedMore) {
        if (r != wire::DecodeResult::kFrame) continue;
        ++requests_;
        // The script runs on the peer's thread, so what it shares with the test body must be
        // atomic or locked.
        script_(f, *this);
      }
    }
  }
  Script script_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace

TEST(WireSerial, LinksThroughTheEndpointsPseudoTerminalAndSurvivesReopening) {
  TempDir dir;
  FakeService service;
  Endpoints endpoints(service);
  EndpointOptions options;
  options.ptyPath = dir.path() + "/com4";
  std::string error;
  ASSERT_EQ(endpoints.Start(options, &error), kOk) << error;
  EXPECT_EQ(fs::read_symlink(options.ptyPath).string(), endpoints.PtyDevice());
  ComPattern pattern(dir.path() + "/com%d");

  WireClientLibrary library;
  ASSERT_EQ(library.MC_SetComDefaultBaud(38400, 8, 0, 0), kOk);
  // The endpoints must keep their terminal through the client's close and serve the next open. The
  // word differs each round, 100, 101, then 102, so a value left from the round before cannot
  // pass.
  for (int round = 0; round < 3; ++round) {
    ControllerHandle h = nullptr;
    ASSERT_EQ(library.MC_OpenCom(4, &h), kOk) << "round " << round;
    const std::uint16_t word = static_cast<std::uint16_t>(100 + round);
    EXPECT_EQ(library.MC_SetRegisters(h, 450, 1, &word), kOk);
    std::uint16_t back = 0;
    EXPECT_EQ(library.MC_GetRegisters(h, 450, 1, &back), kOk);
    EXPECT_EQ(back, word);
    EXPECT_EQ(library.MC_Close(h), kOk);
  }

  ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_ProbeCom(4, 300, &h), kOk);
  std::vector<float> block(11012);
  // Most thirds have no short decimal form and none repeats, so the block stays large, 44048 bytes
  // in plain form, and tries the line with a long frame.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(i) / 3.0f;
  EXPECT_EQ(library.MC_FlashWriteFloats(h, 1, 11012, block.data()), kOk);
  std::vector<float> back(11012);
  std::uint32_t count = 0;
  EXPECT_EQ(library.MC_FlashReadFloats(h, 1, 11012, back.data(), &count), kOk);
  EXPECT_EQ(count, 11012u);
  EXPECT_EQ(back, block);
  library.MC_Close(h);

  endpoints.Stop();
  // symlink_status looks at the link itself. Following it would report a dangling link as missing,
  // and the test would pass even with the link left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(options.ptyPath)));  // link removed
}

TEST(WireSerial, StaleLinkIsReplacedButAPlainFileIsNot) {
  TempDir dir;
  FakeService service;
  const std::string link = dir.path() + "/com1";
  fs::create_symlink("/nonexistent/device", link);
  {
    Endpoints endpoints(service);
    EndpointOptions options;
    options.ptyPath = link;
    std::string error;
    ASSERT_EQ(endpoints.Start(options, &error), kOk) << error;
    EXPECT_EQ(fs::read_symlink(link).string(), endpoints.PtyDevice());
  }
  const std::string plain = dir.path() + "/plain";
  { std::FILE* f = std::fopen(plain.c_str(), "w"); std::fclose(f); }
  Endpoints endpoints(service);
  EndpointOptions options;
  options.ptyPath = plain;
  std::string error;
  // Start may replace a link but not a file with content of its own: it has to fail with a reason
  // and leave the file in place.
  EXPECT_NE(endpoints.Start(options, &error), kOk);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_regular_file(plain));
}

TEST(WireSerial, ProbeOfASilentLineFailsWithinItsWait) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  fs::create_symlink(::ttyname(slave), dir.path() + "/com7");
  WireClientLibrary library;
  // Any non-null value does; it only shows that a failed probe sets the handle to null.
  ControllerHandle h = reinterpret_cast<ControllerHandle>(static_cast<std::uintptr_t>(1));
  EXPECT_EQ(library.MC_ProbeCom(7, 300, &h), ERR_TIMEOUT);
  EXPECT_EQ(h, nullptr);
  // The probe's request did go out on the line.
  std::uint8_t buf[64];
  // The read would block on an empty line, but the probe has returned by now, so its request is
  // already waiting.
  EXPECT_GT(::read(master, buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], wire::kStartByte);
  ::close(master);
  ::close(slave);
}

TEST(WireSerial, PortNumbersAndPatterns) {
  TempDir dir;
  struct Case {
    const char* pattern;  // nullptr: no pattern set
    std::uint32_t port;
    Status status;
    const char* path;
  };
  // Without a pattern, port n is ttyS(n - 1), so port 12 gives ttyS11 and port 0 has no device. A
  // pattern must hold exactly one plain %d; %% stands for a percent sign, and a width, another
  // conversion, a second %d or a lone % is refused.
  const Case cases[] = {
      {nullptr, 1, kOk, "/dev/ttyS0"},
      {nullptr, 12, kOk, "/dev/ttyS11"},
      {nullptr, 0, ERR_BAD_ARGUMENT, ""},
      {"/run/tolmek/com%d", 3, kOk, "/run/tolmek/com3"},
      {"/run/100%%/com%d", 3, kOk, "/run/100%/com3"},
      {"/run/tolmek/com", 3, ERR_BAD_ARGUMENT, ""},
      {"/run/%d/com%d", 3, ERR_BAD_ARGUMENT, ""},
      {"/run/com%s", 3, ERR_BAD_ARGUMENT, ""},
      {"/run/com%5d", 3, ERR_BAD_ARGUMENT, ""},
      {"/run/com%d%", 3, ERR_BAD_ARGUMENT, ""},
  };
  for (const Case& c : cases) {
    if (c.pattern != nullptr) {
      ::setenv("TOLMEK_COM_PATTERN", c.pattern, 1);
    } else {
      ::unsetenv("TOLMEK_COM_PATTERN");
    }
    std::string path;
    EXPECT_EQ(transport::ComDevicePath(c.port, &path), c.status) << (c.pattern ? c.pattern : "default");
    if (c.status == kOk) {
      EXPECT_EQ(path, c.path);
    }
  }
  // Takes over the variable that the last row left set, and clears it when the test ends.
  ComPattern pattern(dir.path() + "/com%d");
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  EXPECT_EQ(library.MC_OpenCom(9, &h), ERR_REFUSED);  // no such device
  EXPECT_EQ(library.MC_OpenCom(0, &h), ERR_BAD_ARGUMENT);
  EXPECT_EQ(library.MC_ProbeCom(9, 100, nullptr), ERR_BAD_ARGUMENT);
  EXPECT_EQ(library.MC_SetComDefaultBaud(12345, 8, 0, 0), ERR_BAD_ARGUMENT);
  EXPECT_EQ(library.MC_SetComDefaultBaud(38400, 9, 0, 0), ERR_BAD_ARGUMENT);
  EXPECT_EQ(library.MC_SetComDefaultBaud(38400, 8, 5, 0), ERR_BAD_ARGUMENT);
  // The last argument is refused as 1 here but accepted as 2 below, so a plain upper limit could
  // not check it.
  EXPECT_EQ(library.MC_SetComDefaultBaud(38400, 8, 0, 1), ERR_BAD_ARGUMENT);
  EXPECT_EQ(library.MC_SetComDefaultBaud(9600, 7, 2, 2), kOk);
}

TEST(WireSerial, NoiseAndALateReplyOnTheLineAreSkipped) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  // Declared before the peer because the script holds a reference to it: the peer is destroyed
  // first and joins its thread while this still exists.
  std::atomic<int> lateId{-1};
  ScriptedPeer peer(dir.path() + "/com2", [&](const wire::Frame& f, ScriptedPeer& p) {
    const std::string text(reinterpret_cast<const char*>(f.payload), f.size);
    if (f.call == wire::kCallHello) {
      // This hello names no features, so the client sends its execute calls in plain form and the
      // script can compare the payload as text.
      p.Reply(f.id, kOk, std::string(1, static_cast<char>(wire::kProtocolVersion)));
    } else if (text == "?late") {
      lateId = f.id;  // not answered now
    } else if (text == "?next") {
      // Noise, a false start byte whose frame fails its check, the answer
      // to the call that timed out, then the answer to this one.
      p.Raw({0x00, 0x13, 0xA5, 0x02, 0x01, 0x02, 0x33, 0x44, 0xFF});
      // Carries the id of the call that timed out, so the client can tell it from the reply it
      // waits for; matching by order alone would deliver LATE.
      p.Reply(static_cast<std::uint8_t>(lateId.load()), kOk, "LATE");
      p.Raw({0x42});
      p.Reply(f.id, kOk, "NEXT");
    }
  });
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_OpenCom(2, &h), kOk);
  char reply[16];
  EXPECT_EQ(library.MC_Execute(h, "?late", 100, reply, sizeof reply), ERR_TIMEOUT);
  EXPECT_EQ(library.MC_Execute(h, "?next", 1000, reply, sizeof reply), kOk);
  EXPECT_STREQ(reply, "NEXT");
  library.MC_Close(h);
}

TEST(WireSerial, PeerVersionMismatchRefusesTheOpen) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  ScriptedPeer peer(dir.path() + "/com5", [](const wire::Frame& f, ScriptedPeer& p) {
    p.Reply(f.id, ERR_VERSION, std::string(1, '\x09'));
  });
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  EXPECT_EQ(library.MC_OpenCom(5, &h), ERR_VERSION);
  EXPECT_EQ(h, nullptr);
}

// Every reply's payload must have the length its call expects: a set call
// answered with a payload, or a failure answered with one, is no reply of
// this protocol.
TEST(WireSerial, RepliesWithAPayloadTheirCallDoesNotTakeAreBadReplies) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  std::atomic<int> answerStatus{kOk};
  std::atomic<int> payloadBytes{0};
  ScriptedPeer peer(dir.path() + "/com6", [&](const wire::Frame& f, ScriptedPeer& p) {
    if (f.call == wire::kCallHello) {
      p.Reply(f.id, kOk, std::string(1, static_cast<char>(wire::kProtocolVersion)));
      return;
    }
    p.Reply(f.id, answerStatus.load(), std::string(static_cast<std::size_t>(payloadBytes.load()), '\x01'));
  });
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_OpenCom(6, &h), kOk);
  const std::uint16_t word = 1;
  const std::uint8_t bit = 1;
  const float value = 1.0f;
  struct Case {
    const char* name;
    std::function<Status()> call;
  };
  const Case cases[] = {
      {"set registers", [&] { return library.MC_SetRegisters(h, 10, 1, &word); }},
      {"set bits", [&] { return library.MC_SetBits(h, 10, 1, &bit); }},
      {"flash write", [&] { return library.MC_FlashWriteFloats(h, 10, 1, &value); }},
      {"set output", [&] { return library.MC_SetOutput(h, 10, 1); }},
  };
  // Each call gets success and failure, with and without one payload byte. The payload's length
  // counts before the status: ERR_RANGE with a payload comes back as ERR_BAD_REPLY, and only the
  // bare failure as ERR_RANGE.
  for (const Case& c : cases) {
    answerStatus = kOk;
    payloadBytes = 0;
    EXPECT_EQ(c.call(), kOk) << c.name;
    payloadBytes = 1;
    EXPECT_EQ(c.call(), ERR_BAD_REPLY) << c.name << " with status 0 and a payload";
    answerStatus = ERR_RANGE;
    EXPECT_EQ(c.call(), ERR_BAD_REPLY) << c.name << " with a failure and a payload";
    payloadBytes = 0;
    EXPECT_EQ(c.call(), ERR_RANGE) << c.name << " with a failure";
  }
  // The same holds for the calls that read: a failure carries nothing.
  answerStatus = ERR_RANGE;
  // Two bytes are just what one register takes on success, so it is the failure status that makes
  // this reply wrong.
  payloadBytes = 2;
  std::uint16_t back = 0;
  EXPECT_EQ(library.MC_GetRegisters(h, 10, 1, &back), ERR_BAD_REPLY);
  library.MC_Close(h);
}

// A controller from before packed payloads: its hello answers the version
// alone and it knows no packed call. The client must reach it with the plain
// calls only.
TEST(WireSerial, OldControllerWithoutPackedPayloadsGetsPlainCalls) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  std::atomic<int> helloBytes{0};
  std::atomic<int> packedCalls{0};
  std::vector<float> stored;
  std::mutex storedMutex;
  ScriptedPeer peer(dir.path() + "/com8", [&](const wire::Frame& f, ScriptedPeer& p) {
    switch (f.call) {
      case wire::kCallHello:
        helloBytes = static_cast<int>(f.size);
        p.Reply(f.id, kOk, std::string(1, static_cast<char>(wire::kProtocolVersion)));
        break;
      case wire::kCallExecute:
        p.Reply(f.id, kOk, std::string(reinterpret_cast<const char*>(f.payload), f.size));
        break;
      case wire::kCallFlashWrite: {
        std::lock_guard<std::mutex> lock(storedMutex);
        stored.clear();
        // Byte 0 is the block number, a varint that fits one byte because the test writes block 1;
        // from block 128 on the floats would start later.
        for (std::size_t i = 1; i + 4 <= f.size; i += 4) stored.push_back(wire::LoadFloat(f.payload + i));
        p.Reply(f.id, kOk, "");
        break;
      }
      case wire::kCallFlashRead: {
        std::lock_guard<std::mutex> lock(storedMutex);
        std::string floats(stored.size() * 4, '\0');
        for (std::size_t i = 0; i < stored.size(); ++i) {
          wire::StoreFloat(reinterpret_cast<std::uint8_t*>(floats.data()) + 4 * i, stored[i]);
        }
        p.Reply(f.id, kOk, floats);
        break;
      }
      // Whatever has no case above lands here, so a packed call is both counted and refused.
      default:
        ++packedCalls;
        p.Reply(f.id, ERR_BAD_ARGUMENT, "");
        break;
    }
  });
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_OpenCom(8, &h), kOk);
  EXPECT_EQ(helloBytes.load(), 4);  // 'T' 'K' version and the features offered
  // Two hundred equal letters and, below, a block of zeros with two other values are ideal for
  // packing, so a client that wrongly chose the packed calls would show it here.
  const std::string text = "?" + std::string(200, 'a');
  std::vector<char> reply(512);
  EXPECT_EQ(library.MC_Execute(h, text.c_str(), 1000, reply.data(), 512), kOk);
  EXPECT_EQ(std::string(reply.data()), text);
  std::vector<float> block(11012, 0.0f);
  block[0] = 1.5f;
  block[5000] = 8.0f;
  ASSERT_EQ(library.MC_FlashWriteFloats(h, 1, 11012, block.data()), kOk);
  std::vector<float> back(11012, -1.0f);
  std::uint32_t count = 0;
  ASSERT_EQ(library.MC_FlashReadFloats(h, 1, 11012, back.data(), &count), kOk);
  EXPECT_EQ(count, 11012u);
  EXPECT_EQ(back, block);
  EXPECT_EQ(packedCalls.load(), 0);
  library.MC_Close(h);
}

TEST(WireSerial, HelloReplyNamingFeaturesNotOfferedIsABadReply) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  ScriptedPeer peer(dir.path() + "/com9", [](const wire::Frame& f, ScriptedPeer& p) {
    // Claims every feature and one this client does not know.
    p.Reply(f.id, kOk, std::string{static_cast<char>(wire::kProtocolVersion), '\x0F'});
  });
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  EXPECT_EQ(library.MC_OpenCom(9, &h), ERR_BAD_REPLY);
  EXPECT_EQ(h, nullptr);
  // Offering nothing does not turn the check off: a reply that claims features is then wrong in
  // every bit it sets.
  library.SetOfferedFeatures(0);
  EXPECT_EQ(library.MC_OpenCom(9, &h), ERR_BAD_REPLY);
  EXPECT_EQ(h, nullptr);
}

// A controller that agreed to packed payloads but answers them with bytes
// that do not unpack: the call fails as a bad reply and delivers nothing.
TEST(WireSerial, PackedRepliesThatDoNotUnpackAreBadReplies) {
  TempDir dir;
  ComPattern pattern(dir.path() + "/com%d");
  ScriptedPeer peer(dir.path() + "/com10", [](const wire::Frame& f, ScriptedPeer& p) {
    switch (f.call) {
      case wire::kCallHello:
        p.Reply(f.id, kOk, std::string{static_cast<char>(wire::kProtocolVersion), '\x03'});
        break;
      // Block and maximum each fit one varint byte here, so payload[1] is the number of floats
      // asked for, 12 or 64. 0x9C 0x01 is 156, so (156 >> 2) + 1 = 40 zeros; 0x05 announces two
      // raw floats, eight bytes, and two bytes follow.
      case wire::kCallFlashReadPacked:
        // A run of 40 zeros where 12 floats were asked for, then a raw run
        // cut short.
        p.Reply(f.id, f.payload[1] == 12 ? ERR_FLASH_MORE : kOk,
                f.payload[1] == 12 ? std::string{'\x9C', '\x01'} : std::string{'\x05', '\x00', '\x00'});
        break;
      case wire::kCallExecutePacked:
        p.Reply(f.id, kOk, std::string{'\x42', 'a', '\x7F', '\x7F'});  // offset beyond the preset
        break;
      default:
        p.Reply(f.id, kOk, "");
        break;
    }
  });
  WireClientLibrary library;
  ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_OpenCom(10, &h), kOk);
  std::vector<float> floats(64, -1.0f);
  std::uint32_t count = 5;
  // The 40 zeros would fit the buffer's 64 floats but not the 12 asked for, so the client has to
  // unpack against the number in the call.
  EXPECT_EQ(library.MC_FlashReadFloats(h, 1, 12, floats.data(), &count), ERR_BAD_REPLY);
  EXPECT_EQ(count, 0u);
  count = 5;
  EXPECT_EQ(library.MC_FlashReadFloats(h, 1, 64, floats.data(), &count), ERR_BAD_REPLY);
  EXPECT_EQ(count, 0u);
  // The repetition matters: the text has to go out packed, since a plain execute would fall to the
  // default case and be answered with kOk.
  const std::string text = "?g_apara1(1),g_apara1(2),g_apara1(3),g_apara1(4)";
  char reply[64] = "old";
  EXPECT_EQ(library.MC_Execute(h, text.c_str(), 1000, reply, sizeof reply), ERR_BAD_REPLY);
  EXPECT_STREQ(reply, "");
  // The line goes on.
  const std::uint16_t word = 3;
  // The bad payloads came in whole frames, so the decoder is still in step and the next reply can
  // be read.
  EXPECT_EQ(library.MC_SetRegisters(h, 1, 1, &word), kOk);
  library.MC_Close(h);
}
