#pragma once
// A small client library for the parameter tests: flash blocks in memory,
// a scripted controller text, and a record of every text sent without reply.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/client_library.h"

namespace tolmek::params::testing {

class FakeFlashLibrary : public link::ClientLibrary {
 public:
  std::map<std::uint32_t, std::vector<float>> blocks;

  // Read faults: a status to answer, and optionally a count to report
  // instead of the real one (with the floats still delivered).
  link::Status readStatus = link::kOk;
  std::optional<std::uint32_t> reportedCount;
  link::Status writeStatus = link::kOk;
  link::Status executeStatus = link::kOk;
  link::Status noAckStatus = link::kOk;
  std::string controllerText = "TOLMEK VC-6";

  // What arrived.
  std::vector<std::string> executed;       // with reply: command text
  std::vector<std::uint32_t> replySizes;   // the caller's reply buffer size per execute
  std::vector<std::uint32_t> timeouts;     // per execute
  std::vector<std::string> sentNoAck;      // without reply
  int flashReads = 0;
  int flashWrites = 0;
  std::uint32_t lastReadMax = 0;

  link::Status MC_SetComDefaultBaud(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
  link::Status MC_OpenCom(std::uint32_t, link::ControllerHandle*) override;
  link::Status MC_ProbeCom(std::uint32_t, std::uint32_t, link::ControllerHandle*) override;
  link::Status MC_OpenEth(const char*, link::ControllerHandle*) override;
  link::Status MC_SearchEth(char*, std::uint32_t, std::uint32_t) override;
  link::Status MC_Close(link::ControllerHandle) override;
  link::Status MC_Execute(link::ControllerHandle, const char* command, std::uint32_t timeoutMs, char* reply,
                          std::uint32_t replySize) override;
  link::Status MC_ExecuteNoAck(link::ControllerHandle, const char* command, std::uint32_t timeoutMs) override;
  link::Status MC_GetRegisters(link::ControllerHandle, std::uint32_t, std::uint32_t, std::uint16_t*) override;
  link::Status MC_SetRegisters(link::ControllerHandle, std::uint32_t, std::uint32_t, const std::uint16_t*) override;
  link::Status MC_GetBits(link::ControllerHandle, std::uint32_t, std::uint32_t, std::uint8_t*) override;
  link::Status MC_SetBits(link::ControllerHandle, std::uint32_t, std::uint32_t, const std::uint8_t*) override;
  link::Status MC_FlashReadFloats(link::ControllerHandle, std::uint32_t block, std::uint32_t maxFloats, float* floats,
                                  std::uint32_t* count) override;
  link::Status MC_FlashWriteFloats(link::ControllerHandle, std::uint32_t block, std::uint32_t count,
                                   const float* floats) override;
  link::Status MC_GetOutput(link::ControllerHandle, std::uint32_t, std::uint32_t*) override;
  link::Status MC_SetOutput(link::ControllerHandle, std::uint32_t, std::uint32_t) override;
};

}  // namespace tolmek::params::testing
