#include "text/json.h"

#include <cstdint>

namespace tolmek::text {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  bool Document(Json& out, std::string& error) {
    SkipBlanks();
    if (!Value(out, 0)) {
      error = error_ + " at byte " + std::to_string(pos_);
      return false;
    }
    SkipBlanks();
    if (pos_ != in_.size()) {
      error = "unexpected text after the document at byte " + std::to_string(pos_);
      return false;
    }
    return true;
  }

 private:
  bool Fail(const char* message) {
    if (error_.empty()) error_ = message;
    return false;
  }
  bool AtEnd() const { return pos_ >= in_.size(); }
  char Peek() const { return in_[pos_]; }
  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
  }
  bool Literal(std::string_view word) {
    if (in_.substr(pos_, word.size()) != word) return Fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (depth > kJsonMaxDepth) return Fail("nesting too deep");
    if (AtEnd()) return Fail("unexpected end");
    char c = Peek();
    switch (c) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': out.kind = Json::Kind::String; return String(out.text);
      case 't': out.kind = Json::Kind::Bool; out.boolean = true; return Literal("true");
      case 'f': out.kind = Json::Kind::Bool; out.boolean = false; return Literal("false");
      case 'n': out.kind = Json::Kind::Null; return Literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return Fail("unexpected character");
    }
  }

  bool Object(Json& out, int depth) {
    out.kind = Json::Kind::Object;
    ++pos_;
    SkipBlanks();
    if (!AtEnd() && Peek() == '}') { ++pos_; return true; }
    for (;;) {
      SkipBlanks();
      if (AtEnd() || Peek() != '"') return Fail("expected a member name");
      std::string key;
      if (!String(key)) return false;
      SkipBlanks();
      if (AtEnd() || Peek() != ':') return Fail("expected ':'");
      ++pos_;
      SkipBlanks();
      Json value;
      if (!Value(value, depth + 1)) return false;
      out.members.push_back(Json::Member{std::move(key), std::move(value)});
      SkipBlanks();
      if (AtEnd()) return Fail("unexpected end in object");
      if (Peek() == ',') { ++pos_; continue; }
      if (Peek() == '}') { ++pos_; return true; }
      return Fail("expected ',' or '}'");
    }
  }

  bool Array(Json& out, int depth) {
    out.kind = Json::Kind::Array;
    ++pos_;
    SkipBlanks();
    if (!AtEnd() && Peek() == ']') { ++pos_; return true; }
    for (;;) {
      SkipBlanks();
      Json value;
      if (!Value(value, depth + 1)) return false;
      out.items.push_back(std::move(value));
      SkipBlanks();
      if (AtEnd()) return Fail("unexpected end in array");
      if (Peek() == ',') { ++pos_; continue; }
      if (Peek() == ']') { ++pos_; return true; }
      return Fail("expected ',' or ']'");
    }
  }

  bool Digits() {
    std::size_t start = pos_;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++pos_;
    return pos_ > start;
  }

  bool Number(Json& out) {
    std::size_t start = pos_;
    if (Peek() == '-') ++pos_;
    if (AtEnd()) return Fail("bad number");
    if (Peek() == '0') {
      ++pos_;
    } else if (!Digits()) {
      return Fail("bad number");
    }
    if (!AtEnd() && Peek() == '.') {
      ++pos_;
      if (!Digits()) return Fail("bad number");
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      ++pos_;
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
      if (!Digits()) return Fail("bad number");
    }
    out.kind = Json::Kind::Number;
    out.text.assign(in_.substr(start, pos_ - start));
    return true;
  }

  bool Hex4(std::uint32_t& value) {
    if (in_.size() - pos_ < 4) return Fail("bad \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = in_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return Fail("bad \\u escape");
    }
    return true;
  }

  static void PutUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // Length of the valid UTF-8 sequence at pos_, 0 when there is none.
  std::size_t Utf8Length() const {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(in_[pos_ + i]); };
    std::size_t left = in_.size() - pos_;
    unsigned char c = b(0);
    auto cont = [&](std::size_t i) { return i < left && (b(i) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return 0;
      if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
      if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return 0;
      if (c == 0xF0 && b(1) < 0x90) return 0;
      if (c == 0xF4 && b(1) >= 0x90) return 0;
      return 4;
    }
    return 0;
  }

  bool String(std::string& out) {
    ++pos_;  // opening quote
    out.clear();
    for (;;) {
      if (AtEnd()) return Fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(Peek());
      if (c == '"') { ++pos_; return true; }
      if (c < 0x20) return Fail("control character in string");
      if (c == '\\') {
        ++pos_;
        if (AtEnd()) return Fail("unterminated string");
        char e = in_[pos_++];
        switch (e) {
          case '"': out.push_back('"'); break;
          case '\\': out.push_back('\\'); break;
          case '/': out.push_back('/'); break;
          case 'b': out.push_back('\b'); break;
          case 'f': out.push_back('\f'); break;
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'u': {
            std::uint32_t cp;
            if (!Hex4(cp)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              std::uint32_t low;
              if (in_.substr(pos_, 2) != "\\u") return Fail("lone surrogate");
              pos_ += 2;
              if (!Hex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) return Fail("lone surrogate");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              return Fail("lone surrogate");
            }
            PutUtf8(out, cp);
            break;
          }
          default: return Fail("bad escape");
        }
        continue;
      }
      std::size_t n = Utf8Length();
      if (n == 0) return Fail("invalid UTF-8 in string");
      out.append(in_.substr(pos_, n));
      pos_ += n;
    }
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

const Json* Json::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}

bool ParseJson(std::string_view input, Json& out, std::string& error) {
  out = Json{};
  return Parser(input).Document(out, error);
}

void AppendJsonString(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c < 0x20) {
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
      ++i;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else {
      // Copy a valid sequence; replace anything else.
      std::size_t n = 0;
      if (c >= 0xC2 && c <= 0xDF) n = 2;
      else if (c >= 0xE0 && c <= 0xEF) n = 3;
      else if (c >= 0xF0 && c <= 0xF4) n = 4;
      bool ok = n > 0 && i + n <= s.size();
      for (std::size_t k = 1; ok && k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) ok = false;
      if (ok && n == 3 && c == 0xE0 && static_cast<unsigned char>(s[i + 1]) < 0xA0) ok = false;
      if (ok && n == 3 && c == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) ok = false;
      if (ok && n == 4 && c == 0xF0 && static_cast<unsigned char>(s[i + 1]) < 0x90) ok = false;
      if (ok && n == 4 && c == 0xF4 && static_cast<unsigned char>(s[i + 1]) >= 0x90) ok = false;
      if (ok) {
        out.append(s.substr(i, n));
        i += n;
      } else {
        out.append("\xEF\xBF\xBD");
        ++i;
      }
    }
  }
  out.push_back('"');
}

}  // namespace tolmek::text
