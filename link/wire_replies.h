#pragma once
// The client's reading of reply frames, one function per kind of call. Each
// checks the reply's status and the exact payload length before it copies.
#include <cstdint>

#include "link/status.h"
#include "link/wire_codec.h"

namespace tolmek::link::wire {

// offered: the features the hello named; *agreed: those the peer speaks.
Status ReadHelloReply(const Frame& reply, std::uint32_t offered, std::uint32_t* agreed);
// Copies at most size - 1 bytes and a NUL; ERR_REPLY_TOO_LONG when cut.
Status ReadTextReply(const Frame& reply, char* text, std::uint32_t size);
Status ReadRegistersReply(const Frame& reply, std::uint32_t count, std::uint16_t* words);
Status ReadBitsReply(const Frame& reply, std::uint32_t count, std::uint8_t* packed);
// Delivers the floats and their count with status 0 and ERR_FLASH_MORE.
Status ReadFlashReply(const Frame& reply, std::uint32_t asked, float* floats, std::uint32_t* count);
Status ReadOutputReply(const Frame& reply, std::uint32_t* value);
// The replies of the packed calls: the same results from packed payloads.
Status ReadPackedTextReply(const Frame& reply, char* text, std::uint32_t size);
Status ReadPackedFlashReply(const Frame& reply, std::uint32_t asked, float* floats, std::uint32_t* count);
// The reply of a set call: status 0 carries no payload.
Status ReadEmptyReply(const Frame& reply);

}  // namespace tolmek::link::wire
