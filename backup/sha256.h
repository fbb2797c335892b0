#pragma once
// SHA-256 of a byte string, as 64 lower-case hex digits (through the
// distribution's libcrypto).
#include <cstdint>
#include <span>
#include <string>

namespace tolmek::backup {

std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tolmek::backup
