#pragma once
// A client library loaded at run time: any shared library that offers the
// controller calls of include/tolmek/controller_calls.h under a prefix of
// its own (a maker's library, or libtolmek-client with MC_), behind the same
// ClientLibrary interface as the wire client.
//
// Every call is resolved when the library is loaded, before any link is
// opened; a library without one of the required calls is refused. Calls
// into the library never overlap, whichever thread makes them, since a
// maker's library need not be thread-safe. Its statuses pass through
// unchanged; reply texts are NUL-terminated here whatever the library
// leaves in the buffer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <tolmek/controller_calls.h>

#include "link/client_library.h"

namespace tolmek::link {

// The prefix of libtolmek-client's calls, and of a library chosen without one.
inline constexpr const char* kDefaultCallPrefix = "MC_";

// The calls of a library, as resolved. ProbeCom and SearchEth may be null.
struct ControllerCalls {
  tolmek_SetComDefaultBaud_fn SetComDefaultBaud = nullptr;
  tolmek_OpenCom_fn OpenCom = nullptr;
  tolmek_ProbeCom_fn ProbeCom = nullptr;
  tolmek_OpenEth_fn OpenEth = nullptr;
  tolmek_SearchEth_fn SearchEth = nullptr;
  tolmek_Close_fn Close = nullptr;
  tolmek_Execute_fn Execute = nullptr;
  tolmek_ExecuteNoAck_fn ExecuteNoAck = nullptr;
  tolmek_GetRegisters_fn GetRegisters = nullptr;
  tolmek_SetRegisters_fn SetRegisters = nullptr;
  tolmek_GetBits_fn GetBits = nullptr;
  tolmek_SetBits_fn SetBits = nullptr;
  tolmek_FlashReadFloats_fn FlashReadFloats = nullptr;
  tolmek_FlashWriteFloats_fn FlashWriteFloats = nullptr;
  tolmek_GetOutput_fn GetOutput = nullptr;
  tolmek_SetOutput_fn SetOutput = nullptr;
};

// Finds one symbol of a library by its full name; null when it has none.
using SymbolLookup = std::function<void*(const char* name)>;

// Resolves every call as prefix + call name. Returns the full names of the
// required calls that lookup did not find, in the order of the header
// (empty: calls is complete).
std::vector<std::string> ResolveCalls(const std::string& prefix, const SymbolLookup& lookup, ControllerCalls* calls);

// Whether prefix can start a C name: letters, digits and '_', not a digit
// first. The empty prefix is not taken.
bool IsCallPrefix(const std::string& prefix);

class LoadedClientLibrary final : public ClientLibrary {
 public:
  // Loads the shared library at path (dlopen with RTLD_NOW | RTLD_LOCAL; a
  // name without '/' is searched as dlopen searches) and resolves its calls.
  // Null when it does not load or lacks a required call, with the reason in
  // *error: "client library PATH does not load: …" with the loader's own
  // reason, or "client library PATH lacks QX_FlashWriteFloats".
  static std::unique_ptr<LoadedClientLibrary> Load(const std::string& path, const std::string& prefix,
                                                   std::string* error);

  // Over calls resolved elsewhere; module, when not null, is a dlopen handle
  // that the library closes when it goes.
  LoadedClientLibrary(std::string path, std::string prefix, const ControllerCalls& calls, void* module = nullptr);
  // Closes the links still open, then the library.
  ~LoadedClientLibrary() override;
  LoadedClientLibrary(const LoadedClientLibrary&) = delete;
  LoadedClientLibrary& operator=(const LoadedClientLibrary&) = delete;

  const std::string& path() const { return path_; }
  const std::string& prefix() const { return prefix_; }
  bool OffersProbe() const { return calls_.ProbeCom != nullptr; }
  bool OffersSearch() const { return calls_.SearchEth != nullptr; }

  Status MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                              std::uint32_t stopBits) override;
  Status MC_OpenCom(std::uint32_t port, ControllerHandle* handle) override;
  // Without the library's ProbeCom: opens the port and reads register 450
  // within waitMs; the link stays open only when that read answers a number.
  Status MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle) override;
  Status MC_OpenEth(const char* address, ControllerHandle* handle) override;
  // Without the library's SearchEth: ERR_NOT_OFFERED and an empty buffer.
  Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) override;
  Status MC_Close(ControllerHandle handle) override;

  Status MC_Execute(ControllerHandle handle, const char* command, std::uint32_t timeoutMs, char* reply,
                    std::uint32_t replySize) override;
  Status MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t timeoutMs) override;
  // Addresses and counts travel as 16-bit numbers: a start beyond 65535 is
  // ERR_RANGE, a count beyond it ERR_FRAME_TOO_LARGE, without a call.
  Status MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                         std::uint16_t* words) override;
  Status MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                         const std::uint16_t* words) override;
  Status MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                    std::uint8_t* packed) override;
  Status MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                    const std::uint8_t* packed) override;
  // The library's SetBits: the C interface has no wait of its own for it.
  Status MC_SetBitsWithin(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                          const std::uint8_t* packed, std::uint32_t timeoutMs) override;
  // The count the library gives is never more than maxFloats.
  Status MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats, float* floats,
                            std::uint32_t* count) override;
  Status MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                             const float* floats) override;
  Status MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) override;
  Status MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) override;
  // FlashReadBatch: the interface's one read at a time.

 private:
  // The library's handle of one of ours; false when ours is not open.
  // Called with mutex_ held.
  bool Find(ControllerHandle handle, void** theirs) const;
  ControllerHandle Register(void* theirs);
  Status Opened(Status status, void* theirs, ControllerHandle* handle);

  const std::string path_;
  const std::string prefix_;
  const ControllerCalls calls_;
  void* module_;
  // One call into the library at a time; it also guards links_.
  mutable std::mutex mutex_;
  std::map<std::uintptr_t, void*> links_;
  std::uintptr_t nextHandle_ = 0x100;
};

}  // namespace tolmek::link
