#pragma once
// ControllerLink: the program's access layer over the client library. It
// holds the one open link and offers the nine typed calls; the direct library
// calls are forwarded with the handle so that pages never hold one.
#include <cstdint>
#include <string>

#include "link/client_library.h"
#include "link/command_channel.h"
#include "link/status.h"

namespace tolmek::link {

class ControllerLink final : public CommandChannel {
 public:
  explicit ControllerLink(ClientLibrary& library) : library_(&library) {}

  ControllerLink(const ControllerLink&) = delete;
  ControllerLink& operator=(const ControllerLink&) = delete;

  // The library, for the calls that need no link (port setup, search).
  ClientLibrary& library() const { return *library_; }
  bool linked() const { return handle_ != nullptr; }
  // The open handle, for raw library calls in tests and benchmarks.
  ControllerHandle handle() const { return handle_; }

  // Opening and closing. Each open first closes a link that is open; on
  // failure the link stays closed.
  Status OpenEthernet(const char* address);
  Status OpenSerial(std::uint32_t port);
  // Opens the port only when a controller answers within waitMs.
  Status ProbeSerial(std::uint32_t port, std::uint32_t waitMs);
  // Takes over a handle opened elsewhere (nullptr closes the link).
  void Adopt(ControllerHandle handle);
  // Closes the open link; nothing happens without one.
  void Close();

  // The nine calls.
  Status ReadAxisPosition(int axis, float& position);
  Status ReadInputBits(int first, int last, std::uint8_t* packed);
  Status ReadOutputBits(int first, int last, std::uint8_t* packed);
  Status ReadScreenCode(int& code);
  Status PostCommand(int code) override;
  Status ReadFloatRegisters(int first, std::uint16_t count, float* values);
  Status WriteFloatRegisters(int first, std::uint16_t count, const float* values) override;
  Status QueryFloats(const char* expression, float* values, int maximum, int& count);
  Status QueryInt(const char* expression, int& value);

  // Direct library calls on the open link.
  Status Execute(const char* command, char* reply, std::uint32_t replySize, std::uint32_t timeoutMs);
  Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words);
  Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) override;
  Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed);
  Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override;
  // A bit write that waits at most timeoutMs for its answer.
  Status SetBitsWithin(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed, std::uint32_t timeoutMs);
  Status FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats, std::uint32_t* count);
  Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats);
  // Several flash reads with as many in flight as the link allows
  // (ClientLibrary::FlashReadBatch).
  Status FlashReadBatch(FlashReadEntry* entries, std::size_t count);
  Status GetOutput(std::uint32_t output, std::uint32_t* value);
  Status SetOutput(std::uint32_t output, std::uint32_t value) override;

  // Convenience for one 16-bit holding register.
  Status ReadRegister(std::uint32_t reg, std::uint16_t& word) { return GetRegisters(reg, 1, &word); }

 private:
  Status Query(const char* command, char* reply);
  Status QueryNumber(const char* command, float* asFloat, int* asInt);
  Status ReadBitRange(std::uint32_t base, int first, int last, std::uint8_t* packed);
  Status TakeOpened(Status status, ControllerHandle handle);

  ClientLibrary* library_;
  ControllerHandle handle_ = nullptr;
};

// Reply parsing as the access layer does it: "%f" and "%d" from the start of
// the text. Return false when nothing parses (the caller keeps its value).
bool ParseLeadingFloat(const char* text, float& value);
bool ParseLeadingInt(const char* text, int& value);

}  // namespace tolmek::link
