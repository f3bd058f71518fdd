#pragma once
// Fortran formatted I/O as a service: items written under a format such as "(8f9.3)" with the
// bytes GNU Fortran writes, and reals or integers read from text under a format. Each call is
// one transfer: the format is parsed and the whole transfer checked before a byte is written,
// so a fault never leaves half a record. A transfer makes at most max_transfer_bytes bytes (line
// ends included) and walks at most max_transfer_edits edits (limits.hpp); a record holds at most
// max_record_length characters. Errors: bad_format (a format that is not valid, or a data edit
// descriptor that does not suit its item, with the column in the format and the item) and
// over_bound; nothing is printed or thrown. Safe to call from several threads at once.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "signal_file/item.hpp"
#include "signal_file/result.hpp"

namespace signal_file {

// The records of the items under the format, each followed by a line feed: at most
// max_transfer_bytes characters. A transfer writes at least one record, which may be empty.
//   format_items("(a,i4,f8.3)", {"x =", 12, 1.5f}) -> "x =  12   1.500\n"
Result<std::string> format_items(std::string_view format, std::span<const Item> items);
Result<std::string> format_items(std::string_view format, std::initializer_list<Item> items);
// The same for reals alone, the samples of a signal, say; the fastest path. Floats are
// real(4), doubles real(8): each written as GNU Fortran writes a real of that kind.
Result<std::string> format_reals(std::string_view format, std::span<const float> reals);
Result<std::string> format_reals(std::string_view format, std::span<const double> reals);

// The same records into the caller's buffer: writes at most buffer.size() characters and
// returns how many it wrote. Output that would not fit is refused (over_bound) before a
// character is written.
Result<std::size_t> format_items_into(std::span<char> buffer, std::string_view format, std::span<const Item> items);
Result<std::size_t> format_reals_into(std::span<char> buffer, std::string_view format, std::span<const float> reals);
Result<std::size_t> format_reals_into(std::span<char> buffer, std::string_view format, std::span<const double> reals);
// A size of buffer that those records fit, found by the check alone, without making them, so
// that a caller can make its own storage of that size (a Python str): their length, or more
// where the check counts a field of width 0 at its longest.
Result<std::size_t> formatted_length(std::string_view format, std::span<const Item> items);
Result<std::size_t> formatted_length(std::string_view format, std::span<const float> reals);
Result<std::size_t> formatted_length(std::string_view format, std::span<const double> reals);

// Reads count reals from the records of the text (lines ended by a line feed, a carriage
// return before it dropped) under the format, as a Fortran READ does: F, E, EN, ES, D and G
// fields of their widths, B, O and Z fields as a real's bits, X, T, TL, TR and slashes as
// positions, reversion as on output, and a short record read as padded with blanks. Errors:
// bad_format (a format that is not valid or has an I, L, A or zero-width edit), not_a_signal_file
// (a field that is not a number, or the text ends before the last item; the line and column
// are given), over_bound (a line of more than max_record_length characters).
Result<std::vector<float>> read_reals(std::string_view text, std::string_view format, std::size_t count);
// The same into doubles, each field read as GNU Fortran reads a real(8).
Result<std::vector<double>> read_reals64(std::string_view text, std::string_view format, std::size_t count);

// Reads count 32-bit integers from the text under the format in the same way, under I fields
// (an optional sign and digits, blanks ignored unless BZ) and B, O and Z fields as their bits.
// Errors as read_reals, with "a value beyond the 32-bit range" as a field that is not a number.
Result<std::vector<std::int32_t>> read_integers(std::string_view text, std::string_view format, std::size_t count);

}  // namespace signal_file
