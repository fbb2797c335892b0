#pragma once
// What one fuzz input does to the two decoders; shared by the libFuzzer
// targets and the short deterministic run in the test suite.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "link/wire_codec.h"
#include "link/wire_pack.h"
#include "link/wire_replies.h"
#include "sim/controller_service.h"
#include "sim/endpoints/request_handler.h"

namespace tolmek::fuzzing {

// A controller service that answers every call within its bounds and keeps
// nothing, so that the handler's own checks are what is exercised.
class BoundedService final : public sim::ControllerService {
 public:
  link::Status Execute(std::string_view command, std::string* reply) override {
    if (reply == nullptr) return link::kOk;
    if (command.empty()) return link::ERR_COMMAND;
    reply->assign(command.begin(), command.end());  // echo
    return link::kOk;
  }
  link::Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) override {
    if (start + static_cast<std::uint64_t>(count) > 65536) return link::ERR_RANGE;
    for (std::uint32_t i = 0; i < count; ++i) words[i] = static_cast<std::uint16_t>(start + i);
    return link::kOk;
  }
  link::Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) override {
    if (start + static_cast<std::uint64_t>(count) > 65536) return link::ERR_RANGE;
    sink_ ^= words[count - 1];
    return link::kOk;
  }
  link::Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) override {
    if (start + static_cast<std::uint64_t>(count) > 65536) return link::ERR_RANGE;
    std::memset(packed, 0x5A, (count + 7) / 8);
    return link::kOk;
  }
  link::Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override {
    if (start + static_cast<std::uint64_t>(count) > 65536) return link::ERR_RANGE;
    sink_ ^= packed[(count - 1) / 8];
    return link::kOk;
  }
  link::Status FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats,
                               std::uint32_t* count) override {
    if (block > 255) return link::ERR_RANGE;
    const std::uint32_t stored = block * 64;
    const std::uint32_t n = stored < maxFloats ? stored : maxFloats;
    for (std::uint32_t i = 0; i < n; ++i) floats[i] = static_cast<float>(i);
    *count = n;
    return stored > maxFloats ? link::ERR_FLASH_MORE : link::kOk;
  }
  link::Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) override {
    if (block > 255 || count == 0 || count > 16384) return link::ERR_RANGE;
    sink_ ^= static_cast<std::uint32_t>(floats[count - 1] == floats[0]);
    return link::kOk;
  }
  link::Status GetOutput(std::uint32_t output, std::uint32_t* value) override {
    if (output >= 128) return link::ERR_RANGE;
    *value = output & 1;
    return link::kOk;
  }
  link::Status SetOutput(std::uint32_t output, std::uint32_t value) override {
    return output < 128 && value <= 1 ? link::kOk : link::ERR_RANGE;
  }

 private:
  std::uint32_t sink_ = 0;
};

// Feeds the input in pieces whose sizes come from the input itself, so that
// frames are split at every kind of boundary.
template <typename OnFrame>
void FeedInPieces(link::wire::FrameDecoder& decoder, const std::uint8_t* data, std::size_t size, OnFrame onFrame) {
  std::size_t pos = 0;
  std::size_t step = size == 0 ? 1 : (data[0] % 17) + 1;
  while (pos < size) {
    const std::size_t n = step < size - pos ? step : size - pos;
    decoder.Feed(data + pos, n);
    pos += n;
    link::wire::Frame frame;
    link::wire::DecodeResult r;
    while ((r = decoder.Next(&frame)) != link::wire::DecodeResult::kNeedMore) {
      if (r == link::wire::DecodeResult::kFrame) onFrame(frame);
    }
    step = step * 5 % 4099 + 1;
  }
}

inline void FuzzReplyDecoder(const std::uint8_t* data, std::size_t size) {
  static link::wire::FrameDecoder decoder(link::wire::Direction::kReply);
  static std::vector<std::uint16_t> words(link::wire::kMaxPayload / 2);
  static std::vector<std::uint8_t> bits(link::wire::kMaxPayload);
  static std::vector<float> floats(link::wire::kMaxFlashFloats);
  static char text[2048];
  decoder.Reset();
  FeedInPieces(decoder, data, size, [](const link::wire::Frame& f) {
    // Ask each reader with a count taken from the frame, and with the count
    // the frame would match, so both the refusal and the copy run.
    const auto count = static_cast<std::uint32_t>(f.id) + 1;
    std::uint32_t agreed = 0;
    link::wire::ReadHelloReply(f, link::wire::kFeaturesSpoken, &agreed);
    link::wire::ReadHelloReply(f, 0, &agreed);
    link::wire::ReadTextReply(f, text, sizeof text);
    link::wire::ReadTextReply(f, text, 1);
    link::wire::ReadRegistersReply(f, count, words.data());
    if (f.size / 2 >= 1 && f.size / 2 <= words.size()) {
      link::wire::ReadRegistersReply(f, static_cast<std::uint32_t>(f.size / 2), words.data());
    }
    link::wire::ReadBitsReply(f, count, bits.data());
    if (f.size >= 1) link::wire::ReadBitsReply(f, static_cast<std::uint32_t>(f.size * 8), bits.data());
    std::uint32_t n = 0;
    link::wire::ReadFlashReply(f, count, floats.data(), &n);
    link::wire::ReadFlashReply(f, link::wire::kMaxFlashFloats, floats.data(), &n);
    std::uint32_t value = 0;
    link::wire::ReadOutputReply(f, &value);
    link::wire::ReadPackedTextReply(f, text, sizeof text);
    link::wire::ReadPackedFlashReply(f, count, floats.data(), &n);
    link::wire::ReadPackedFlashReply(f, link::wire::kMaxFlashFloats, floats.data(), &n);
  });
}

// The packed decoders on raw bytes; whatever decodes must pack and unpack
// back to the same text and the same float bits.
inline void FuzzPackedPayloads(const std::uint8_t* data, std::size_t size) {
  static std::vector<float> floats(link::wire::kMaxFlashFloats);
  static std::vector<float> again(link::wire::kMaxFlashFloats);
  static std::vector<std::uint8_t> packed;
  std::uint32_t n = 0;
  if (link::wire::UnpackFloats(data, size, floats.data(), link::wire::kMaxFlashFloats, &n)) {
    packed.clear();
    link::wire::PackFloats(floats.data(), n, &packed);
    std::uint32_t m = 0;
    if (!link::wire::UnpackFloats(packed.data(), packed.size(), again.data(), n, &m) || m != n ||
        std::memcmp(floats.data(), again.data(), 4 * static_cast<std::size_t>(n)) != 0 ||
        packed.size() > 4 * static_cast<std::size_t>(n) + 3) {
      __builtin_trap();
    }
  }
  std::string text;
  if (link::wire::UnpackText(data, size, link::wire::kMaxPayload, &text)) {
    packed.clear();
    link::wire::PackText(text.data(), text.size(), &packed);
    std::string back;
    if (!link::wire::UnpackText(packed.data(), packed.size(), text.size(), &back) || back != text) __builtin_trap();
  }
  // The input itself as a text and as floats: both must survive a round trip.
  packed.clear();
  link::wire::PackText(reinterpret_cast<const char*>(data), size, &packed);
  std::string back;
  if (!link::wire::UnpackText(packed.data(), packed.size(), size, &back) ||
      back != std::string(reinterpret_cast<const char*>(data), size)) {
    __builtin_trap();
  }
  const std::size_t count = size / 4 < link::wire::kMaxFlashFloats ? size / 4 : link::wire::kMaxFlashFloats;
  for (std::size_t i = 0; i < count; ++i) floats[i] = link::wire::LoadFloat(data + 4 * i);
  packed.clear();
  link::wire::PackFloats(floats.data(), count, &packed);
  std::uint32_t m = 0;
  if (!link::wire::UnpackFloats(packed.data(), packed.size(), again.data(), static_cast<std::uint32_t>(count), &m) ||
      m != count || std::memcmp(floats.data(), again.data(), 4 * count) != 0) {
    __builtin_trap();
  }
}

inline void FuzzRequestDecoder(const std::uint8_t* data, std::size_t size) {
  static BoundedService service;
  static sim::RequestHandler handler(service);
  static link::wire::FrameDecoder decoder(link::wire::Direction::kRequest);
  static link::wire::FrameEncoder reply;
  static link::wire::FrameDecoder replyCheck(link::wire::Direction::kReply);
  decoder.Reset();
  bool hello = (size > 0 && (data[0] & 0x80) != 0);
  FeedInPieces(decoder, data, size, [&](const link::wire::Frame& f) {
    if (handler.Handle(f, reply, &hello) != sim::RequestHandler::Outcome::kReply) return;
    // Every reply the handler makes must itself be a well-formed frame.
    replyCheck.Reset();
    replyCheck.Feed(reply.data(), reply.size());
    link::wire::Frame back;
    if (replyCheck.Next(&back) != link::wire::DecodeResult::kFrame || back.id != f.id) __builtin_trap();
  });
  // The input as the payload of each packed call, so the handler's packed
  // decoding is reached without a frame check in the way.
  if (size > link::wire::kMaxPayload) return;
  bool linked = true;
  for (const std::uint8_t call : {link::wire::kCallFlashReadPacked, link::wire::kCallFlashWritePacked,
                                  link::wire::kCallExecutePacked, link::wire::kCallExecuteNoAckPacked}) {
    link::wire::Frame f;
    f.id = 9;
    f.call = call;
    f.payload = data;
    f.size = size;
    if (handler.Handle(f, reply, &linked) != sim::RequestHandler::Outcome::kReply) continue;
    replyCheck.Reset();
    replyCheck.Feed(reply.data(), reply.size());
    link::wire::Frame back;
    if (replyCheck.Next(&back) != link::wire::DecodeResult::kFrame || back.id != 9) __builtin_trap();
  }
}

}  // namespace tolmek::fuzzing
