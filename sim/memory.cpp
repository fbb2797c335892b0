/*
 * Stores the controller's registers, bits and axis positions in flat arrays and copies ranges of
 * them in and out for callers. A range call checks the range first, then the pointer, and copies
 * only after both pass, so a refused call changes nothing. Floats and 32-bit numbers have no
 * storage of their own: they are put together from two neighbouring registers, so a write through
 * one view shows in the others.
 */
#include "sim/memory.h"

#include <bit>
#include <cstring>

#include "link/contract.h"
#include "link/register_words.h"

namespace tolmek::sim {

Memory::Memory() : registers_(kRegisterCount, 0), bits_(kBitCount, 0) {}

void Memory::Clear() {
  std::fill(registers_.begin(), registers_.end(), 0);
  std::fill(bits_.begin(), bits_.end(), 0);
  positions_.fill(0.0f);
}

Status Memory::GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) const {
  // The start itself must lie inside the space, so 65536 is refused even with count 0. With a
  // valid start, count 0 succeeds and needs no buffer.
  if (!InRange(start, count, kRegisterCount)) return link::ERR_RANGE;
  if (count > 0 && words == nullptr) return link::ERR_BAD_ARGUMENT;
  for (std::uint32_t i = 0; i < count; ++i) words[i] = registers_[start + i];
  return link::kOk;
}

Status Memory::SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) {
  if (!InRange(start, count, kRegisterCount)) return link::ERR_RANGE;
  if (count > 0 && words == nullptr) return link::ERR_BAD_ARGUMENT;
  for (std::uint32_t i = 0; i < count; ++i) registers_[start + i] = words[i];
  return link::kOk;
}

Status Memory::GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) const {
  if (!InRange(start, count, kBitCount)) return link::ERR_RANGE;
  if (count > 0 && packed == nullptr) return link::ERR_BAD_ARGUMENT;
  // Rounds up to whole bytes, so 10 bits clear 2 bytes. The loop only sets bits, so the zeros and
  // the unused top bits of the last byte come from here.
  std::memset(packed, 0, (count + 7) / 8);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The lowest bit of a byte comes first: bit 9 of the request lands in byte 1 as value 2.
    if (bits_[start + i] != 0) packed[i / 8] = static_cast<std::uint8_t>(packed[i / 8] | (1u << (i % 8)));
  }
  return link::kOk;
}

Status Memory::SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) {
  if (!InRange(start, count, kBitCount)) return link::ERR_RANGE;
  if (count > 0 && packed == nullptr) return link::ERR_BAD_ARGUMENT;
  for (std::uint32_t i = 0; i < count; ++i) bits_[start + i] = (packed[i / 8] >> (i % 8)) & 1u;
  return link::kOk;
}

Status Memory::GetOutput(std::uint32_t output, std::uint32_t* value) const {
  if (output >= kIoPoints) return link::ERR_RANGE;
  if (value == nullptr) return link::ERR_BAD_ARGUMENT;
  *value = bits_[contract::kBitOutputBase + output];
  return link::kOk;
}

Status Memory::SetOutput(std::uint32_t output, std::uint32_t value) {
  if (output >= kIoPoints) return link::ERR_RANGE;
  // Any nonzero value is stored as 1, which keeps the cells at 0 or 1 for GetOutput to hand out as
  // they are.
  bits_[contract::kBitOutputBase + output] = value != 0 ? 1 : 0;
  return link::kOk;
}

float Memory::Float(std::uint32_t reg) const {
  const std::uint32_t raw = Reg32(reg);
  return std::bit_cast<float>(raw);
}

void Memory::SetFloat(std::uint32_t reg, float value) { SetReg32(reg, std::bit_cast<std::uint32_t>(value)); }

std::uint32_t Memory::Reg32(std::uint32_t reg) const { return link::UnsignedFromWords(Reg(reg), Reg(reg + 1)); }

void Memory::SetReg32(std::uint32_t reg, std::uint32_t value) {
  // The low word goes to the lower register: 1.0f has the pattern 0x3F800000, so reg gets 0x0000
  // and reg + 1 gets 0x3F80.
  const auto words = link::WordsOfUnsigned(value);
  SetReg(reg, words[0]);
  SetReg(reg + 1, words[1]);
}

}  // namespace tolmek::sim
