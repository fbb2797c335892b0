#pragma once
// Floats as the program's files hold them: IEEE-754 single precision, four
// bytes, little-endian.
#include <bit>
#include <cstdint>
#include <string>

namespace tolmek::text {

inline float LoadFloatLE(const unsigned char* p) {
  const std::uint32_t bits = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                             std::uint32_t(p[3]) << 24;
  return std::bit_cast<float>(bits);
}

inline void StoreFloatLE(char* p, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
}

inline void AppendFloatLE(std::string& out, float value) {
  char bytes[4];
  StoreFloatLE(bytes, value);
  out.append(bytes, 4);
}

}  // namespace tolmek::text
