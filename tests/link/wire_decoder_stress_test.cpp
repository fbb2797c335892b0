// A short deterministic run of the fuzz bodies: random, truncated, oversized
// and mutated inputs through the reply and request decoders.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fuzz/wire/wire_fuzz_bodies.h"
#include "link/wire_codec.h"
#include "link/wire_pack.h"

namespace w = tolmek::link::wire;

namespace {

// Packed text or packed floats of a sample with runs, repeats and noise.
std::vector<std::uint8_t> PackedSample(std::mt19937& rng, bool text) {
  // Values are drawn with the remainder operator because the standard fixes the output of mt19937
  // but not that of its distributions, so a seed gives the same numbers on different platforms.
  std::vector<std::uint8_t> out;
  const std::size_t n = rng() % 400;
  if (text) {
    std::string sample;
    for (std::size_t i = 0; i < n; ++i) {
      sample += rng() % 3 == 0 ? std::string("g_apara") + std::to_string(rng() % 11) + "(" : std::string(1, 'a' + rng() % 26);
    }
    w::PackText(sample.data(), sample.size(), &out);
  } else {
    std::vector<float> sample(n);
    for (float& f : sample) {
      const unsigned kind = rng() % 5;
      // Two in five values are zero and one in five is 8, which makes repeats likely; the others
      // are tenths from 0 to 9.9 or large whole numbers.
      f = kind < 2 ? 0.0f : kind == 2 ? static_cast<float>(rng() % 100) / 10.0f : kind == 3 ? 8.0f : static_cast<float>(rng());
    }
    w::PackFloats(sample.data(), sample.size(), &out);
  }
  return out;
}

std::vector<std::uint8_t> ValidStream(std::mt19937& rng, bool requests) {
  std::vector<std::uint8_t> out;
  w::FrameEncoder e;
  const int frames = static_cast<int>(rng() % 4) + 1;
  for (int i = 0; i < frames; ++i) {
    const auto id = static_cast<std::uint8_t>(rng());
    if (requests) {
      // Gives calls 0 to 16.
      const auto call = static_cast<std::uint8_t>(rng() % 17);
      e.BeginRequest(id, call);
      if (rng() % 4 == 0) {
        const std::uint8_t hello[3] = {'T', 'K', w::kProtocolVersion};
        e.PutBytes(hello, 3);
      }
      if (call >= w::kCallFlashReadPacked && rng() % 2 == 0) {
        // A well-formed packed payload, so the handler gets past decoding.
        const std::vector<std::uint8_t> packed = PackedSample(rng, call != w::kCallFlashWritePacked);
        // A packed write carries a varint ahead of its packed floats; the other packed calls here
        // get packed text.
        if (call == w::kCallFlashWritePacked) e.PutVarint(rng() % 260);
        e.PutBytes(packed.data(), packed.size());
        e.Finish();
        out.insert(out.end(), e.data(), e.data() + e.size());
        continue;
      }
      e.PutVarint(rng() % 70000);
      e.PutVarint(rng() % 70000);
    } else {
      e.BeginReply(id, static_cast<std::int32_t>(rng() % 3 == 0 ? 20030 : rng() % 2));
      e.PutVarint(rng() % 300);
    }
    const std::size_t extra = rng() % 20 == 0 ? rng() % 70000 : rng() % 64;
    // One frame in twenty may ask for up to 69999 extra bytes, so the loop also stops at the
    // payload limit, where Finish would otherwise refuse the frame.
    for (std::size_t k = 0; k < extra && e.payloadSize() < w::kMaxPayload; ++k) e.PutByte(static_cast<std::uint8_t>(rng()));
    e.Finish();
    out.insert(out.end(), e.data(), e.data() + e.size());
  }
  return out;
}

void Mutate(std::mt19937& rng, std::vector<std::uint8_t>& v) {
  switch (rng() % 4) {
    case 0:  // truncate
      // The new size is always below the old one. The empty case is split off because a remainder
      // by zero is undefined.
      v.resize(v.empty() ? 0 : rng() % v.size());
      break;
    case 1:  // flip bytes
      // Setting the low bit keeps the mask from being zero, so each flip really changes its byte.
      for (int k = 0; k < 3 && !v.empty(); ++k) v[rng() % v.size()] ^= static_cast<std::uint8_t>(rng() | 1);
      break;
    case 2:  // claim a huge length
      if (v.size() > 4) {
        // In a stream these are the length bytes after the first start byte. FF FF with a last
        // byte of 0 to 7F claims between 16383 and 2097151 bytes.
        v[1] = 0xFF;
        v[2] = 0xFF;
        v[3] = static_cast<std::uint8_t>(rng() & 0x7F);
      }
      break;
    default:  // leave whole
      break;
  }
}

}  // namespace

TEST(WireDecoderStress, RandomTruncatedAndOversizedInputsDoNotBreakEitherDecoder) {
  // The fixed seed makes a failure repeatable. All helpers draw from this one generator, so an
  // added or removed draw changes every input after it.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> input;
    if (round % 3 == 0) {
      input.resize(rng() % 600);
      // A quarter of the bytes are forced to the start byte; plain noise would have one in 256 and
      // seldom get the decoders into a frame.
      for (auto& b : input) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? w::kStartByte : rng());
    } else {
      // Remainder 1 builds requests and 2 builds replies, yet both decoders get the input, so each
      // also sees frames meant for the other direction.
      input = ValidStream(rng, round % 3 == 1);
      Mutate(rng, input);
    }
    tolmek::fuzzing::FuzzReplyDecoder(input.data(), input.size());
    tolmek::fuzzing::FuzzRequestDecoder(input.data(), input.size());
  }
  // The packed decoders on packed samples, cut and flipped, and on noise.
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> input;
    if (round % 4 == 0) {
      input.resize(rng() % 300);
      for (auto& b : input) b = static_cast<std::uint8_t>(rng());
    } else {
      input = PackedSample(rng, round % 2 == 0);
      // Remainder 1 passes packed floats on unchanged; 2 sends text and 3 floats through Mutate,
      // which leaves about a quarter of them whole.
      if (round % 4 != 1) Mutate(rng, input);
    }
    tolmek::fuzzing::FuzzPackedPayloads(input.data(), input.size());
  }
  // The decoders still decode a good frame after all of that.
  w::FrameEncoder e;
  e.BeginRequest(5, w::kCallGetOutput);
  e.PutVarint(3);
  ASSERT_EQ(e.Finish(), tolmek::link::kOk);
  w::FrameDecoder d(w::Direction::kRequest);
  d.Feed(e.data(), e.size());
  w::Frame f;
  EXPECT_EQ(d.Next(&f), w::DecodeResult::kFrame);
}
