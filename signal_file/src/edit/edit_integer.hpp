#pragma once
// Output editing of a 32-bit integer under Iw and Iw.m (and Gw.d, which edits integers as Iw).

#include <cstddef>
#include <cstdint>
#include <span>

#include "data_edit.hpp"
#include "edited_field.hpp"

namespace signal_file::detail {

// The longest field edit_integer writes when the width is 0: a sign and max(m, 10) digits.
inline constexpr std::size_t max_minimal_integer_field(std::int32_t min_digits) {
  return 1 + static_cast<std::size_t>(min_digits > 10 ? min_digits : 10);
}

// Writes the field under Iw[.m] or Gw.d into out and returns its length: w characters, asterisks
// when the value does not fit, or for I0 the shortest field. out must hold
// max(w, max_minimal_integer_field(m)) characters.
EditedField edit_integer(std::span<char> out, const DataEdit& edit, std::int32_t value);

}  // namespace signal_file::detail
