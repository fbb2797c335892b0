/*
 * Turns reply frames into a status and output values for the caller. The readers share one path: a
 * status that brings no result goes to Failure, which passes it on if the frame is empty and gives
 * ERR_BAD_REPLY otherwise; then the payload's length or encoding is checked and the outputs are
 * filled. Counts, texts and the agreed features are reset on entry, whereas register words, packed
 * bits and the output value keep their old contents when a reader fails.
 */
#include "link/wire_replies.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "link/call_checks.h"
#include "link/wire_pack.h"

namespace tolmek::link::wire {

namespace {

// A failure carries no payload; one that does is no reply of this protocol.
Status Failure(const Frame& reply) { return reply.size == 0 ? reply.status : ERR_BAD_REPLY; }

}  // namespace

Status ReadHelloReply(const Frame& reply, std::uint32_t offered, std::uint32_t* agreed) {
  *agreed = 0;
  // A refusal carries the peer's own version byte.
  if (reply.status == ERR_VERSION) return reply.size == 1 ? ERR_VERSION : ERR_BAD_REPLY;
  if (reply.status != kOk) return Failure(reply);
  PayloadReader in(reply.payload, reply.size);
  std::uint8_t version = 0;
  if (!in.GetByte(&version)) return ERR_BAD_REPLY;
  if (version != kProtocolVersion) return ERR_VERSION;
  // A peer that knows no features answers with the version alone.
  std::uint32_t features = 0;
  if (in.remaining() != 0 && (!in.GetVarint(&features) || in.remaining() != 0)) return ERR_BAD_REPLY;
  // The peer may pick only from what was offered: offered 1 and an answer of 3 leave 2 over, so
  // the reply is refused and *agreed stays 0.
  if ((features & ~offered) != 0) return ERR_BAD_REPLY;
  *agreed = features;
  return kOk;
}

Status ReadTextReply(const Frame& reply, char* text, std::uint32_t size) {
  // Written before any check, so size must be at least 1; a failed reply leaves the empty string.
  text[0] = '\0';
  if (reply.status != kOk) return Failure(reply);
  return checks::DeliverReplyText(
      kOk, std::string_view(reinterpret_cast<const char*>(reply.payload), reply.size), text, size);
}

Status ReadRegistersReply(const Frame& reply, std::uint32_t count, std::uint16_t* words) {
  if (reply.status != kOk) return Failure(reply);
  // Widened before doubling, so a large count does not wrap in 32 bits where size_t is wider. 3
  // registers need exactly 6 bytes.
  if (reply.size != static_cast<std::size_t>(count) * 2) return ERR_BAD_REPLY;
  for (std::uint32_t i = 0; i < count; ++i) words[i] = LoadU16(reply.payload + 2 * i);
  return kOk;
}

Status ReadBitsReply(const Frame& reply, std::uint32_t count, std::uint8_t* packed) {
  if (reply.status != kOk) return Failure(reply);
  const std::size_t bytes = checks::PackedBytes(count);
  if (reply.size != bytes) return ERR_BAD_REPLY;
  std::memcpy(packed, reply.payload, bytes);
  return kOk;
}

Status ReadFlashReply(const Frame& reply, std::uint32_t asked, float* floats, std::uint32_t* count) {
  *count = 0;
  if (reply.status != kOk && reply.status != ERR_FLASH_MORE) return Failure(reply);
  // With asked = 3, 12 bytes pass, 13 are no whole number of floats and 16 are one float too many.
  if (reply.size % 4 != 0 || reply.size / 4 > asked) return ERR_BAD_REPLY;
  const auto n = static_cast<std::uint32_t>(reply.size / 4);
  for (std::uint32_t i = 0; i < n; ++i) floats[i] = LoadFloat(reply.payload + 4 * i);
  *count = n;
  return reply.status;
}

Status ReadOutputReply(const Frame& reply, std::uint32_t* value) {
  if (reply.status != kOk) return Failure(reply);
  PayloadReader reader(reply.payload, reply.size);
  std::uint32_t v = 0;
  if (!reader.GetVarint(&v) || reader.remaining() != 0) return ERR_BAD_REPLY;
  *value = v;
  return kOk;
}

Status ReadPackedTextReply(const Frame& reply, char* text, std::uint32_t size) {
  text[0] = '\0';
  if (reply.status != kOk) return Failure(reply);
  // Kept from reply to reply: the poll unpacks one every tick.
  thread_local std::string unpacked;
  // UnpackText overwrites or clears the kept string, so no text of an earlier reply shows through.
  if (!UnpackText(reply.payload, reply.size, checks::kMaxReplyBytes, &unpacked)) return ERR_BAD_REPLY;
  return checks::DeliverReplyText(kOk, unpacked, text, size);
}

Status ReadPackedFlashReply(const Frame& reply, std::uint32_t asked, float* floats, std::uint32_t* count) {
  *count = 0;
  if (reply.status != kOk && reply.status != ERR_FLASH_MORE) return Failure(reply);
  std::uint32_t n = 0;
  // Decoding writes into floats as it goes, so a bad payload may leave some of them changed
  // although *count stays 0.
  if (!UnpackFloats(reply.payload, reply.size, floats, asked, &n)) return ERR_BAD_REPLY;
  *count = n;
  return reply.status;
}

Status ReadEmptyReply(const Frame& reply) {
  if (reply.status != kOk) return Failure(reply);
  return reply.size == 0 ? kOk : ERR_BAD_REPLY;
}

}  // namespace tolmek::link::wire
