#pragma once
// Texts from a file or the command line as the tool shows them on a terminal.

#include <string>
#include <string_view>

namespace signal_view {

// The text with every byte that does not print escaped as the library's messages escape it
// (signal_file::escaped_byte), so that a title or a file name cannot send control sequences to
// the terminal or split a line: a title of "a", ESC, "[2J" is shown as the 9 characters a\x1b[2J.
std::string printable(std::string_view text);

}  // namespace signal_view
