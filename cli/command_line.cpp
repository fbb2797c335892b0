#include "cli/command_line.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <vector>

namespace tolmek::cli {
namespace {

// The parser's own names for the types of values.
bool IsParserTypeName(const std::string& name) {
  return name == "TEXT" || name == "INT" || name == "UINT" || name == "FLOAT" || name == "BOOLEAN" ||
         name == "CHAR" || name == "ENUM";
}

// The options a block lists: all but the help flags, which every command has.
std::vector<const CLI::Option*> ListedOptions(const CLI::App* app, bool positional) {
  return app->get_options([app, positional](const CLI::Option* opt) {
    return opt->get_positional() == positional && opt != app->get_help_ptr() && opt != app->get_help_all_ptr() &&
           !opt->get_group().empty();
  });
}

// What the option's checks allow, as the parser appends it to the type
// name after a ':' ("0..65535" of "UINT:0..65535"); empty without checks.
std::string CheckText(const CLI::Option* opt) {
  // The parser lends its checks out only through a non-const accessor;
  // they are only read here.
  auto* option = const_cast<CLI::Option*>(opt);
  std::string text;
  for (int i = 0;; ++i) {
    const CLI::Validator* check = nullptr;
    try {
      check = option->get_validator(i);
    } catch (const CLI::OptionNotFound&) {
      break;
    }
    const std::string description = check->get_description();
    if (!description.empty()) text += (text.empty() ? "" : ":") + description;
  }
  return text;
}

std::vector<const CLI::App*> NamedSubcommands(const CLI::App* app) {
  return app->get_subcommands([](const CLI::App* sub) { return !sub->get_disabled() && !sub->get_name().empty(); });
}

}  // namespace

std::string HelpFormatter::make_option_opts(const CLI::Option* opt) const {
  if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
  std::string out;
  if (opt->get_type_size() != 0) {
    // "INT:4|5|6" shows as "4|5|6": the check says more than the type.
    // An operand shows only what its check allows ("START 0..65535"): its
    // name and the description say the rest, and the usage line its
    // repetition.
    std::string type = opt->get_type_name();
    const std::string check = CheckText(opt);
    const std::string suffix = ":" + check;
    const bool checked = !check.empty() && type.size() > suffix.size() &&
                         type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string base = checked ? type.substr(0, type.size() - suffix.size()) : type;
    if (opt->get_positional()) {
      type = check == opt->get_name(true, false) ? std::string() : check;
    } else if (check == base || (IsParserTypeName(base) && !check.empty())) {
      type = check;
    } else if (!check.empty()) {
      type = base + " (" + check + ")";  // "--com N (1..255)"
    }
    if (!type.empty()) out += " " + type;
    if (!opt->get_default_str().empty()) out += "=" + opt->get_default_str();
    if (!opt->get_positional() && opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
    // An operand is required unless the usage line brackets it.
    if (opt->get_required() && !opt->get_positional()) out += " (required)";
  }
  if (!opt->get_envname().empty()) out += " (environment " + opt->get_envname() + ")";
  if (!opt->get_needs().empty()) {
    out += " (needs";
    for (const CLI::Option* other : opt->get_needs()) out += " " + other->get_name();
    out += ")";
  }
  if (!opt->get_excludes().empty()) {
    out += " (not with";
    for (const CLI::Option* other : opt->get_excludes()) out += " " + other->get_name();
    out += ")";
  }
  return out;
}

std::string HelpFormatter::CommandBlock(const CLI::App* sub) const {
  std::ostringstream out;
  // The heading: the whole command as it is typed.
  std::string path;
  for (const CLI::App* at = sub; at != nullptr; at = at->get_parent()) {
    path = path.empty() ? at->get_name() : at->get_name() + " " + path;
  }
  out << "\n" << path;
  const auto options = ListedOptions(sub, false);
  const auto operands = ListedOptions(sub, true);
  if (!options.empty()) out << " [OPTIONS]";
  for (const CLI::Option* opt : operands) out << " " << make_option_usage(opt);
  if (!NamedSubcommands(sub).empty()) out << " SUBCOMMAND";
  out << ":\n";
  out << "  " << sub->get_description() << "\n";
  if (!operands.empty() || !options.empty()) out << "\n";
  for (const CLI::Option* opt : operands) out << "  " << make_option(opt, true).substr(2);
  for (const CLI::Option* opt : options) out << "  " << make_option(opt, false).substr(2);
  for (const CLI::App* child : NamedSubcommands(sub)) out << CommandBlock(child);
  return out.str();
}

std::string HelpFormatter::make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const {
  if (mode != CLI::AppFormatMode::All) return CLI::Formatter::make_subcommands(app, mode);
  // The short list first, as --help shows it, then the blocks.
  std::string out = CLI::Formatter::make_subcommands(app, CLI::AppFormatMode::Normal);
  for (const CLI::App* sub : NamedSubcommands(app)) out += CommandBlock(sub);
  return out;
}

std::string LinkEnvironmentHelp() {
  return "Environment:\n"
         "  TOLMEK_COM_PATTERN            The device of serial port COM n: a printf pattern whose one %d receives "
         "the COM number n, for example /run/tolmek/com%d (COM 3 is then /run/tolmek/com3). %% stands for a %; "
         "no other % may appear. Unset or empty: COM n is /dev/ttyS<n-1>.\n"
         "  TOLMEK_SEARCH_TARGETS         The addresses a controller search asks, with blanks or commas between "
         "them, each with :PORT where it is not 7421 (default 127.0.0.1).\n"
         "  TOLMEK_LIBRARY                The client library to load in place of the built-in wire client when "
         "--library names none.\n"
         "  TOLMEK_LIBRARY_PREFIX         The prefix of the call names of the library that TOLMEK_LIBRARY names "
         "(default MC_).\n";
}

CLI::Validator WholeNumber(unsigned long long min, unsigned long long max) {
  const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        std::uint64_t v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars takes no leading space or sign for an unsigned value and stops at the first
        // non-digit, so "12x" fails on end and a number past 64 bits fails on ec.
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && v >= min && v <= max) {
          return {};
        }
        return "must be " + range + ", not \"" + text + "\"";
      },
      std::to_string(min) + ".." + std::to_string(max), "WholeNumber");
}

CLI::Validator AxisCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text == "4" || text == "5" || text == "6") return {};
        return "must be 4, 5 or 6, not \"" + text + "\"";
      },
      "4|5|6", "AxisCount");
}

}  // namespace tolmek::cli
