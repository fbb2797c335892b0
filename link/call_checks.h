#pragma once
// The rules every client library follows before and after it reaches a
// controller: which arguments a call takes, how large one call may be, how a
// reply text and a search result are put into the caller's buffer. The wire
// client and the in-process library both call these, so a caller sees the
// same answers from either.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/client_library.h"
#include "link/status.h"
#include "link/wire_codec.h"

namespace tolmek::link::checks {

// Sizes of one call: what one wire frame carries (docs/protocol.md).
inline constexpr std::size_t kMaxCommandBytes = wire::kMaxPayload;
inline constexpr std::size_t kMaxReplyBytes = wire::kMaxPayload;
inline constexpr std::uint32_t kMaxReadRegisters = wire::kMaxPayload / 2;
// A write carries its start and count (two varints, 10 bytes at most) too.
inline constexpr std::size_t kRangeHeaderBytes = 10;
inline constexpr std::uint32_t kMaxWriteRegisters = (wire::kMaxPayload - kRangeHeaderBytes) / 2;
inline constexpr std::uint64_t kMaxReadBits = static_cast<std::uint64_t>(wire::kMaxPayload) * 8;
inline constexpr std::uint64_t kMaxWriteBits = static_cast<std::uint64_t>(wire::kMaxPayload - kRangeHeaderBytes) * 8;
inline constexpr std::uint32_t kMaxFlashFloats = wire::kMaxFlashFloats;

// Bytes of a packed area of count bits.
inline std::size_t PackedBytes(std::uint32_t count) { return (static_cast<std::size_t>(count) + 7) / 8; }

// Each answers 0 when the call may go ahead, else the status to return
// (ERR_BAD_ARGUMENT for null pointers, zero sizes and counts of 0,
// ERR_FRAME_TOO_LARGE for a call larger than one frame).
// Serial ports are numbered from 1.
Status CheckOpenCom(std::uint32_t port, const ControllerHandle* handle);
Status CheckOpenEth(const char* address, const ControllerHandle* handle);
Status CheckSearch(const char* buffer, std::uint32_t size);
Status CheckExecute(const char* command, const char* reply, std::uint32_t replySize);
Status CheckExecuteNoAck(const char* command);
Status CheckGetRegisters(std::uint32_t count, const std::uint16_t* words);
Status CheckSetRegisters(std::uint32_t count, const std::uint16_t* words);
Status CheckGetBits(std::uint32_t count, const std::uint8_t* packed);
Status CheckSetBits(std::uint32_t count, const std::uint8_t* packed);
Status CheckFlashRead(std::uint32_t maxFloats, const float* floats, const std::uint32_t* count);
Status CheckFlashWrite(std::uint32_t count, const float* floats);
Status CheckGetOutput(const std::uint32_t* value);

// A flash read asks for no more than one block: a larger maximum counts as
// kMaxFlashFloats.
inline std::uint32_t FlashFloatsAsked(std::uint32_t maxFloats) {
  return maxFloats < kMaxFlashFloats ? maxFloats : kMaxFlashFloats;
}

// Puts the controller's answer to an execute into the caller's buffer
// (checked by CheckExecute). With a failure status the buffer is empty and
// the status is returned. A text larger than one frame is ERR_FRAME_TOO_LARGE
// with an empty buffer. Otherwise at most replySize - 1 bytes and a NUL are
// copied; a longer text is cut there and gives ERR_REPLY_TOO_LONG.
Status DeliverReplyText(Status status, std::string_view text, char* reply, std::uint32_t replySize);

// What a call without reply reports of the controller's status: a failure of
// the link reaches the caller, the controller's verdict on the text (a
// refused command, an address out of range, a reply too long) does not.
Status NoAckStatus(Status status);

// Writes the found addresses separated by single blanks, whole words only
// (a word that does not fit with its NUL is left out, and so are the words
// after it). Status 0, also when nothing is written.
Status DeliverSearchResult(const std::vector<std::string>& words, char* buffer, std::uint32_t size);

}  // namespace tolmek::link::checks
