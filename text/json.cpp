#include "text/json.h"

#include <unordered_set>

namespace tolmek::text {
namespace {

// Builds our tree from the parser's events, keeping number tokens and
// refusing what the grammar allows but we do not.
class TreeBuilder {
 public:
  using Base = nlohmann::json;

  explicit TreeBuilder(Json& root) : root_(root) {}

  bool null() { return Put(Json{}); }
  bool boolean(bool value) {
    Json j;
    j.kind = Json::Kind::Bool;
    j.boolean = value;
    return Put(std::move(j));
  }
  bool number_integer(Base::number_integer_t value) { return Number(std::to_string(value)); }
  bool number_unsigned(Base::number_unsigned_t value) { return Number(std::to_string(value)); }
  bool number_float(Base::number_float_t, const Base::string_t& token) { return Number(token); }
  bool string(Base::string_t& value) {
    Json j;
    j.kind = Json::Kind::String;
    j.text = std::move(value);
    return Put(std::move(j));
  }
  bool binary(Base::binary_t&) { return Fail("binary values are not JSON"); }

  bool start_object(std::size_t) { return Open(Json::Kind::Object); }
  bool key(Base::string_t& name) {
    Level& object = stack_.back();
    if (!object.names.insert(name).second) return Fail("member \"" + name + "\" given twice");
    object.node->members.push_back(Json::Member{std::move(name), Json{}});
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::Kind::Array); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
    std::string message = e.what();
    if (const auto close = message.find("] "); message.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
      message.erase(0, close + 2);
    return Fail(message);
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Where the next value goes: the root, the array's next item or the value
  // of the member whose name came last.
  Json* Slot() {
    if (stack_.empty()) return &root_;
    Json& parent = *stack_.back().node;
    if (parent.kind == Json::Kind::Array) {
      parent.items.emplace_back();
      return &parent.items.back();
    }
    return &parent.members.back().value;
  }
  bool Put(Json value) {
    *Slot() = std::move(value);
    return true;
  }
  bool Number(std::string token) {
    Json j;
    j.kind = Json::Kind::Number;
    j.text = std::move(token);
    return Put(std::move(j));
  }
  bool Open(Json::Kind kind) {
    if (static_cast<int>(stack_.size()) >= kJsonMaxDepth) return Fail("nesting too deep");
    Json* slot = Slot();
    slot->kind = kind;
    stack_.push_back(Level{slot, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  struct Level {
    Json* node;
    std::unordered_set<std::string> names;  // of an object's members so far
  };

  Json& root_;
  std::vector<Level> stack_;  // the open arrays and objects, innermost last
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
  error.clear();
  // The parser would skip a byte order mark; JSON text has none.
  if (input.substr(0, 3) == "\xEF\xBB\xBF") {
    error = "byte order mark before the document";
    return false;
  }
  // The parser takes a NUL byte for the end of the text; JSON has none
  // outside strings, and none raw inside them.
  if (const auto nul = input.find('\0'); nul != std::string_view::npos) {
    error = "NUL byte at byte " + std::to_string(nul);
    return false;
  }
  TreeBuilder builder(out);
  const bool ok = nlohmann::json::sax_parse(input.begin(), input.end(), &builder, nlohmann::json::input_format_t::json,
                                            /*strict=*/true, /*ignore_comments=*/false);
  if (ok) return true;
  error = builder.error().empty() ? "not a JSON document" : builder.error();
  out = Json{};
  return false;
}

std::string WriteJson(const JsonDocument& doc) {
  return doc.dump(2, ' ', false, JsonDocument::error_handler_t::replace) + "\n";
}

}  // namespace tolmek::text
