/*
 * Digests the bytes in one libcrypto call and spells each digest byte as two digits, high half
 * first, so 0xA7 becomes "a7".
 */
#include "backup/sha256.h"

#include <openssl/evp.h>

namespace tolmek::backup {

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest gives an empty string, which no real digest does.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * size);
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

}  // namespace tolmek::backup
