#pragma once
// JSON for the engineering tools, on nlohmann-json. The reader is strict
// (RFC 8259 grammar, UTF-8 strings, no byte order mark, no comments, bounded
// depth, no member name twice in one object) and keeps number tokens as text
// so that callers can parse them exactly. Writing goes through `JsonDocument`,
// nlohmann-json with single floats, whose shortest form reads back to the
// same float.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tolmek::text {

struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // Number: the token as read; String: the decoded UTF-8
  std::vector<Json> items;
  struct Member;
  std::vector<Member> members;  // in document order

  // The member of that name, or nullptr (also when not an object).
  const Json* Find(std::string_view key) const;
};

struct Json::Member {
  std::string key;
  Json value;
};

inline constexpr int kJsonMaxDepth = 64;

// Parses a whole document; on failure returns false with a message (the
// parser's, naming the place, or ours for depth and repeated names).
// An integer token is kept as the integer's decimal text, so "-0" reads as
// "0"; write negative zero as a float ("-0.0").
bool ParseJson(std::string_view input, Json& out, std::string& error);

// A document to write: members keep their order, numbers are single floats
// (printed in their shortest form, integral values with ".0", negative zero
// as "-0.0").
using JsonDocument = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                          std::uint64_t, float>;

// The document as text, indented by two spaces; bytes of strings that are
// not valid UTF-8 become U+FFFD.
std::string WriteJson(const JsonDocument& doc);

}  // namespace tolmek::text
