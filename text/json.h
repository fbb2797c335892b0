#pragma once
// A small JSON reader and writer for the engineering tools. The reader is
// strict (RFC 8259 grammar, UTF-8 strings, bounded depth) and keeps number
// tokens as text so that callers can parse them exactly.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolmek::text {

struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // Number: the token as written; String: the decoded UTF-8
  std::vector<Json> items;
  struct Member;
  std::vector<Member> members;  // in document order

  // The first member of that name, or nullptr (also when not an object).
  const Json* Find(std::string_view key) const;
};

struct Json::Member {
  std::string key;
  Json value;
};

inline constexpr int kJsonMaxDepth = 64;

// Parses a whole document; on failure returns false with a message naming
// the byte offset.
bool ParseJson(std::string_view input, Json& out, std::string& error);

// Appends s as a JSON string literal (quotes, escapes; bytes that are not
// valid UTF-8 become U+FFFD).
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace tolmek::text
