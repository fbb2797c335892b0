#pragma once
// GBK <-> UTF-8. The controller, its flash and the exchange files hold GBK
// bytes; the screen and the command line show UTF-8. Conversion happens here
// and nowhere else.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolmek::text {

// Bytes that do not convert become '?' (UTF-8 to GBK) or U+FFFD (GBK to
// UTF-8); the conversion never fails and never stops early.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// Length in GBK bytes of a UTF-8 text, as the fixed-width fields count it.
std::size_t GbkLength(std::string_view utf8);

// Cuts GBK bytes at the first 0 byte or after maxBytes bytes.
std::string_view CutGbk(std::string_view gbk, std::size_t maxBytes);

// Cuts GBK bytes at the first 0 byte, then to at most maxBytes bytes
// without splitting a double-byte character (a lead byte that is the last
// byte counts as one character).
std::string_view CutGbkCharacters(std::string_view gbk, std::size_t maxBytes);

// ASCII upper case of GBK text; the trail bytes of double-byte characters
// are left alone (they can fall into the Latin letter range).
std::string GbkUpperLatin(std::string_view gbk);

}  // namespace tolmek::text
