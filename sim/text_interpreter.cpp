/*
 * Reads one command text and either answers a query or writes one register or float into memory.
 * Run puts a Reader over the text that only moves forward, ReadCall takes a name and its arguments
 * from it, and for a query the Evaluator turns each such call into text drawn from memory or the
 * program variables. An assignment is read to its end and checked before memory is touched, so a
 * refused text changes nothing. Indexes are checked as 64-bit integers and narrowed to 32 bits
 * only after that, so a huge number cannot wrap round into the valid range.
 */
#include "sim/text_interpreter.h"

#include <charconv>
#include <cstring>
#include <system_error>
#include <vector>

#include "link/contract.h"

namespace tolmek::sim {
namespace {

constexpr std::size_t kMaxArguments = 2;
constexpr std::size_t kMaxDigits = 18;  // keeps every integer inside int64

// A small reader over the command text. Every method stops at the end of the
// text; nothing reads past it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Blanks are consumed first, so text with nothing but blanks left counts as ended. This moves
  // the position, which is why the method is not const.
  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }
  // Consumes c only on a match. Otherwise just the blanks before it are gone, so the caller can go
  // on to try something else at the same place.
  bool Take(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Digits count from the second character on, so "g_apara10" is one name while "1abc" gives an
  // empty view. The view points into the command text and is valid only as long as that text.
  std::string_view Identifier() {
    SkipBlanks();
    const std::size_t begin = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
      const bool digit = c >= '0' && c <= '9';
      if (!letter && !(digit && pos_ > begin)) break;
      ++pos_;
    }
    return text_.substr(begin, pos_ - begin);
  }
  // Decimal integer with an optional leading minus sign when allowed.
  std::optional<std::int64_t> Integer(bool allowSign) {
    SkipBlanks();
    bool negative = false;
    if (allowSign && pos_ < text_.size() && text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    const std::size_t begin = pos_;
    std::int64_t value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Tested before the digit is added: 18 digits pass and a 19th refuses the number, leading
      // zeros included. The value thus stays below 10^18, and neither the multiplication nor the
      // later negation can overflow.
      if (pos_ - begin >= kMaxDigits) return std::nullopt;
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    // No digit was read, as for a lone "-" or an empty argument list.
    if (pos_ == begin) return std::nullopt;
    return negative ? -value : value;
  }
  // Decimal float: optional minus, digits with an optional fraction and
  // exponent. No infinities or NaN.
  std::optional<float> Decimal() {
    SkipBlanks();
    const std::size_t begin = pos_;
    std::size_t probe = pos_;
    if (probe < text_.size() && text_[probe] == '-') ++probe;
    // std::from_chars also accepts "inf" and "nan", so the character after the minus must be a
    // digit or a point before it is called.
    if (probe >= text_.size() || !((text_[probe] >= '0' && text_[probe] <= '9') || text_[probe] == '.')) {
      return std::nullopt;
    }
    float value = 0.0f;
    const char* first = text_.data() + begin;
    const char* last = text_.data() + text_.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // A number outside the range of float, such as 1e50, comes back with an error code and is
    // refused; so is a lone point.
    if (result.ec != std::errc() || result.ptr == first) return std::nullopt;
    // Reading goes on right behind the number. For "1.5x" the x is left over, and the caller's
    // AtEnd check then refuses the text.
    pos_ = static_cast<std::size_t>(result.ptr - text_.data());
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// name(arg, arg): the name and up to two non-negative integer arguments.
struct Call {
  std::string_view name;
  std::size_t argc = 0;
  std::int64_t args[kMaxArguments] = {0, 0};
};

// A name without a parenthesis is a complete call with argc 0, which is the form the plain
// variables need. Once "(" is taken there must be one or two integers and a ")", so "name()" is
// refused.
std::optional<Call> ReadCall(Reader& reader) {
  Call call;
  call.name = reader.Identifier();
  if (call.name.empty()) return std::nullopt;
  if (!reader.Take('(')) return call;
  do {
    if (call.argc == kMaxArguments) return std::nullopt;
    const auto value = reader.Integer(false);
    if (!value) return std::nullopt;
    call.args[call.argc++] = *value;
  } while (reader.Take(','));
  if (!reader.Take(')')) return std::nullopt;
  return call;
}

bool IsRegisterIndex(std::int64_t n) { return n >= 0 && n < static_cast<std::int64_t>(kRegisterCount); }
// A float starting at n also takes register n + 1, so the last register cannot start one.
bool IsFloatIndex(std::int64_t n) { return n >= 0 && n + 1 < static_cast<std::int64_t>(kRegisterCount); }

// g_apara1 .. g_apara10: the column number, or 0 when the name is none.
std::uint32_t ParaColumn(std::string_view name) {
  // The number must be written exactly: "g_apara0", "g_apara01" and "g_apara11" all give 0.
  constexpr std::string_view prefix = "g_apara";
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  const std::string_view digits = name.substr(prefix.size());
  if (digits == "10") return 10;
  if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') return static_cast<std::uint32_t>(digits[0] - '0');
  return 0;
}

}  // namespace

std::string FormatFloat(float value) {
  // The shortest form of a float is far shorter than 64 characters, so to_chars cannot run out of
  // room and its error code needs no check.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

// Adds the values of calls to a reply string that Run shares between all expressions of a query.
// Each check comes before the text is added, so a refused call adds nothing.
class Evaluator {
 public:
  Evaluator(const Memory& memory, const ProgramVariables& program, std::size_t maxReply)
      : memory_(memory), program_(program), maxReply_(maxReply) {}

  // Appends the value of one expression; false when it is none.
  bool Append(const Call& call, std::string& out) const {
    const std::string_view name = call.name;
    // Arguments that were not given are 0, so this can be read before argc is checked.
    const std::int64_t a = call.args[0];
    if (name == "MPOS") {
      if (call.argc != 1 || a < 0 || a >= static_cast<std::int64_t>(kAxisSlots)) return false;
      out += FormatFloat(memory_.Position(static_cast<std::uint32_t>(a)));
      return true;
    }
    if (name == "modbus_reg") {
      if (call.argc != 1 || !IsRegisterIndex(a)) return false;
      out += std::to_string(memory_.Reg(static_cast<std::uint32_t>(a)));
      return true;
    }
    if (name == "modbus_ieee") {
      if (call.argc != 1 || !IsFloatIndex(a)) return false;
      out += FormatFloat(memory_.Float(static_cast<std::uint32_t>(a)));
      return true;
    }
    if (name == "modbus_string") return AppendString(call, out);
    if (name == "g_curfileid") return AppendPlain(call, static_cast<float>(program_.fileId()), out);
    if (name == "g_fileflag") return AppendPlain(call, program_.Header(0), out);
    if (name == "g_filevesion") return AppendPlain(call, program_.Header(1), out);
    if (name == "g_fileaxisnum") return AppendPlain(call, program_.Header(2), out);
    if (name == "g_totallines") return AppendPlain(call, program_.Header(3), out);
    if (name == "g_curfilename") {
      if (call.argc != 1 || a < 0 || a >= static_cast<std::int64_t>(contract::kProgramNameBytes)) return false;
      // The name follows the four header values above, one value per byte: g_curfilename(0) is
      // header value 4.
      out += FormatFloat(program_.Header(4 + static_cast<std::uint32_t>(a)));
      return true;
    }
    std::uint32_t column = 0;
    if (name == "g_atype") {
      column = 0;
    } else {
      column = ParaColumn(name);
      // Column 0 belongs to g_atype, which was handled above, so 0 can only mean an unknown name
      // here.
      if (column == 0) return false;
    }
    if (call.argc != 1 || a < 0 || a >= static_cast<std::int64_t>(contract::kProgramRows)) return false;
    out += FormatFloat(program_.Cell(column, static_cast<std::uint32_t>(a)));
    return true;
  }

 private:
  static bool AppendPlain(const Call& call, float value, std::string& out) {
    if (call.argc != 0) return false;
    out += FormatFloat(value);
    return true;
  }

  // The bytes of registers n, n+1, ..., low byte first, up to len bytes or
  // the first 0. Every register that len could reach must exist.
  bool AppendString(const Call& call, std::string& out) const {
    if (call.argc != 2) return false;
    const std::int64_t n = call.args[0];
    const std::int64_t len = call.args[1];
    if (!IsRegisterIndex(n) || len < 0) return false;
    // Half of len rounded up is the number of registers needed: 5 bytes take 3 registers, so n may
    // be at most kRegisterCount - 3.
    if (n + (len + 1) / 2 > static_cast<std::int64_t>(kRegisterCount)) return false;
    for (std::int64_t i = 0; i < len; ++i) {
      // Past the reply limit the query is refused anyway: stop building.
      if (out.size() > maxReply_) break;
      // Two bytes per register: i = 2 is the low byte of register n + 1 and i = 3 its high byte.
      const std::uint16_t word = memory_.Reg(static_cast<std::uint32_t>(n + i / 2));
      const char byte = static_cast<char>(i % 2 == 0 ? (word & 0xFF) : (word >> 8));
      if (byte == '\0') break;
      out += byte;
    }
    return true;
  }

  const Memory& memory_;
  const ProgramVariables& program_;
  std::size_t maxReply_;
};

// Trailing line ends are no part of the command.
std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

// A leading "?" makes the text a query; anything else must be an assignment. Each early return
// hands back an outcome with an empty reply, so the values gathered before a bad expression are
// dropped.
TextOutcome TextInterpreter::Run(std::string_view text) {
  TextOutcome refused;
  refused.status = link::ERR_COMMAND;

  Reader reader(TrimLineEnd(text));
  if (reader.Take('?')) {
    const Evaluator evaluator(memory_, program_, maxReply_);
    TextOutcome tooLong;
    tooLong.status = link::ERR_FRAME_TOO_LARGE;
    std::string reply;
    bool first = true;
    do {
      // Only asked after a comma, so "?MPOS(0)," is accepted, while a bare "?" goes on to ReadCall
      // and is refused for its missing name.
      if (!first && reader.AtEnd()) break;  // trailing comma
      const auto call = ReadCall(reader);
      if (!call) return refused;
      if (!first) reply += '\t';
      if (!evaluator.Append(*call, reply)) return refused;
      // AppendString stops just after passing the limit, so a string it cut short always ends here
      // and is never sent as a shortened reply.
      if (reply.size() > maxReply_) return tooLong;
      first = false;
    } while (reader.Take(','));
    // The loop ends at the first thing that is not a comma; anything but blanks there refuses the
    // whole query.
    if (!reader.AtEnd()) return refused;
    TextOutcome outcome;
    outcome.reply = std::move(reply);
    return outcome;
  }

  const auto target = ReadCall(reader);
  if (!target || target->argc != 1 || !reader.Take('=')) return refused;
  const std::int64_t reg = target->args[0];
  TextOutcome outcome;
  if (target->name == "modbus_reg") {
    const auto value = reader.Integer(true);
    if (!value || !IsRegisterIndex(reg) || !reader.AtEnd()) return refused;
    // Keeps the low 16 bits, so -1 is stored as 65535 and 65538 as 2.
    const auto word = static_cast<std::uint16_t>(static_cast<std::uint64_t>(*value) & 0xFFFFu);
    memory_.SetReg(static_cast<std::uint32_t>(reg), word);
    // The word is already in memory; the outcome only reports it, and acting on the command is
    // left to the caller.
    if (reg == contract::kRegCommand) outcome.command = word;
    return outcome;
  }
  if (target->name == "modbus_ieee") {
    const auto value = reader.Decimal();
    if (!value || !IsFloatIndex(reg) || !reader.AtEnd()) return refused;
    memory_.SetFloat(static_cast<std::uint32_t>(reg), *value);
    return outcome;
  }
  return refused;
}

}  // namespace tolmek::sim
