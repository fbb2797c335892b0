#pragma once
// CommandChannel: the calls by which the screens act on the controller
// (commands, register, bit and output writes). The pages and prompts get one
// of these from the controller session; what they show comes from what the
// session's poll read, so no widget reads the controller itself.
#include <cstdint>

#include "link/status.h"

namespace tolmek::link {

class CommandChannel {
 public:
  virtual ~CommandChannel() = default;

  // Writes the code into the command register.
  virtual Status PostCommand(int code) = 0;
  virtual Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) = 0;
  // Floats as register pairs from the first register on.
  virtual Status WriteFloatRegisters(int first, std::uint16_t count, const float* values) = 0;
  // Packed bits: the first address is bit 0 of byte 0.
  virtual Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) = 0;
  virtual Status SetOutput(std::uint32_t output, std::uint32_t value) = 0;

  Status WriteRegister(std::uint32_t reg, std::uint16_t word) { return SetRegisters(reg, 1, &word); }
  Status SetBit(std::uint32_t address, bool on) {
    const std::uint8_t bit = on ? 1 : 0;
    return SetBits(address, 1, &bit);
  }
};

}  // namespace tolmek::link
