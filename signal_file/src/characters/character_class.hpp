#pragma once
// The classes of characters that formats, records and replies are read by, as the C locale has
// them whatever locale the process runs in.

namespace signal_file::detail {

// Takes an int as well as a char, so that a reader's end-of-field mark is no digit.
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A letter in upper case; any other character as it is.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace signal_file::detail
