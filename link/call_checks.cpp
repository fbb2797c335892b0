/*
 * Tests the arguments of library calls before they go out and shapes what comes back for the
 * caller's buffer. The checks look only at pointers, counts and text lengths and touch no link.
 * The delivery functions rely on them: they write a terminating NUL without testing the buffer
 * again, so the matching check has to pass first.
 */
#include "link/call_checks.h"

#include <cstring>

namespace tolmek::link::checks {

Status CheckOpenCom(std::uint32_t port, const ControllerHandle* handle) {
  return (handle == nullptr || port == 0) ? ERR_BAD_ARGUMENT : kOk;
}

Status CheckOpenEth(const char* address, const ControllerHandle* handle) {
  return (address == nullptr || handle == nullptr) ? ERR_BAD_ARGUMENT : kOk;
}

Status CheckSearch(const char* buffer, std::uint32_t size) {
  return (buffer == nullptr || size == 0) ? ERR_BAD_ARGUMENT : kOk;
}

Status CheckExecute(const char* command, const char* reply, std::uint32_t replySize) {
  // The null test must precede strlen. A replySize of at least 1 also keeps replySize - 1 in
  // DeliverReplyText from wrapping around.
  if (command == nullptr || reply == nullptr || replySize == 0) return ERR_BAD_ARGUMENT;
  if (std::strlen(command) > kMaxCommandBytes) return ERR_FRAME_TOO_LARGE;
  return kOk;
}

Status CheckExecuteNoAck(const char* command) {
  if (command == nullptr) return ERR_BAD_ARGUMENT;
  if (std::strlen(command) > kMaxCommandBytes) return ERR_FRAME_TOO_LARGE;
  return kOk;
}

Status CheckGetRegisters(std::uint32_t count, const std::uint16_t* words) {
  if (words == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  return count > kMaxReadRegisters ? ERR_FRAME_TOO_LARGE : kOk;
}

Status CheckSetRegisters(std::uint32_t count, const std::uint16_t* words) {
  if (words == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  // The limit is lower than for reading, because the frame of a write also carries the start and
  // count.
  return count > kMaxWriteRegisters ? ERR_FRAME_TOO_LARGE : kOk;
}

Status CheckGetBits(std::uint32_t count, const std::uint8_t* packed) {
  if (packed == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  return count > kMaxReadBits ? ERR_FRAME_TOO_LARGE : kOk;
}

Status CheckSetBits(std::uint32_t count, const std::uint8_t* packed) {
  if (packed == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  return count > kMaxWriteBits ? ERR_FRAME_TOO_LARGE : kOk;
}

Status CheckFlashRead(std::uint32_t maxFloats, const float* floats, const std::uint32_t* count) {
  // A large maxFloats is no error here, as FlashFloatsAsked lowers it to one block; a write that
  // is too large is refused instead.
  return (floats == nullptr || count == nullptr || maxFloats == 0) ? ERR_BAD_ARGUMENT : kOk;
}

Status CheckFlashWrite(std::uint32_t count, const float* floats) {
  if (floats == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  return count > kMaxFlashFloats ? ERR_FRAME_TOO_LARGE : kOk;
}

Status CheckGetOutput(const std::uint32_t* value) { return value == nullptr ? ERR_BAD_ARGUMENT : kOk; }

Status DeliverReplyText(Status status, std::string_view text, char* reply, std::uint32_t replySize) {
  // Emptied first, so that both early returns leave a valid empty string.
  reply[0] = '\0';
  if (status != kOk) return status;
  if (text.size() > kMaxReplyBytes) return ERR_FRAME_TOO_LARGE;
  // One byte is kept for the NUL: "HELLO" with a replySize of 4 gives "HEL" and
  // ERR_REPLY_TOO_LONG, while a text of three bytes fits and gives kOk.
  const std::size_t copy = text.size() < replySize - 1 ? text.size() : replySize - 1;
  // An empty string_view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (copy != 0) std::memcpy(reply, text.data(), copy);
  reply[copy] = '\0';
  return copy < text.size() ? ERR_REPLY_TOO_LONG : kOk;
}

Status NoAckStatus(Status status) {
  switch (status) {
    // The controller's own answers to a text; without a reply frame they
    // never travel back.
    case ERR_COMMAND:
    case ERR_RANGE:
    case ERR_FRAME_TOO_LARGE:
    case ERR_REPLY_TOO_LONG:
      return kOk;
    default:
      return status;
  }
}

Status DeliverSearchResult(const std::vector<std::string>& words, char* buffer, std::uint32_t size) {
  std::size_t used = 0;
  for (const std::string& word : words) {
    // Skipping empty words avoids doubled blanks.
    if (word.empty()) continue;
    const std::size_t need = word.size() + (used > 0 ? 1 : 0);
    // Keeps used + 1 within size, so the final NUL has room. With size 8, "ab" and "cd" fill five
    // bytes; "efg" would need 5 + 4 + 1 = 10, so the loop ends there.
    if (used + need + 1 > size) break;
    if (used > 0) buffer[used++] = ' ';
    std::memcpy(buffer + used, word.data(), word.size());
    used += word.size();
  }
  buffer[used] = '\0';
  return kOk;
}

}  // namespace tolmek::link::checks
