#pragma once
// The settings file of every Tolmek program, $XDG_CONFIG_HOME/tolmek/tolmek.conf:
// an INI file read as the window's QSettings reads it, so that tolmekctl,
// which has no Qt, and the window take the same values from it. Its
// sections are read by those who own them: [controller] by the choice of
// client library (link/library_choice.h), [plant] by the plant link's
// settings (plant/plant_settings.h). Plain C++, no Qt.
#include <optional>
#include <string>
#include <vector>

namespace tolmek::link {

// $XDG_CONFIG_HOME/tolmek/tolmek.conf ($HOME/.config when XDG_CONFIG_HOME
// is unset, empty or not an absolute path); empty without either, which
// reads as no file.
std::string SettingsFilePath();

// One line of a section (a line carried on by a backslash at its end counts
// as the line it began on).
struct SettingsEntry {
  int line = 0;                      // 1 for the file's first line
  bool hasEquals = false;            // false: a line that is no key = value
  std::string key;                   // blanks around it cut
  std::optional<std::string> value;  // as QSettings reads it; nullopt for a list or a value of another type
};

// The file's text split into its sections.
class SettingsText {
 public:
  // Reads text: a UTF-8 byte-order mark is skipped, lines end in \n or \r\n,
  // a backslash at a line's end carries it on, lines that begin with ';' or
  // '#' are comments, "[name]" begins a section (names and keys are
  // case-sensitive, blanks around a name are cut). A value's blanks are cut,
  // '"' quotes, a backslash escapes (\t \n \" \\ \xHHHH …), outside quotes
  // ';' ends it and ',' makes it a list; "@String(…)" is its text, "@@" a '@'.
  static SettingsText Parse(const std::string& text);
  // The file at path; a file that is not there (or an empty path) is empty.
  static SettingsText Read(const std::string& path);

  // Every line of every section called name, in the file's order (a
  // section given twice reads as one).
  std::vector<SettingsEntry> Section(const std::string& name) const;
  // The value of key in section: the last one given; nullopt when not given
  // or not a text.
  std::optional<std::string> Value(const std::string& section, const std::string& key) const;
  // The first line whose section header lacks its closing ']' (0: none).
  // Such a header still names the section up to the line's end.
  int UnclosedSectionLine() const { return unclosedSectionLine_; }

 private:
  struct Line {
    std::string section;
    SettingsEntry entry;
  };
  std::vector<Line> lines_;
  int unclosedSectionLine_ = 0;
};

}  // namespace tolmek::link
