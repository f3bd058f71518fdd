#pragma once
// Writing one numeric field of a real edit: sign, digits around the decimal point and an
// optional exponent, right-justified in the width, or asterisks when it does not fit.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "decimal_digits.hpp"

namespace signal_file::detail {

// The exponent part of a field: letter (none in "-104"), sign and `digits` digits.
struct Exponent {
  char letter = '\0';
  std::int32_t value = 0;
  std::int32_t digits = 0;  // 0: the field has no exponent
};

// The exponent part for a value: letter, sign and two digits when exponent_digits is 0 (three
// digits and no letter beyond 99), else letter, sign and exponent_digits digits. False when the
// exponent has more digits than that.
bool exponent_part(char letter, std::int32_t exponent, std::int32_t exponent_digits, Exponent& part);

// The field's digits are positions [first, first + integer_length + fraction_length) of the
// rounded digits, the point following the integer ones; positions outside the digits are 0.
struct RealField {
  char sign = '\0';  // '-', '+' or none
  const DecimalDigits* digits = nullptr;
  std::int64_t first = 0;
  std::int64_t integer_length = 0;  // 0: a "0" is written before the point where there is room
  std::int64_t fraction_length = 0;
  Exponent exponent{};
  std::int64_t trailing_blanks = 0;  // after the number, inside the width (G's F form)
};

// A field whose rounded digits are one integer: the point comes before its last
// fraction_length digits, and zeros in front give it at least integer_length digits before.
struct ShortRealField {
  char sign = '\0';
  std::uint64_t digits = 0;
  std::int32_t fraction_length = 0;  // at most 19
  std::int32_t integer_length = 1;
  Exponent exponent{};
  std::int32_t trailing_blanks = 0;
};

// The sign a number gets: '-' when the sign bit is set, '+' under SP, else none.
inline char sign_of(float value, bool plus_sign) {
  if (std::signbit(value)) return '-';
  return plus_sign ? '+' : '\0';
}


// Writes the field into out, width characters (asterisks if it does not fit; width 0: as few
// as the number needs, the "0" before the point only when no digit follows it), and returns
// its length; 0 when out is too short for it.
std::size_t write_real_field(std::span<char> out, std::int32_t width, const RealField& field);

// The usual case made fast: writes the field in width (> 0) characters as it stands and
// returns true; false, leaving out alone, when it needs more (the general writer then drops
// the optional zero or writes asterisks).
bool write_short_real_field(std::span<char> out, std::int32_t width, const ShortRealField& field);

// Fills width characters of out with asterisks and returns width.
std::size_t write_asterisks(std::span<char> out, std::int32_t width);

// Writes text right-justified in width characters and returns width.
std::size_t write_right_justified(std::span<char> out, std::int32_t width, std::string_view text);

}  // namespace signal_file::detail
