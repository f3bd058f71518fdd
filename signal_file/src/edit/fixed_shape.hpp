#pragma once
// The number of an F field, or of G's F form: the sign, the digits before the point, the point
// and d digits after it, right-justified in the width. What fits before the point, when the
// optional 0 there is written and when the field overflows into asterisks are ruled here; the
// field editor, the short writer and the packed layouts all take them from here. The sign, by the
// sign bit and so also of a negative zero, is real_sign.hpp's.

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "decimal_integer.hpp"

namespace signal_file::detail {

// The characters left before the point in width characters beside a sign of sign_length, the
// point, fraction_length digits and `after` characters behind the number (an exponent, G's
// trailing blanks).
constexpr std::int64_t integer_room(std::int64_t width, std::int64_t sign_length, std::int64_t fraction_length,
                                    std::int64_t after = 0) {
  return width - sign_length - 1 - fraction_length - after;
}

// Whether a rounded integer whose last fraction_length digits follow the point has more digits
// before it than room (>= 0) holds: the field is then asterisks. Of 20 digits and more, none does.
constexpr bool integer_overflows(std::uint64_t n, std::int64_t fraction_length, std::int64_t room) {
  const std::int64_t digits = fraction_length + room;
  assert(digits >= 0);
  return digits < 20 && n >= powers_of_ten_64[static_cast<std::size_t>(digits)];
}

// The first rounded integer that overflows, for a layout that tests against it once a run:
// fraction_length + room is below 20.
constexpr std::uint64_t first_overflowing(std::int64_t fraction_length, std::int64_t room) {
  assert(fraction_length + room >= 0 && fraction_length + room < 20);
  return powers_of_ten_64[static_cast<std::size_t>(fraction_length + room)];
}

// Whether a field of width > 0 with no digit before the point writes the optional 0 there: where
// a character is left for it ("0.5" in F3.1, ".5" in F2.1).
constexpr bool optional_zero_fits(std::int64_t length_without_zero, std::int64_t width) {
  return length_without_zero < width;
}

// F0.d writes the optional 0 only where no digit follows the point: "0." under F0.0, ".500" of
// 0.5 under F0.3.
constexpr bool minimal_writes_zero(std::int64_t fraction_length) { return fraction_length == 0; }

// The length of an F0.d field: the sign, the digits before the point (or the 0 that F0.0 writes),
// the point and d digits.
constexpr std::int64_t minimal_fixed_field_length(std::int64_t sign_length, std::int64_t integer_length,
                                                  std::int64_t fraction_length) {
  const bool zero = integer_length == 0 && minimal_writes_zero(fraction_length);
  return sign_length + integer_length + zero + 1 + fraction_length;
}

}  // namespace signal_file::detail
