#pragma once
// The compact payload encodings of the wire protocol (docs/protocol.md,
// "Packed payloads"): float blocks as runs of zeros, repeats, short decimals
// and raw floats, and texts with back-references to what came before in the
// same text. Each frame packs on its own, so a lost frame on a serial line
// costs nothing but itself. Both sides use this code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolmek::link::wire {

// ---- Packed floats ----
//
// A sequence of runs, each a varint header h: kind = h & 3, n = (h >> 2) + 1.
//   kind 0  zeros:   n floats whose bits are all 0
//   kind 1  raw:     n f32, 4 bytes each
//   kind 2  repeat:  one f32, n times
//   kind 3  decimal: a scale byte s (0 to 3), then n zig-zag varints m; each
//                    float is float(m) / float(10^s), |m| < 2^20
inline constexpr std::uint32_t kPackZeros = 0;
inline constexpr std::uint32_t kPackRaw = 1;
inline constexpr std::uint32_t kPackRepeat = 2;
inline constexpr std::uint32_t kPackDecimal = 3;
inline constexpr std::uint32_t kPackMaxScale = 3;
inline constexpr std::int32_t kPackDecimalLimit = 1 << 20;

// Appends the packed form of floats to out. Never more than a single raw
// run would take: 4 * count + VarintSize(((count - 1) << 2) | 1) bytes.
void PackFloats(const float* floats, std::size_t count, std::vector<std::uint8_t>* out);
// Bytes the packed form of floats takes.
std::size_t PackedFloatsSize(const float* floats, std::size_t count);
// Decodes a whole packed payload into at most limit floats. False when the
// bytes are no valid packed floats or hold more than limit floats; *count
// then is 0.
bool UnpackFloats(const std::uint8_t* data, std::size_t size, float* floats, std::uint32_t limit,
                  std::uint32_t* count);

// ---- Packed text ----
//
// A sequence of tokens. Token byte t: L = t >> 6 literal bytes (3: 3 + a
// varint), M = (t >> 1) & 31 (0: no match; 1 to 30: a match of M + 2 bytes;
// 31: 33 + a varint), R = t & 1 (with a match: 1 reuses the offset of the
// match before, 0 gives a varint offset, 1 = the byte just written). Then
// the literal count varint (L = 3), the literal bytes, the match length
// varint (M = 31) and the offset varint (M != 0, R = 0). Offsets count back
// over the text written so far and then over kTextPreset before it. A token
// with neither literals nor a match, or R = 1 without a match, is invalid.
// Appends the packed text to out; never more than the text as one literal
// run (1 + VarintSize(size - 3) + size bytes). The empty text packs to nothing.
void PackText(const char* text, std::size_t size, std::vector<std::uint8_t>* out);

// The preset both sides put before every packed text: matches may reach back
// into it, so the names the operator program asks for most cost a few bytes
// even the first time in a text. Part of the protocol: docs/protocol.md gives
// it byte for byte.
extern const std::string_view kTextPreset;
// Decodes a whole packed text of at most limit bytes into *text. False when
// the bytes are no valid packed text or unpack to more than limit bytes.
bool UnpackText(const std::uint8_t* data, std::size_t size, std::size_t limit, std::string* text);

}  // namespace tolmek::link::wire
