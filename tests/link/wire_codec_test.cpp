/*
 * Builds frames with the encoder, feeds them to the decoder whole, in pieces or damaged, and
 * checks both the bytes and the results. Request, Reply and Pattern make the input for most tests;
 * the decoder keeps what it is fed, and Next is called until it asks for more. Further tests cover
 * the payload reader and the search datagrams. The last ones compare the encoder's output with the
 * examples in docs/protocol.md, so a change of format has to be made in the code and in that
 * document together.
 */
#include "link/wire_codec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "link/wire_pack.h"

namespace w = tolmek::link::wire;
using tolmek::link::ERR_FLASH_MORE;
using tolmek::link::ERR_FRAME_TOO_LARGE;
using tolmek::link::kOk;

namespace {

// Copies the frame out, so the bytes outlive the encoder, which is a local in the helpers below
// and is reused by later tests.
std::vector<std::uint8_t> Bytes(const w::FrameEncoder& e) { return {e.data(), e.data() + e.size()}; }

// Runs the encoder's required order: Begin, then the payload, then Finish. Finish must have
// succeeded before the bytes are taken.
std::vector<std::uint8_t> Request(std::uint8_t id, std::uint8_t call, const std::vector<std::uint8_t>& payload) {
  w::FrameEncoder e;
  e.BeginRequest(id, call);
  e.PutBytes(payload.data(), payload.size());
  EXPECT_EQ(e.Finish(), kOk);
  return Bytes(e);
}

std::vector<std::uint8_t> Reply(std::uint8_t id, std::int32_t status, const std::vector<std::uint8_t>& payload) {
  w::FrameEncoder e;
  e.BeginReply(id, status);
  e.PutBytes(payload.data(), payload.size());
  EXPECT_EQ(e.Finish(), kOk);
  return Bytes(e);
}

// Steps of 7 pass through all 256 byte values before repeating: 3, 10, 17 and so on. Index 206
// gives 0xA5, the start byte, so longer payloads also prove that the decoder does not take one
// inside a frame for a new frame.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

}  // namespace

TEST(WireCodec, CrcHasTheCheckValueOfCcittFalse) {
  const char* text = "123456789";
  EXPECT_EQ(w::Crc16(reinterpret_cast<const std::uint8_t*>(text), 9), 0x29B1);
}

TEST(WireCodec, ZigZagRoundTrips) {
  // The smallest value is written as a subtraction because 2147483648 does not fit an int as a
  // literal.
  const std::int32_t values[] = {0, -1, 1, 20030, -20030, 2147483647, -2147483647 - 1};
  for (std::int32_t v : values) EXPECT_EQ(w::UnZigZag(w::ZigZag(v)), v) << v;
  EXPECT_EQ(w::ZigZag(0), 0u);
  EXPECT_EQ(w::ZigZag(-1), 1u);
  EXPECT_EQ(w::ZigZag(1), 2u);
}

TEST(WireCodec, SmallRequestAndReplyFrameBytesAreAsDocumented) {
  // START, LENGTH 3, ID 7, CALL 4, payload 0x01, CRC over 03 07 04 01.
  const auto req = Request(7, w::kCallGetRegisters, {0x01});
  // LENGTH counts id, call and payload but not itself or the CRC, so the whole is 1 + 1 + 3 + 2 =
  // 7 bytes. The CRC goes out low byte first.
  ASSERT_EQ(req.size(), 7u);
  EXPECT_EQ(req[0], w::kStartByte);
  EXPECT_EQ(req[1], 3);
  EXPECT_EQ(req[2], 7);
  EXPECT_EQ(req[3], w::kCallGetRegisters);
  EXPECT_EQ(req[4], 0x01);
  const std::uint16_t crc = w::Crc16(req.data() + 1, 4);
  EXPECT_EQ(req[5], crc & 0xFF);
  EXPECT_EQ(req[6], crc >> 8);
  // Reply status -1 is zig-zag 1.
  const auto rep = Reply(7, -1, {});
  ASSERT_EQ(rep.size(), 6u);
  EXPECT_EQ(rep[1], 2);
  EXPECT_EQ(rep[3], 1);
}

// Framing is what remains of request and reply without their payloads. The worst row is the error
// status: the smallest int32 zig-zags to 0xFFFFFFFF, a varint of five bytes, so the reply adds 1 +
// 1 + 1 + 5 + 2 = 10 and the request 6, exactly 16.
TEST(WireCodec, FramingStaysWithinSixteenBytesPerCall) {
  struct Case {
    const char* name;
    std::size_t requestPayload;
    std::int32_t status;
    std::size_t replyPayload;
  };
  const Case cases[] = {
      {"small call", 5, 0, 2},
      {"whole block written", 3 + 16384 * 4, 0, 0},
      {"whole block read", 4, 0, 16384 * 4},
      {"block read with more stored", 4, ERR_FLASH_MORE, 16384 * 4},
      {"error status", 5, -2147483647 - 1, 0},
  };
  for (const Case& c : cases) {
    const auto req = Request(1, w::kCallFlashRead, Pattern(c.requestPayload));
    const auto rep = Reply(1, c.status, Pattern(c.replyPayload));
    const std::size_t framing = (req.size() - c.requestPayload) + (rep.size() - c.replyPayload);
    EXPECT_LE(framing, 16u) << c.name;
  }
}

TEST(WireCodec, RoundTripsAcrossLengthBoundariesWholeAndBytewise) {
  // The length counts two more bytes than a request's payload, so it grows from one byte to two
  // between 125 and 126 (127 and 128), and to three between 16381 and 16382.
  const std::size_t sizes[] = {0, 1, 125, 126, 127, 128, 16380, 16381, 16382, 16383, 16384, w::kMaxPayload};
  for (std::size_t size : sizes) {
    const auto payload = Pattern(size);
    const auto req = Request(200, w::kCallExecute, payload);
    const auto rep = Reply(201, ERR_FLASH_MORE, payload);
    for (bool bytewise : {false, true}) {
      w::FrameDecoder rd(w::Direction::kRequest);
      w::FrameDecoder pd(w::Direction::kReply);
      w::Frame f;
      if (bytewise) {
        // Stops before the last byte: no shorter part may yield a frame. That byte is fed after
        // the loop, so both ways meet at the same check.
        for (std::size_t i = 0; i + 1 < req.size(); ++i) {
          rd.Feed(&req[i], 1);
          ASSERT_EQ(rd.Next(&f), w::DecodeResult::kNeedMore) << size << " at " << i;
        }
        rd.Feed(&req.back(), 1);
      } else {
        rd.Feed(req.data(), req.size());
      }
      ASSERT_EQ(rd.Next(&f), w::DecodeResult::kFrame) << size;
      EXPECT_EQ(f.id, 200);
      EXPECT_EQ(f.call, w::kCallExecute);
      ASSERT_EQ(f.size, size);
      // An empty payload may come with a null pointer, which memcmp must not be given.
      EXPECT_TRUE(size == 0 || std::memcmp(f.payload, payload.data(), size) == 0);
      EXPECT_EQ(rd.Next(&f), w::DecodeResult::kNeedMore);

      pd.Feed(rep.data(), rep.size());
      ASSERT_EQ(pd.Next(&f), w::DecodeResult::kFrame) << size;
      EXPECT_EQ(f.id, 201);
      EXPECT_EQ(f.status, ERR_FLASH_MORE);
      ASSERT_EQ(f.size, size);
      EXPECT_TRUE(size == 0 || std::memcmp(f.payload, payload.data(), size) == 0);
      if (size > 1000) break;  // bytewise on the big ones adds nothing
    }
  }
}

TEST(WireCodec, EncoderRefusesPayloadAboveTheLimit) {
  w::FrameEncoder e;
  e.BeginRequest(1, w::kCallFlashWrite);
  const auto big = Pattern(w::kMaxPayload + 1);
  e.PutBytes(big.data(), big.size());
  EXPECT_EQ(e.Finish(), ERR_FRAME_TOO_LARGE);
  // Piecewise growth past the limit is caught too.
  e.BeginRequest(1, w::kCallFlashWrite);
  // The payload is exactly at the limit here and still allowed; the four bytes of the float push
  // it over.
  e.PutBytes(big.data(), w::kMaxPayload);
  e.PutFloat(1.0f);
  EXPECT_EQ(e.Finish(), ERR_FRAME_TOO_LARGE);
  // The encoder is reusable after a refusal.
  e.BeginRequest(2, w::kCallGetOutput);
  e.PutVarint(5);
  EXPECT_EQ(e.Finish(), kOk);
}

TEST(WireCodec, TruncatedFrameWaitsForTheRest) {
  const auto req = Request(3, w::kCallExecute, Pattern(300));
  w::FrameDecoder d(w::Direction::kRequest);
  // Holds back one byte of the CRC. The decoder must keep the rest across both calls, as it is not
  // fed again.
  d.Feed(req.data(), req.size() - 1);
  w::Frame f;
  EXPECT_EQ(d.Next(&f), w::DecodeResult::kNeedMore);
  d.Feed(&req.back(), 1);
  EXPECT_EQ(d.Next(&f), w::DecodeResult::kFrame);
}

// The size of a frame still coming is known once its length is in, also
// after a whole frame and stray bytes before it.
TEST(WireCodec, APartialFrameTellsItsSizeOnceItsLengthIsIn) {
  const auto req = Request(3, w::kCallExecute, Pattern(300));  // a two-byte length
  const auto small = Request(4, w::kCallGetOutput, {0x05});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // What PartialFrameSize must give for the whole frame, start byte and CRC included, or 0 while
    // the length is unknown.
    std::size_t size;
  };
  // The bytes FF FF 03 carry seven bits each: 127 + 127 * 128 + 3 * 16384 = 65535. The size adds
  // the start byte, the three length bytes and the CRC, which makes 65541.
  const std::vector<Case> cases = {
      {"nothing", {}, 0},
      {"only the start byte", {0xA5}, 0},
      {"half of a two-byte length", {0xA5, 0x80}, 0},
      {"the length of a long frame", {0xA5, 0xFF, 0xFF, 0x03}, 1 + 3 + 65535 + 2},
      {"all but the last byte", std::vector<std::uint8_t>(req.begin(), req.end() - 1), req.size()},
  };
  for (const Case& c : cases) {
    for (const bool after : {false, true}) {
      // Or after a whole frame and stray bytes in the same feed.
      std::vector<std::uint8_t> bytes;
      // All three steps hang on the one if through the comma operators. The two stray bytes are
      // not start bytes, so the decoder has to pass over them before it meets the partial frame.
      if (after) bytes = small, bytes.push_back(0x13), bytes.push_back(0x00);
      bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
      w::FrameDecoder d(w::Direction::kRequest);
      d.Feed(bytes.data(), bytes.size());
      w::Frame f;
      if (after) ASSERT_EQ(d.Next(&f), w::DecodeResult::kFrame) << c.name;
      EXPECT_EQ(d.Next(&f), w::DecodeResult::kNeedMore) << c.name;
      EXPECT_EQ(d.PartialFrameSize(), c.size) << c.name << (after ? ", after a frame" : "");
    }
  }
}

TEST(WireCodec, BrokenFramesAreSkippedAndTheStreamResynchronises) {
  const auto good = Request(9, w::kCallGetOutput, {0x05});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> before;
    // Whether kBadFrame must be seen before the good frame. Bytes without a start byte are skipped
    // silently, while a frame that was begun and proves wrong is reported.
    bool reportsBadFrame;
  };
  auto badCrc = Request(8, w::kCallExecute, Pattern(20));
  // The payload begins at index 4, after start, length, id and call, so index 10 is its seventh
  // byte. The CRC at the end stays as it was and no longer matches.
  badCrc[10] ^= 0x40;
  auto badCrcTail = Request(8, w::kCallExecute, Pattern(20));
  badCrcTail.back() ^= 0x01;
  const std::vector<std::uint8_t> oversized = {w::kStartByte, 0xFF, 0xFF, 0x7F, 1, 2, 3};  // length 2^21-1
  const std::vector<std::uint8_t> overlongLength = {w::kStartByte, 0x80, 0x80, 0x80, 0x01};
  // 83 00 spells the length 3 in two bytes where one would do, and the decoder accepts only the
  // shortest form.
  const std::vector<std::uint8_t> paddedLength = {w::kStartByte, 0x83, 0x00, 1, 2, 3, 0, 0};
  // A length of 1 has no room for both id and call.
  const std::vector<std::uint8_t> tooShort = {w::kStartByte, 0x01, 0x09, 0, 0};
  const Case cases[] = {
      {"garbage without start byte", {0x00, 0x11, 0x5A, 0xFF}, false},
      {"payload byte flipped", badCrc, true},
      {"crc byte flipped", badCrcTail, true},
      {"length above the limit", oversized, true},
      {"length varint too long", overlongLength, true},
      {"length with padding", paddedLength, true},
      {"body shorter than id and call", tooShort, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> stream = c.before;
    stream.insert(stream.end(), good.begin(), good.end());
    w::FrameDecoder d(w::Direction::kRequest);
    d.Feed(stream.data(), stream.size());
    w::Frame f;
    bool sawBad = false;
    w::DecodeResult r;
    // Bounds the loop, since one broken frame may be reported more than once while the decoder
    // searches on. A decoder that made no progress would fail the check below instead of hanging.
    int steps = 0;
    while ((r = d.Next(&f)) == w::DecodeResult::kBadFrame && ++steps < 100) sawBad = true;
    ASSERT_EQ(r, w::DecodeResult::kFrame) << c.name;
    EXPECT_EQ(f.id, 9) << c.name;
    EXPECT_EQ(f.size, 1u) << c.name;
    EXPECT_EQ(sawBad, c.reportsBadFrame) << c.name;
    EXPECT_EQ(d.Next(&f), w::DecodeResult::kNeedMore) << c.name;
  }
}

TEST(WireCodec, ReplyWithBrokenStatusVarintIsBad) {
  // Body: id, then a status varint that never ends inside the body.
  std::vector<std::uint8_t> frame = {w::kStartByte, 3, 1, 0x80, 0x80};
  // The CRC is right for these bytes, so the status varint is the only thing wrong with the frame.
  const std::uint16_t crc = w::Crc16(frame.data() + 1, 4);
  frame.push_back(crc & 0xFF);
  frame.push_back(crc >> 8);
  w::FrameDecoder d(w::Direction::kReply);
  d.Feed(frame.data(), frame.size());
  w::Frame f;
  EXPECT_EQ(d.Next(&f), w::DecodeResult::kBadFrame);
  EXPECT_EQ(d.Next(&f), w::DecodeResult::kNeedMore);
}

TEST(WireCodec, ManyFramesInOneFeedComeOutInOrder) {
  std::vector<std::uint8_t> stream;
  for (int i = 0; i < 50; ++i) {
    // Statuses run from -25 to 24 and sizes from 0 to 147, so the stream mixes negative, zero and
    // positive statuses with an empty payload at the front and lengths of one and two bytes.
    const auto r = Reply(static_cast<std::uint8_t>(i), i - 25, Pattern(static_cast<std::size_t>(i * 3)));
    stream.insert(stream.end(), r.begin(), r.end());
  }
  w::FrameDecoder d(w::Direction::kReply);
  d.Feed(stream.data(), stream.size());
  for (int i = 0; i < 50; ++i) {
    w::Frame f;
    ASSERT_EQ(d.Next(&f), w::DecodeResult::kFrame);
    EXPECT_EQ(f.id, i);
    EXPECT_EQ(f.status, i - 25);
    EXPECT_EQ(f.size, static_cast<std::size_t>(i * 3));
  }
  // Nothing may stay behind after the last frame, or a long connection would gather leftovers.
  EXPECT_EQ(d.buffered(), 0u);
}

TEST(WireCodec, PayloadReaderChecksEveryLength) {
  // 96 01 is a varint: 0x16 + 1 * 128 = 150. 34 12 is a 16-bit number with its low byte first, and
  // the last byte is left over for the failing read.
  const std::uint8_t data[] = {0x96, 0x01, 0x34, 0x12, 0x00};
  w::PayloadReader r(data, sizeof data);
  std::uint32_t v = 0;
  ASSERT_TRUE(r.GetVarint(&v));
  EXPECT_EQ(v, 150u);
  std::uint16_t u = 0;
  ASSERT_TRUE(r.GetU16(&u));
  EXPECT_EQ(u, 0x1234);
  float f = 0;
  EXPECT_FALSE(r.GetFloat(&f));  // one byte left
  // A refused read takes nothing, so the position stays where it was.
  EXPECT_EQ(r.remaining(), 1u);

  const std::uint8_t unterminated[] = {0x80, 0x80};
  w::PayloadReader r2(unterminated, sizeof unterminated);
  EXPECT_FALSE(r2.GetVarint(&v));
  // Four bytes carry 28 bits, which leaves four for the fifth. 0x0F there is the most that fits,
  // as in max below; 0x7F would need 35 bits.
  const std::uint8_t tooBig[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F};  // above 32 bits
  w::PayloadReader r3(tooBig, sizeof tooBig);
  EXPECT_FALSE(r3.GetVarint(&v));
  const std::uint8_t max[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  w::PayloadReader r4(max, sizeof max);
  ASSERT_TRUE(r4.GetVarint(&v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST(WireCodec, SearchDatagramsRoundTripAndRejectStrangers) {
  std::uint8_t probe[w::kSearchProbeSize];
  w::EncodeSearchProbe(0xDEADBEEF, probe);
  std::uint32_t nonce = 0;
  ASSERT_TRUE(w::DecodeSearchProbe(probe, sizeof probe, &nonce));
  EXPECT_EQ(nonce, 0xDEADBEEFu);
  EXPECT_FALSE(w::DecodeSearchProbe(probe, sizeof probe - 1, &nonce));
  std::uint8_t answer[w::kSearchAnswerSize];
  w::EncodeSearchAnswer(42, 7421, answer);
  std::uint16_t port = 0;
  ASSERT_TRUE(w::DecodeSearchAnswer(answer, sizeof answer, &nonce, &port));
  EXPECT_EQ(nonce, 42u);
  EXPECT_EQ(port, 7421);
  EXPECT_FALSE(w::DecodeSearchAnswer(probe, sizeof probe, &nonce, &port));
  // Changes one byte and keeps the size, so the refusal must come from the contents and not from
  // the length.
  answer[2] = 'S';
  EXPECT_FALSE(w::DecodeSearchAnswer(answer, sizeof answer, &nonce, &port));
}

namespace {

// The example lines of docs/protocol.md: a label, then the frame's bytes in
// hex with '|' between fields, then a comment.
std::map<std::string, std::vector<std::uint8_t>> DocumentedExamples() {
  std::ifstream doc(std::string(TOLMEK_SOURCE_DIR) + "/docs/protocol.md");
  EXPECT_TRUE(doc.good()) << "docs/protocol.md not found";
  std::map<std::string, std::vector<std::uint8_t>> examples;
  std::string line;
  bool inExamples = false;
  while (std::getline(doc, line)) {
    // Any second-level heading decides anew, so the next section switches the reading off again.
    if (line.rfind("## ", 0) == 0) inExamples = line == "## Examples";
    if (!inExamples || line.empty() || line[0] == ' ' || line[0] == '`') continue;
    std::istringstream words(line);
    std::string label, word;
    words >> label;
    std::vector<std::uint8_t> bytes;
    while (words >> word) {
      if (word == "|") continue;
      // The first word that is not two hex digits ends the bytes and starts the comment. The cast
      // is needed because isxdigit is undefined for a negative char, such as part of a UTF-8
      // character.
      if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
          !std::isxdigit(static_cast<unsigned char>(word[1]))) {
        break;
      }
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    }
    // Keeps prose out: a sentence may begin with a word or two that read as hex, but hardly with
    // eight.
    if (bytes.size() >= 8) examples[label] = bytes;
  }
  return examples;
}

}  // namespace

TEST(WireCodec, DocumentedExampleBytes) {
  const auto examples = DocumentedExamples();
  const auto documented = [&](const char* label) {
    const auto it = examples.find(label);
    EXPECT_NE(it, examples.end()) << "no example \"" << label << "\" in docs/protocol.md";
    // A missing label gives an empty vector, so the comparison fails and the test goes on instead
    // of reading through the end iterator.
    return it == examples.end() ? std::vector<std::uint8_t>{} : it->second;
  };
  w::FrameEncoder e;
  e.BeginRequest(5, w::kCallGetRegisters);
  e.PutVarint(450);
  e.PutVarint(1);
  ASSERT_EQ(e.Finish(), kOk);
  // 450 is 3 * 128 + 66, which goes out as C2 03. With id, call and the count 01 the body has five
  // bytes, the 05 after the start byte.
  EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{0xA5, 0x05, 0x05, 0x04, 0xC2, 0x03, 0x01, 0x52, 0xA9}));
  EXPECT_EQ(Bytes(e), documented("request"));
  e.BeginReply(5, kOk);
  e.PutU16(11);
  ASSERT_EQ(e.Finish(), kOk);
  EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{0xA5, 0x04, 0x05, 0x00, 0x0B, 0x00, 0xB5, 0xF8}));
  EXPECT_EQ(Bytes(e), documented("reply"));

  e.BeginRequest(0, w::kCallHello);
  const std::uint8_t hello[3] = {w::kHelloMagic0, w::kHelloMagic1, w::kProtocolVersion};
  e.PutBytes(hello, 3);
  e.PutVarint(w::kFeaturePackedFloats | w::kFeaturePackedText);
  ASSERT_EQ(e.Finish(), kOk);
  EXPECT_EQ(Bytes(e), documented("hello"));
  e.BeginReply(0, kOk);
  e.PutByte(w::kProtocolVersion);
  e.PutVarint(w::kFeaturePackedFloats | w::kFeaturePackedText);
  ASSERT_EQ(e.Finish(), kOk);
  EXPECT_EQ(Bytes(e), documented("hello-reply"));

  const float floats[] = {0, 0, 0, 8, 8, 8, 8, 12.5f, 0.2f, 3.14159274f};
  std::vector<std::uint8_t> packed;
  w::PackFloats(floats, 10, &packed);
  e.BeginRequest(6, w::kCallFlashWritePacked);
  e.PutVarint(4);
  e.PutBytes(packed.data(), packed.size());
  ASSERT_EQ(e.Finish(), kOk);
  EXPECT_EQ(Bytes(e), documented("write-packed"));
  std::vector<float> back(10);
  std::uint32_t count = 0;
  // Checks the other direction too: matching the document's bytes is not enough if they do not
  // give the same ten floats again.
  ASSERT_TRUE(w::UnpackFloats(packed.data(), packed.size(), back.data(), 10, &count));
  EXPECT_EQ(back, std::vector<float>(floats, floats + 10));

  const std::string text = "?g_atype(0),g_atype(1),g_atype(2),";
  packed.clear();
  w::PackText(text.data(), text.size(), &packed);
  e.BeginRequest(7, w::kCallExecutePacked);
  e.PutBytes(packed.data(), packed.size());
  ASSERT_EQ(e.Finish(), kOk);
  EXPECT_EQ(Bytes(e), documented("execute-packed"));
  std::string unpacked;
  ASSERT_TRUE(w::UnpackText(packed.data(), packed.size(), 100, &unpacked));
  EXPECT_EQ(unpacked, text);
}

TEST(WireCodec, DocumentedTextPresetIsTheOneInUse) {
  std::ifstream doc(std::string(TOLMEK_SOURCE_DIR) + "/docs/protocol.md");
  ASSERT_TRUE(doc.good());
  std::string line;
  // The first loop stops at the sentence that introduces the preset and the second at the opening
  // fence. The lines up to the closing fence are then joined without line breaks, so the document
  // may wrap the preset freely.
  while (std::getline(doc, line) && line.find("The preset is these") == std::string::npos) {
  }
  while (std::getline(doc, line) && line != "```") {
  }
  std::string preset;
  while (std::getline(doc, line) && line != "```") preset += line;
  EXPECT_EQ(preset, w::kTextPreset);
}
