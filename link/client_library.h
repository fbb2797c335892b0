#pragma once
// The controller client library: the calls by which the program reaches a
// motion controller. Production uses the wire client (wire_client.h); tests
// put the in-process virtual controller behind the same interface.
#include <cstddef>
#include <cstdint>

#include "link/status.h"

namespace tolmek::link {

struct LinkHandle;                      // opaque, owned by the library
using ControllerHandle = LinkHandle*;   // nullptr: not linked

// One read of a batch of flash reads: the arguments of MC_FlashReadFloats,
// with its count and status as results.
struct FlashReadEntry {
  std::uint32_t block = 0;
  std::uint32_t maxFloats = 0;
  float* floats = nullptr;
  std::uint32_t count = 0;  // floats delivered
  Status status = kOk;      // what MC_FlashReadFloats would have answered
};

class ClientLibrary {
 public:
  virtual ~ClientLibrary() = default;

  // Line settings for later serial opens and probes (38400, 8, 0, 0).
  virtual Status MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                                      std::uint32_t stopBits) = 0;
  virtual Status MC_OpenCom(std::uint32_t port, ControllerHandle* handle) = 0;
  // Opens the port and answers 0 only when a controller answers within waitMs.
  virtual Status MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle) = 0;
  // address: dotted IPv4 address with an optional ":port".
  virtual Status MC_OpenEth(const char* address, ControllerHandle* handle) = 0;
  // Writes the addresses that answered, separated by blanks, NUL-terminated.
  virtual Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) = 0;
  virtual Status MC_Close(ControllerHandle handle) = 0;

  // Reply text, NUL-terminated, at most replySize - 1 bytes.
  virtual Status MC_Execute(ControllerHandle handle, const char* command, std::uint32_t timeoutMs, char* reply,
                            std::uint32_t replySize) = 0;
  virtual Status MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t timeoutMs) = 0;

  virtual Status MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                 std::uint16_t* words) = 0;
  virtual Status MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                 const std::uint16_t* words) = 0;
  // Packed bits: the first address is bit 0 of byte 0.
  virtual Status MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                            std::uint8_t* packed) = 0;
  virtual Status MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                            const std::uint8_t* packed) = 0;
  // The same write with its own wait for the answer, for a release that
  // must not hold up the closing of a link. A library whose calls answer at
  // once has nothing to wait for: it writes as MC_SetBits does.
  virtual Status MC_SetBitsWithin(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                  const std::uint8_t* packed, std::uint32_t timeoutMs) {
    static_cast<void>(timeoutMs);
    return MC_SetBits(handle, start, count, packed);
  }

  virtual Status MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats,
                                    float* floats, std::uint32_t* count) = 0;
  virtual Status MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                                     const float* floats) = 0;

  virtual Status MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) = 0;
  virtual Status MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) = 0;

  // Several flash reads, done in order, each with the result
  // MC_FlashReadFloats gives it. A library whose link allows it keeps
  // several of them in flight at once, so that a line pays its round trip
  // once rather than once a block. A status of the controller (ERR_RANGE and
  // the like) is that entry's own; after a failure of the link (IsLinkFailure)
  // the entries not yet answered carry that status and are not done. Returns
  // 0 when every entry was answered, else that failure.
  virtual Status FlashReadBatch(ControllerHandle handle, FlashReadEntry* entries, std::size_t count);
};

}  // namespace tolmek::link
