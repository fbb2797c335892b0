/*
 * Sends typed reads and writes over the one handle in handle_, some as text commands, the rest as
 * direct library calls. An open closes the old link first, then hands the library's answer to
 * TakeOpened, which keeps or closes the new handle. Text queries run through Query and then the
 * leading-number parsers. A failed read or write returns its status and leaves the link open, so
 * dropping a lost link is up to the caller.
 */
#include "link/controller_link.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/contract.h"

namespace tolmek::link {

using contract::kReplyBufferSize;
using contract::kTextTimeoutMs;

// Text after the number is ignored, which lets QueryFloats parse in the middle of a tab-separated
// reply.
bool ParseLeadingFloat(const char* text, float& value) {
  char* end = nullptr;
  const float parsed = std::strtof(text, &end);
  if (end == text) return false;
  value = parsed;
  return true;
}

bool ParseLeadingInt(const char* text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text) return false;
  // Where long is wider than int, 3000000000 is held at INT_MAX instead of being cut to its low
  // bits by the cast.
  if (parsed > INT_MAX) {
    value = INT_MAX;
  } else if (parsed < INT_MIN) {
    value = INT_MIN;
  } else {
    value = static_cast<int>(parsed);
  }
  return true;
}

// Success needs both kOk and a handle. A handle that comes with an error is closed here so it does
// not leak, and kOk without a handle becomes ERR_REFUSED. handle_ is overwritten without a close,
// so callers run Close first.
Status ControllerLink::TakeOpened(Status status, ControllerHandle handle) {
  if (status != kOk || handle == nullptr) {
    if (handle != nullptr) library_->MC_Close(handle);
    return status != kOk ? status : ERR_REFUSED;
  }
  handle_ = handle;
  return kOk;
}

Status ControllerLink::OpenEthernet(const char* address) {
  Close();
  ControllerHandle handle = nullptr;
  const Status status = library_->MC_OpenEth(address, &handle);
  return TakeOpened(status, handle);
}

Status ControllerLink::OpenSerial(std::uint32_t port) {
  Close();
  ControllerHandle handle = nullptr;
  const Status status = library_->MC_OpenCom(port, &handle);
  return TakeOpened(status, handle);
}

Status ControllerLink::ProbeSerial(std::uint32_t port, std::uint32_t waitMs) {
  Close();
  ControllerHandle handle = nullptr;
  const Status status = library_->MC_ProbeCom(port, waitMs, &handle);
  return TakeOpened(status, handle);
}

void ControllerLink::Adopt(ControllerHandle handle) {
  // Adopting the handle already held must not close it, or the link would keep a dead handle.
  if (handle_ != nullptr && handle_ != handle) library_->MC_Close(handle_);
  handle_ = handle;
}

void ControllerLink::Close() {
  if (handle_ == nullptr) return;
  library_->MC_Close(handle_);
  handle_ = nullptr;
}

Status ControllerLink::Query(const char* command, char* reply) {
  // Cleared first so that a call that succeeds without writing text is reported as
  // ERR_EMPTY_REPLY.
  reply[0] = '\0';
  const Status status = library_->MC_Execute(handle_, command, kTextTimeoutMs, reply, kReplyBufferSize);
  if (status != kOk) return status;
  reply[kReplyBufferSize - 1] = '\0';
  if (reply[0] == '\0') return ERR_EMPTY_REPLY;
  return kOk;
}

// A reply without a leading number still returns kOk and leaves the target unchanged, so a caller
// that must notice this presets the value.
Status ControllerLink::QueryNumber(const char* command, float* asFloat, int* asInt) {
  char reply[kReplyBufferSize];
  const Status status = Query(command, reply);
  if (status != kOk) return status;
  if (asFloat != nullptr) ParseLeadingFloat(reply, *asFloat);
  if (asInt != nullptr) ParseLeadingInt(reply, *asInt);
  return kOk;
}

Status ControllerLink::ReadAxisPosition(int axis, float& position) {
  char command[kReplyBufferSize];
  std::snprintf(command, sizeof command, "?MPOS(%d)", axis);
  return QueryNumber(command, &position, nullptr);
}

// Both ends are included: inputs 32 to 95 become 64 bits from address 10032, and packed needs 8
// bytes. The count is worked out in 64 bits because last - first could overflow an int.
Status ControllerLink::ReadBitRange(std::uint32_t base, int first, int last, std::uint8_t* packed) {
  if (last < first) return ERR_BAD_RANGE;
  const auto count = static_cast<std::uint32_t>(static_cast<std::int64_t>(last) - first + 1);
  return library_->MC_GetBits(handle_, base + static_cast<std::uint32_t>(first), count, packed);
}

Status ControllerLink::ReadInputBits(int first, int last, std::uint8_t* packed) {
  return ReadBitRange(contract::kBitInputBase, first, last, packed);
}

Status ControllerLink::ReadOutputBits(int first, int last, std::uint8_t* packed) {
  return ReadBitRange(contract::kBitOutputBase, first, last, packed);
}

Status ControllerLink::ReadScreenCode(int& code) {
  char command[kReplyBufferSize];
  std::snprintf(command, sizeof command, "?modbus_reg(%d)", static_cast<int>(contract::kRegScreenCode));
  return QueryNumber(command, nullptr, &code);
}

Status ControllerLink::PostCommand(int code) {
  char command[kReplyBufferSize];
  // Only the low 16 bits of the code are sent, so -1 goes out as 65535.
  std::snprintf(command, sizeof command, "modbus_reg(%d) = %d", static_cast<int>(contract::kRegCommand),
                static_cast<int>(static_cast<std::uint32_t>(code) & 0xFFFFu));
  return library_->MC_ExecuteNoAck(handle_, command, kTextTimeoutMs);
}

Status ControllerLink::ReadFloatRegisters(int first, std::uint16_t count, float* values) {
  char command[kReplyBufferSize];
  for (std::uint32_t i = 0; i < count; ++i) {
    // A float spans two registers, so first 88 with count 3 reads 88, 90 and 92. Register numbers
    // wrap round at 65536.
    const std::uint32_t reg = (static_cast<std::uint32_t>(first) + 2 * i) % 65536u;
    std::snprintf(command, sizeof command, "?modbus_ieee(%u)", reg);
    const Status status = QueryNumber(command, &values[i], nullptr);
    if (status != kOk) return status;
  }
  return kOk;
}

// One command goes out per float, so a failure midway leaves the earlier registers written. The
// text carries six decimals: 0.1234567 is sent as 0.123457.
Status ControllerLink::WriteFloatRegisters(int first, std::uint16_t count, const float* values) {
  char command[kReplyBufferSize];
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t reg = (static_cast<std::uint32_t>(first) + 2 * i) % 65536u;
    std::snprintf(command, sizeof command, "modbus_ieee(%u)=%f", reg, static_cast<double>(values[i]));
    const Status status = library_->MC_ExecuteNoAck(handle_, command, kTextTimeoutMs);
    if (status != kOk) return status;
  }
  return kOk;
}

// count is set only when the query succeeds, and may then be 0. With maximum 4, a reply of 1.5, 2
// and x parted by tabs gives count 2, because parsing stops at the first field that is not a
// number.
Status ControllerLink::QueryFloats(const char* expression, float* values, int maximum, int& count) {
  char command[kReplyBufferSize];
  std::snprintf(command, sizeof command, "?%s", expression);
  char reply[kReplyBufferSize];
  const Status status = Query(command, reply);
  if (status != kOk) return status;
  int parsed = 0;
  if (maximum > 0 && ParseLeadingFloat(reply, values[0])) {
    parsed = 1;
    const char* cursor = reply;
    while (parsed < maximum) {
      const char* tab = std::strchr(cursor, '\t');
      if (tab == nullptr) break;
      if (!ParseLeadingFloat(tab + 1, values[parsed])) break;
      cursor = tab + 1;
      ++parsed;
    }
  }
  count = parsed;
  return kOk;
}

Status ControllerLink::QueryInt(const char* expression, int& value) {
  char command[kReplyBufferSize];
  std::snprintf(command, sizeof command, "?%s", expression);
  return QueryNumber(command, nullptr, &value);
}

// Unlike Query, this neither clears reply nor rejects an empty one. replySize comes before
// timeoutMs here but after it in the library call.
Status ControllerLink::Execute(const char* command, char* reply, std::uint32_t replySize, std::uint32_t timeoutMs) {
  return library_->MC_Execute(handle_, command, timeoutMs, reply, replySize);
}
Status ControllerLink::GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) {
  return library_->MC_GetRegisters(handle_, start, count, words);
}
Status ControllerLink::SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) {
  return library_->MC_SetRegisters(handle_, start, count, words);
}
Status ControllerLink::GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) {
  return library_->MC_GetBits(handle_, start, count, packed);
}
Status ControllerLink::SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) {
  return library_->MC_SetBits(handle_, start, count, packed);
}
Status ControllerLink::SetBitsWithin(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed,
                                     std::uint32_t timeoutMs) {
  return library_->MC_SetBitsWithin(handle_, start, count, packed, timeoutMs);
}
Status ControllerLink::FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats,
                                       std::uint32_t* count) {
  return library_->MC_FlashReadFloats(handle_, block, maxFloats, floats, count);
}
// kOk means only that the link held; each entry's status still has to be checked for an error of
// the controller.
Status ControllerLink::FlashReadBatch(FlashReadEntry* entries, std::size_t count) {
  return library_->FlashReadBatch(handle_, entries, count);
}
Status ControllerLink::FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) {
  return library_->MC_FlashWriteFloats(handle_, block, count, floats);
}
Status ControllerLink::GetOutput(std::uint32_t output, std::uint32_t* value) {
  return library_->MC_GetOutput(handle_, output, value);
}
Status ControllerLink::SetOutput(std::uint32_t output, std::uint32_t value) {
  return library_->MC_SetOutput(handle_, output, value);
}

}  // namespace tolmek::link
