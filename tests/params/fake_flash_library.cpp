/*
 * Answers the controller client calls from memory, so the parameter code can run without a
 * machine. A flash write replaces the vector kept under its block number and a later flash read
 * copies from it, while text commands are recorded and, where a reply is due, answered with a
 * scripted text. These calls first pass the shared argument checks, and a refused call leaves no
 * record. Tests set the status fields before a call and read the records after it. Registers, bits
 * and outputs have no model here and return a fixed error.
 */
#include "fake_flash_library.h"

#include "link/call_checks.h"

#include <algorithm>
#include <cstring>

namespace tolmek::params::testing {

using link::ControllerHandle;
using link::Status;

Status FakeFlashLibrary::MC_SetComDefaultBaud(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return link::kOk;
}
Status FakeFlashLibrary::MC_OpenCom(std::uint32_t, ControllerHandle*) { return link::ERR_REFUSED; }
Status FakeFlashLibrary::MC_ProbeCom(std::uint32_t, std::uint32_t, ControllerHandle*) { return link::ERR_REFUSED; }
Status FakeFlashLibrary::MC_OpenEth(const char*, ControllerHandle*) { return link::ERR_REFUSED; }
Status FakeFlashLibrary::MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return link::kOk;
}
Status FakeFlashLibrary::MC_Close(ControllerHandle) { return link::kOk; }

Status FakeFlashLibrary::MC_Execute(ControllerHandle, const char* command, std::uint32_t timeoutMs, char* reply,
                                    std::uint32_t replySize) {
  // The code below needs a valid reply buffer of at least one byte; with a size of 0, replySize -
  // 1 would wrap around.
  if (const Status bad = link::checks::CheckExecute(command, reply, replySize); bad != link::kOk) return bad;
  executed.emplace_back(command);
  replySizes.push_back(replySize);
  timeouts.push_back(timeoutMs);
  // A scripted failure thus leaves an empty string in the buffer, and the command is already
  // recorded.
  reply[0] = '\0';
  if (executeStatus != link::kOk) return executeStatus;
  // The default text has 11 characters and needs 12 bytes. With a size of 8 the caller gets the
  // first 7, a terminator and the error.
  if (controllerText.size() + 1 > replySize) {
    std::memcpy(reply, controllerText.data(), replySize - 1);
    reply[replySize - 1] = '\0';
    return link::ERR_REPLY_TOO_LONG;
  }
  std::memcpy(reply, controllerText.c_str(), controllerText.size() + 1);
  return link::kOk;
}

Status FakeFlashLibrary::MC_ExecuteNoAck(ControllerHandle, const char* command, std::uint32_t) {
  if (const Status bad = link::checks::CheckExecuteNoAck(command); bad != link::kOk) return bad;
  sentNoAck.emplace_back(command);
  return noAckStatus;
}

Status FakeFlashLibrary::MC_GetRegisters(ControllerHandle, std::uint32_t, std::uint32_t, std::uint16_t*) {
  return link::ERR_RANGE;
}
Status FakeFlashLibrary::MC_SetRegisters(ControllerHandle, std::uint32_t, std::uint32_t, const std::uint16_t*) {
  return link::ERR_RANGE;
}
Status FakeFlashLibrary::MC_GetBits(ControllerHandle, std::uint32_t, std::uint32_t, std::uint8_t*) {
  return link::ERR_RANGE;
}
Status FakeFlashLibrary::MC_SetBits(ControllerHandle, std::uint32_t, std::uint32_t, const std::uint8_t*) {
  return link::ERR_RANGE;
}

Status FakeFlashLibrary::MC_FlashReadFloats(ControllerHandle, std::uint32_t block, std::uint32_t maxFloats,
                                            float* floats, std::uint32_t* count) {
  if (const Status bad = link::checks::CheckFlashRead(maxFloats, floats, count); bad != link::kOk) return bad;
  // From here on the adjusted limit counts, also in lastReadMax.
  maxFloats = link::checks::FlashFloatsAsked(maxFloats);
  ++flashReads;
  lastReadMax = maxFloats;
  const auto found = blocks.find(block);
  // A block never written reads as zero floats; this vector must outlive the reference bound to
  // it.
  const std::vector<float> empty;
  const std::vector<float>& stored = found == blocks.end() ? empty : found->second;
  const auto delivered = static_cast<std::uint32_t>(std::min<std::size_t>(maxFloats, stored.size()));
  std::copy_n(stored.begin(), delivered, floats);
  *count = reportedCount.value_or(delivered);
  // Floats and count are already delivered when a scripted error returns.
  if (readStatus != link::kOk) return readStatus;
  // With a limit of 136, a stored 200 delivers 136 and reports more; exactly 136 is kOk.
  return stored.size() > maxFloats ? link::ERR_FLASH_MORE : link::kOk;
}

Status FakeFlashLibrary::MC_FlashWriteFloats(ControllerHandle, std::uint32_t block, std::uint32_t count,
                                             const float* floats) {
  if (const Status bad = link::checks::CheckFlashWrite(count, floats); bad != link::kOk) return bad;
  ++flashWrites;
  // A failed write is counted but keeps the old content.
  if (writeStatus != link::kOk) return writeStatus;
  // The assignment sets the length too, so a shorter write leaves no old tail.
  blocks[block].assign(floats, floats + count);
  return link::kOk;
}

Status FakeFlashLibrary::MC_GetOutput(ControllerHandle, std::uint32_t, std::uint32_t*) { return link::ERR_RANGE; }
Status FakeFlashLibrary::MC_SetOutput(ControllerHandle, std::uint32_t, std::uint32_t) { return link::ERR_RANGE; }

}  // namespace tolmek::params::testing
