#pragma once
// Output editing of a 32-bit integer under Iw and Iw.m (and Gw.d, which edits integers as Iw).

#include <cstddef>
#include <cstdint>
#include <span>

namespace signal_file::detail {

// The longest field edit_integer writes when the width is 0: a sign and max(m, 10) digits.
inline constexpr std::size_t max_minimal_integer_field(std::int32_t min_digits) {
  return 1 + static_cast<std::size_t>(min_digits > 10 ? min_digits : 10);
}

// Writes the field into out and returns its length: width characters, asterisks when the value
// does not fit, or for a width of 0 the shortest field. min_digits is m, or -1 when not given.
// out must hold max(width, max_minimal_integer_field(min_digits)) characters.
std::size_t edit_integer(std::span<char> out, std::int32_t width, std::int32_t min_digits, bool plus_sign,
                         std::int32_t value);

}  // namespace signal_file::detail
