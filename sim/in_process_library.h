#pragma once
// The client library served in-process by one virtual controller, for tests
// of everything above the library: the opens give handles to the same
// controller, and the opens themselves can be made to fail so that the
// connection manager's paths can be tested.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "link/client_library.h"
#include "sim/controller_service.h"

namespace tolmek::sim {

class InProcessLibrary final : public link::ClientLibrary {
 public:
  explicit InProcessLibrary(ControllerService& controller) : controller_(controller) {}

  // Open behaviour. Every open answers this status when it is non-zero.
  void SetOpenFailure(link::Status status);
  // Serial ports that exist (unset: all); a missing port answers ERR_REFUSED.
  void SetPresentPorts(std::optional<std::set<std::uint32_t>> ports);
  // Serial ports on which a controller answers (unset: all present ports).
  // MC_OpenCom on a present port without one opens a link whose calls time
  // out; MC_ProbeCom there answers ERR_TIMEOUT.
  void SetAnsweringPorts(std::optional<std::set<std::uint32_t>> ports);
  // IPv4 addresses (without port) that answer MC_OpenEth (unset: all);
  // others answer ERR_REFUSED.
  void SetAnsweringAddresses(std::optional<std::set<std::string>> addresses);
  // The text MC_SearchEth delivers.
  void SetSearchResult(std::string text);

  std::uint32_t lastBaud() const;
  std::size_t openHandles() const;

  link::Status MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                                    std::uint32_t stopBits) override;
  link::Status MC_OpenCom(std::uint32_t port, link::ControllerHandle* handle) override;
  link::Status MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, link::ControllerHandle* handle) override;
  link::Status MC_OpenEth(const char* address, link::ControllerHandle* handle) override;
  link::Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) override;
  link::Status MC_Close(link::ControllerHandle handle) override;

  link::Status MC_Execute(link::ControllerHandle handle, const char* command, std::uint32_t timeoutMs, char* reply,
                          std::uint32_t replySize) override;
  link::Status MC_ExecuteNoAck(link::ControllerHandle handle, const char* command, std::uint32_t timeoutMs) override;
  link::Status MC_GetRegisters(link::ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                               std::uint16_t* words) override;
  link::Status MC_SetRegisters(link::ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                               const std::uint16_t* words) override;
  link::Status MC_GetBits(link::ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                          std::uint8_t* packed) override;
  link::Status MC_SetBits(link::ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                          const std::uint8_t* packed) override;
  link::Status MC_FlashReadFloats(link::ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats,
                                  float* floats, std::uint32_t* count) override;
  link::Status MC_FlashWriteFloats(link::ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                                   const float* floats) override;
  link::Status MC_GetOutput(link::ControllerHandle handle, std::uint32_t output, std::uint32_t* value) override;
  link::Status MC_SetOutput(link::ControllerHandle handle, std::uint32_t output, std::uint32_t value) override;

 private:
  // What a handle leads to: ERR_BAD_HANDLE for none, ERR_TIMEOUT for a link
  // without a controller, 0 for a live one.
  link::Status Check(link::ControllerHandle handle) const;
  link::Status Open(bool answering, link::ControllerHandle* handle);

  ControllerService& controller_;
  mutable std::mutex mutex_;
  link::Status openFailure_ = link::kOk;
  std::optional<std::set<std::uint32_t>> presentPorts_;
  std::optional<std::set<std::uint32_t>> answeringPorts_;
  std::optional<std::set<std::string>> answeringAddresses_;
  std::string searchResult_ = "127.0.0.1";
  std::uint32_t baud_ = 0;
  std::uintptr_t nextId_ = 1;
  std::map<std::uintptr_t, bool> handles_;  // id -> a controller answers
};

}  // namespace tolmek::sim
