#pragma once
// The field of a whole number's digits, as Iw.m, Bw.m, Ow.m and Zw.m write it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "edited_field.hpp"

namespace signal_file::detail {

// Writes digits (the number's, with no leading zero) into out, right-aligned in width characters,
// or in as few as they need where width is 0: blanks, then the sign unless it is '\0', then zeros
// up to min_digits digits (none where min_digits is negative). Asterisks fill the field where it is
// too short. A zero under min_digits 0 has no digits and no sign: the field is blank (one blank
// under width 0).
inline EditedField write_digits_field(std::span<char> out, std::int32_t width, std::int32_t min_digits,
                                      std::string_view digits, char sign) {
  if (min_digits == 0 && digits == "0") {
    const std::size_t blanks = width == 0 ? 1 : static_cast<std::size_t>(width);
    std::fill_n(out.begin(), blanks, ' ');
    return {blanks};
  }
  const std::size_t zeros =
      min_digits > static_cast<std::int32_t>(digits.size()) ? static_cast<std::size_t>(min_digits) - digits.size() : 0;
  const std::size_t needed = (sign != '\0' ? 1 : 0) + zeros + digits.size();
  const std::size_t length = width == 0 ? needed : static_cast<std::size_t>(width);
  if (needed > length) {
    std::fill_n(out.begin(), length, '*');
    return {length, true};
  }
  auto next = std::fill_n(out.begin(), length - needed, ' ');
  if (sign != '\0') *next++ = sign;
  next = std::fill_n(next, zeros, '0');
  std::copy(digits.begin(), digits.end(), next);
  return {length};
}

}  // namespace signal_file::detail
