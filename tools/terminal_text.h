#pragma once
// Text from outside (a backup file's controller text and program names, a
// database's message, an exchange file's listing with the names of a names
// file, a controller's replies) made inert for a terminal: a control
// character or a byte that is no UTF-8 is written as \xNN, so that no
// escape sequence in it reaches the terminal. Printable text stays as it is.
#include <string>
#include <string_view>

namespace tolmek::tools {

std::string TerminalText(std::string_view text);

// The same for a controller's reply, whose tabs and line ends are its own
// layout (a query's values are joined by tabs) and stay as they are; a
// carriage return, which would write over the line, does not.
std::string TerminalReply(std::string_view text);

}  // namespace tolmek::tools
