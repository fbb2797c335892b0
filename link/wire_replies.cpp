#include "link/wire_replies.h"

#include <algorithm>
#include <cstring>

namespace tolmek::link::wire {

Status ReadHelloReply(const Frame& reply) {
  if (reply.status != kOk) return reply.status;
  if (reply.size < 1) return ERR_BAD_REPLY;
  if (reply.payload[0] != kProtocolVersion) return ERR_VERSION;
  return kOk;
}

Status ReadTextReply(const Frame& reply, char* text, std::uint32_t size) {
  text[0] = '\0';
  if (reply.status != kOk) return reply.status;
  const std::size_t copy = std::min<std::size_t>(reply.size, size - 1);
  if (copy != 0) std::memcpy(text, reply.payload, copy);
  text[copy] = '\0';
  return copy < reply.size ? ERR_REPLY_TOO_LONG : kOk;
}

Status ReadRegistersReply(const Frame& reply, std::uint32_t count, std::uint16_t* words) {
  if (reply.status != kOk) return reply.status;
  if (reply.size != static_cast<std::size_t>(count) * 2) return ERR_BAD_REPLY;
  for (std::uint32_t i = 0; i < count; ++i) words[i] = LoadU16(reply.payload + 2 * i);
  return kOk;
}

Status ReadBitsReply(const Frame& reply, std::uint32_t count, std::uint8_t* packed) {
  if (reply.status != kOk) return reply.status;
  const std::size_t bytes = (static_cast<std::size_t>(count) + 7) / 8;
  if (reply.size != bytes) return ERR_BAD_REPLY;
  std::memcpy(packed, reply.payload, bytes);
  return kOk;
}

Status ReadFlashReply(const Frame& reply, std::uint32_t asked, float* floats, std::uint32_t* count) {
  *count = 0;
  if (reply.status != kOk && reply.status != ERR_FLASH_MORE) return reply.status;
  if (reply.size % 4 != 0 || reply.size / 4 > asked) return ERR_BAD_REPLY;
  const auto n = static_cast<std::uint32_t>(reply.size / 4);
  for (std::uint32_t i = 0; i < n; ++i) floats[i] = LoadFloat(reply.payload + 4 * i);
  *count = n;
  return reply.status;
}

Status ReadOutputReply(const Frame& reply, std::uint32_t* value) {
  if (reply.status != kOk) return reply.status;
  PayloadReader reader(reply.payload, reply.size);
  std::uint32_t v = 0;
  if (!reader.GetVarint(&v) || reader.remaining() != 0) return ERR_BAD_REPLY;
  *value = v;
  return kOk;
}

}  // namespace tolmek::link::wire
