/*
 * Rewrites text so that a terminal shows it and does not obey it. Inert walks the text one UTF-8
 * sequence at a time, asks Sequence whether the bytes are well formed, and either copies them or
 * has Escape write each byte as hex. The two public functions differ only in whether tabs and line
 * feeds pass through.
 */
#include "tools/terminal_text.h"

#include <cstdint>

namespace tolmek::tools {
namespace {

void Escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 when
// the bytes there are no well-formed sequence.
std::size_t Sequence(std::string_view text, std::size_t i, std::uint32_t* code) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t least = 0;
  if (lead < 0x80) return *code = lead, 1;
  if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, least = 0x10000;
  else return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past the end of Unicode. C0 AF would decode to
  // 0x2F, below the 0x80 that two bytes must reach, so it is no valid spelling of a slash.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

std::string Inert(std::string_view text, bool keepLayout) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = Sequence(text, i, &code);
    // C0 controls, DEL and the C1 controls (which some terminals take as
    // escape sequences too).
    const bool layout = keepLayout && length == 1 && (code == '\t' || code == '\n');
    const bool control = !layout && (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0));
    if (length == 0 || control) {
      // After a malformed sequence only one byte is escaped and the next is examined afresh, so
      // good text behind it survives. A control in two bytes is escaped whole: C2 9B becomes
      // \xc2\x9b.
      const std::size_t n = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < n; ++k) Escape(out, static_cast<unsigned char>(text[i + k]));
      i += n;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace

std::string TerminalText(std::string_view text) { return Inert(text, false); }

std::string TerminalReply(std::string_view text) { return Inert(text, true); }

}  // namespace tolmek::tools
