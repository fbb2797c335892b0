#pragma once
// The wire client: the client library that reaches a controller over TCP or a
// serial line with the wire protocol (docs/protocol.md).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "link/client_library.h"
#include "link/transport_posix.h"

namespace tolmek::link {

class WireConnection;

class WireClientLibrary final : public ClientLibrary {
 public:
  // Wait of every register, bit, flash and output call (flash transfers on a
  // serial line get the line time of their bytes on top).
  static constexpr std::uint32_t kLibraryTimeoutMs = 1000;
  // Wait for a TCP connect and for the handshake of an open.
  static constexpr std::uint32_t kConnectTimeoutMs = 1000;

  WireClientLibrary();
  ~WireClientLibrary() override;

  // The packed payloads (wire::kFeature…) later opens offer the controller;
  // all that this client speaks unless set. 0 speaks as a client without
  // them does, for comparison and for checking old controllers.
  void SetOfferedFeatures(std::uint32_t features);

  Status MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                              std::uint32_t stopBits) override;
  Status MC_OpenCom(std::uint32_t port, ControllerHandle* handle) override;
  Status MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle) override;
  Status MC_OpenEth(const char* address, ControllerHandle* handle) override;
  Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) override;
  Status MC_Close(ControllerHandle handle) override;

  Status MC_Execute(ControllerHandle handle, const char* command, std::uint32_t timeoutMs, char* reply,
                    std::uint32_t replySize) override;
  Status MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t timeoutMs) override;
  Status MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                         std::uint16_t* words) override;
  Status MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                         const std::uint16_t* words) override;
  Status MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                    std::uint8_t* packed) override;
  Status MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                    const std::uint8_t* packed) override;
  Status MC_SetBitsWithin(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                          const std::uint8_t* packed, std::uint32_t timeoutMs) override;
  Status MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats, float* floats,
                            std::uint32_t* count) override;
  Status MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                             const float* floats) override;
  Status MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) override;
  Status MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) override;

  // Keeps up to wire::kPipelineDepth reads in flight on a link whose
  // controller agreed to it in the hello; one at a time otherwise.
  Status FlashReadBatch(ControllerHandle handle, FlashReadEntry* entries, std::size_t count) override;

 private:
  Status OpenSerialPort(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle);
  ControllerHandle Register(std::shared_ptr<WireConnection> connection);
  std::shared_ptr<WireConnection> Find(ControllerHandle handle);

  std::mutex mutex_;
  std::map<std::uintptr_t, std::shared_ptr<WireConnection>> links_;
  std::uintptr_t nextHandle_ = 0x100;
  transport::LineSettings line_;
  std::uint32_t offered_;
};

}  // namespace tolmek::link
