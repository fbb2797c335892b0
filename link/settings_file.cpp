/*
 * Reads an INI-style settings text and answers lookups by section and key. Read loads a file and
 * hands it to Parse, which joins continued lines, tracks the current section and stores each entry
 * with the section it stood under; ParseValue decodes what follows the '='. Section and Value then
 * walk the stored lines in file order. A file that cannot be opened gives the same result as an
 * empty one.
 */
#include "link/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tolmek::link {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Covers one to three bytes, enough for the at most four hex digits that ParseValue collects:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// One value as QSettings reads it: blanks before it and after a quoted part
// are dropped, blanks inside kept and those at the end cut; '"' quotes; a
// backslash escapes (\t \n \" \\ \xHHHH …, an unknown escape is dropped);
// outside quotes ';' ends the value and ',' makes it a list, which is no
// text (nullopt). "@String(…)" is its text, "@@" stands for '@'.
std::optional<std::string> ParseValue(const std::string& raw) {
  std::string value;
  std::string blanks;  // blanks outside quotes, kept only when text follows
  bool quoted = false;
  bool afterQuote = false;
  std::size_t i = 0;
  while (i < raw.size() && IsBlank(raw[i])) ++i;
  for (; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\\') {
      if (++i >= raw.size()) break;
      if (!quoted) {
        value += blanks;
        blanks.clear();
      }
      switch (raw[i]) {
        case 'a': value += '\a'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'v': value += '\v'; break;
        case '"': case '\'': case '?': case '\\': value += raw[i]; break;
        case 'x': {
          std::uint32_t code = 0;
          int digits = 0;
          // Stops after four digits, so in \x00412 the 2 is ordinary text after an A.
          while (digits < 4 && i + 1 < raw.size() && HexDigit(raw[i + 1]) >= 0) {
            code = code * 16 + static_cast<std::uint32_t>(HexDigit(raw[++i]));
            ++digits;
          }
          AppendUtf8(code, &value);
          break;
        }
        default: break;
      }
      continue;
    }
    if (c == '"') {
      if (!quoted) value += blanks;
      blanks.clear();
      quoted = !quoted;
      afterQuote = !quoted;
      continue;
    }
    if (quoted) {
      value += c;
      continue;
    }
    if (c == ';') break;
    if (c == ',') return std::nullopt;
    // Blanks are held back until more text shows that they lie inside the value: a b ; note gives
    // "a b". After a closing quote they are dropped at once, so "a" b gives ab.
    if (IsBlank(c)) {
      if (!afterQuote) blanks += c;
      continue;
    }
    value += blanks;
    blanks.clear();
    afterQuote = false;
    value += c;
  }
  if (value.rfind("@@", 0) == 0) return value.substr(1);
  // The 9 is the eight characters of "@String(" plus the closing bracket: "@String(abc)" has 12
  // characters, which leaves 3.
  if (value.rfind("@String(", 0) == 0 && value.back() == ')') return value.substr(8, value.size() - 9);
  if (!value.empty() && value[0] == '@') return std::nullopt;  // a value of another type
  return value;
}

}  // namespace

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config != nullptr ? config : "";
  // A relative XDG_CONFIG_HOME is ignored like an unset one. Without a usable HOME either, the
  // path is empty, which Read takes as no file.
  if (base.empty() || base[0] != '/') {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return "";
    base = std::string(home) + "/.config";
  }
  return base + "/tolmek/tolmek.conf";
}

SettingsText SettingsText::Parse(const std::string& text) {
  SettingsText parsed;
  // Drops a UTF-8 byte order mark, which would otherwise stick to the first line and hide a '['
  // there.
  std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
  std::string section;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    const int first = ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A backslash at the end of a line carries the value on to the next.
    for (;;) {
      // An odd number of trailing backslashes means the last one stands alone and continues the
      // line; an even number is escaped pairs. The loop repeats because the joined line may end
      // the same way. Comments are recognised only afterwards, so a comment line can be continued
      // too.
      std::size_t backslashes = 0;
      while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
      line.pop_back();
      std::string next;
      if (!std::getline(in, next)) break;
      ++number;
      if (!next.empty() && next.back() == '\r') next.pop_back();
      line += next;
    }
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed[0] == '[') {
      const std::size_t end = trimmed.find(']');
      // Without a ']' the rest of the line is the name; only the first such line is remembered.
      if (end == std::string::npos && parsed.unclosedSectionLine_ == 0) parsed.unclosedSectionLine_ = first;
      section = Trimmed(end == std::string::npos ? trimmed.substr(1) : trimmed.substr(1, end - 1));
      continue;
    }
    SettingsEntry entry;
    entry.line = first;
    // Only the first '=' separates, so a value may contain more. Without one, the whole line
    // becomes the key and no value is parsed.
    const std::size_t equals = trimmed.find('=');
    entry.hasEquals = equals != std::string::npos;
    entry.key = Trimmed(trimmed.substr(0, equals));
    if (entry.hasEquals) entry.value = ParseValue(trimmed.substr(equals + 1));
    parsed.lines_.push_back(Line{section, std::move(entry)});
  }
  return parsed;
}

SettingsText SettingsText::Read(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str());
}

// Sections that occur more than once under one name are merged. Unlike Value, this also returns
// repeated keys and lines without '='.
std::vector<SettingsEntry> SettingsText::Section(const std::string& name) const {
  std::vector<SettingsEntry> entries;
  for (const Line& line : lines_) {
    if (line.section == name) entries.push_back(line.entry);
  }
  return entries;
}

// The last entry wins, even when it is a list: that sets the result back to nullopt, the same
// answer as for an absent key.
std::optional<std::string> SettingsText::Value(const std::string& section, const std::string& key) const {
  std::optional<std::string> value;
  for (const Line& line : lines_) {
    if (line.section == section && line.entry.hasEquals && line.entry.key == key) value = line.entry.value;
  }
  return value;
}

}  // namespace tolmek::link
