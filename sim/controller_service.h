#pragma once
// The calls a controller serves: the client library's per-link calls without
// the handle. The virtual controller implements it; the wire server and the
// in-process client library both call it, so every call reaches the same
// code whichever way it came.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/status.h"

namespace tolmek::sim {

using link::Status;

class ControllerService {
 public:
  virtual ~ControllerService() = default;
  // reply == nullptr: execute without reply.
  virtual Status Execute(std::string_view command, std::string* reply) = 0;
  virtual Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) = 0;
  virtual Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) = 0;
  virtual Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) = 0;
  virtual Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) = 0;
  // Delivers min(maxFloats, stored) floats into floats and their number into count.
  virtual Status FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats,
                                 std::uint32_t* count) = 0;
  virtual Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) = 0;
  virtual Status GetOutput(std::uint32_t output, std::uint32_t* value) = 0;
  virtual Status SetOutput(std::uint32_t output, std::uint32_t value) = 0;
};

// What the console asks of the endpoints that carry links.
class LinkControl {
 public:
  virtual ~LinkControl() = default;
  virtual void DropAllLinks() = 0;             // close every open link
  virtual void SetReplyStall(std::uint32_t ms) = 0;  // hold every reply that long (0: off)
};

}  // namespace tolmek::sim
