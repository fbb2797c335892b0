#pragma once
// Text from outside (a backup file's controller text and program names, a
// database's message) made inert for a terminal: a control character or a
// byte that is no UTF-8 is written as \xNN, so that no escape sequence in
// it reaches the terminal.
#include <string>
#include <string_view>

namespace tolmek::tools {

std::string TerminalText(std::string_view text);

}  // namespace tolmek::tools
