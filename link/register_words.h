#pragma once
// The controller's word order for values wider than one 16-bit holding
// register: a 32-bit integer or a float spans two consecutive registers,
// low word in the lower-numbered one.
#include <array>
#include <bit>
#include <cstdint>

namespace tolmek::link {

constexpr std::uint32_t UnsignedFromWords(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

constexpr std::array<std::uint16_t, 2> WordsOfUnsigned(std::uint32_t value) {
  return {static_cast<std::uint16_t>(value & 0xFFFFu), static_cast<std::uint16_t>(value >> 16)};
}

constexpr float FloatFromWords(std::uint16_t low, std::uint16_t high) {
  return std::bit_cast<float>(UnsignedFromWords(low, high));
}

constexpr std::array<std::uint16_t, 2> WordsOfFloat(float value) {
  return WordsOfUnsigned(std::bit_cast<std::uint32_t>(value));
}

}  // namespace tolmek::link
