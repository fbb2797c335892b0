#pragma once
// The controller's passive memory: holding registers, bit addresses, axis
// positions and the float view over register pairs. Not locked: the
// controller that owns it serialises every access.
#include <array>
#include <cstdint>
#include <vector>

#include "link/status.h"

namespace tolmek::sim {

using link::Status;

inline constexpr std::uint32_t kRegisterCount = 65536;
inline constexpr std::uint32_t kBitCount = 65536;
inline constexpr std::uint32_t kAxisSlots = 6;
inline constexpr std::uint32_t kIoPoints = 128;  // inputs and outputs 0 to 127

class Memory {
 public:
  Memory();

  // Range calls: start + count beyond the address space answers ERR_RANGE
  // and touches nothing.
  Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) const;
  Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words);
  Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) const;
  Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed);
  Status GetOutput(std::uint32_t output, std::uint32_t* value) const;
  Status SetOutput(std::uint32_t output, std::uint32_t value);

  // Single cells; callers keep the address inside the space.
  std::uint16_t Reg(std::uint32_t reg) const { return registers_[reg & 0xFFFFu]; }
  void SetReg(std::uint32_t reg, std::uint16_t word) { registers_[reg & 0xFFFFu] = word; }
  bool Bit(std::uint32_t bit) const { return bits_[bit & 0xFFFFu] != 0; }
  void SetBit(std::uint32_t bit, bool on) { bits_[bit & 0xFFFFu] = on ? 1 : 0; }

  // Float n spans registers n (low half) and n + 1; n must be below 65535.
  float Float(std::uint32_t reg) const;
  void SetFloat(std::uint32_t reg, float value);

  // Two registers as one unsigned 32-bit number, low word first.
  std::uint32_t Reg32(std::uint32_t reg) const;
  void SetReg32(std::uint32_t reg, std::uint32_t value);

  float Position(std::uint32_t axis) const { return positions_[axis % kAxisSlots]; }
  void SetPosition(std::uint32_t axis, float value) { positions_[axis % kAxisSlots] = value; }

  void Clear();

 private:
  std::vector<std::uint16_t> registers_;
  std::vector<std::uint8_t> bits_;
  std::array<float, kAxisSlots> positions_{};
};

// True when [start, start + count) lies inside a space of `size` cells.
inline bool InRange(std::uint32_t start, std::uint32_t count, std::uint32_t size) {
  return start < size && count <= size - start;
}

}  // namespace tolmek::sim
