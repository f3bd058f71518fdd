#pragma once
// Writing one numeric field of a real edit: sign, digits around the decimal point and an
// optional exponent, right-justified in the width, or asterisks when it does not fit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "compiler_attributes.hpp"
#include "data_edit.hpp"
#include "decimal_digits.hpp"
#include "edited_field.hpp"
#include "fixed_shape.hpp"
#include "real_sign.hpp"

namespace signal_file::detail {

// The exponent part of a field: letter (none in "-104"), sign and `digits` digits.
struct Exponent {
  char letter = '\0';
  std::int32_t value = 0;
  std::int32_t digits = 0;  // 0: the field has no exponent
};

// The exponent part for a value under Ee (exponent_digits, exponent_digits_not_given without
// it): letter, sign and e digits; without Ee, letter, sign and two digits (three and no letter
// beyond 99); under E0, and in a field of width 0 without Ee, letter, sign and as many digits as
// the exponent needs. A field of width 0 leaves an exponent of 0 out. False when the exponent has
// more digits than e; part then holds e digits, for the length of the field.
bool exponent_part(char letter, std::int32_t exponent, std::int32_t exponent_digits, bool zero_width, Exponent& part);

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
  // Of a field of width 0: the longest it may be with the optional 0 before the point; with 0,
  // that 0 is written only where no digit follows the point (F0.d).
  std::int64_t optional_zero_within = 0;
  char point = '.';  // the decimal symbol: ',' under DC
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
  char point = '.';
};

// Writes the field into out, width characters (asterisks if it does not fit; width 0: as few
// as the number needs, the "0" before the point as optional_zero_within says), and returns
// its length; 0 when out is too short for it.
EditedField write_real_field(std::span<char> out, std::int32_t width, const RealField& field);

// For a field of width 0 whose exponent has more digits than its Ee allows: an asterisk for
// each sign and digit character of the field, as GNU Fortran writes it: the optional 0 before
// the point among them only where they are no more than optional_zero_within with it. Its length
// is 0 when out is too short.
EditedField write_minimal_field_asterisks(std::span<char> out, const RealField& field);

// Fills width characters of out with asterisks.
EditedField write_asterisks(std::span<char> out, std::int32_t width);

// Writes text right-justified in width characters and returns width.
std::size_t write_right_justified(std::span<char> out, std::int32_t width, std::string_view text);

// The short writer and its parts are inline: they are the hot path of every F, E, D and ES
// field.

// Fills from a register: two overlapping stores cover 1 to 16 characters.
inline char* put_fill(char* p, char c, std::int64_t n) {
  if (n <= 0) return p;
  const auto size = static_cast<std::size_t>(n);
  if (n > 16) {
    std::memset(p, c, size);
  } else if (n >= 8) {
    const std::uint64_t run = 0x0101010101010101u * static_cast<unsigned char>(c);
    std::memcpy(p, &run, 8);
    std::memcpy(p + size - 8, &run, 8);
  } else if (n >= 2) {
    const std::uint32_t run = 0x01010101u * static_cast<unsigned char>(c);
    if (n >= 4) {
      std::memcpy(p, &run, 4);
      std::memcpy(p + size - 4, &run, 4);
    } else {
      std::memcpy(p, &run, 2);
      std::memcpy(p + size - 2, &run, 2);
    }
  } else {
    *p = c;
  }
  return p + size;
}

inline std::int64_t exponent_length(const Exponent& exponent) {
  if (exponent.digits == 0) return 0;
  return (exponent.letter != '\0') + 1 + std::int64_t{exponent.digits};
}

// Writes the exponent part so that it ends at end; returns where it begins.
inline char* put_exponent_before(char* end, const Exponent& exponent) {
  if (exponent.digits == 0) return end;
  auto magnitude = static_cast<std::uint64_t>(exponent.value < 0 ? -std::int64_t{exponent.value} : exponent.value);
  char* p = put_last_digits(end, magnitude, exponent.digits);
  *--p = exponent.value < 0 ? '-' : '+';
  if (exponent.letter != '\0') *--p = exponent.letter;
  return p;
}

// The digits that fit before the point of the short field in width characters.
inline std::int64_t short_field_room(std::int32_t width, const ShortRealField& field) {
  return integer_room(width, field.sign != '\0', field.fraction_length,
                      exponent_length(field.exponent) + field.trailing_blanks);
}

// Whether the short field has more digits before the point than fit, one at least fitting: its
// width is then asterisks.
inline bool short_field_too_long(std::int32_t width, const ShortRealField& field) {
  const std::int64_t room = short_field_room(width, field);
  return room >= 1 && integer_overflows(field.digits, field.fraction_length, room);
}

// The usual case made fast: writes the field in width (> 0) characters as it stands and
// returns true; false, leaving out alone, when it needs more (the general writer then drops
// the optional zero or writes asterisks). Forced inline: with two callers the compiler keeps
// it out of line, and the call costs a third of the field.
SIGNAL_FILE_ALWAYS_INLINE inline bool write_short_real_field(std::span<char> out, std::int32_t width,
                                                             const ShortRealField& field) {
  // Digits that fit before the point, at least the integer_length that are always written.
  const std::int64_t room = short_field_room(width, field);
  if (room < field.integer_length || static_cast<std::size_t>(width) > out.size()) return false;
  if (integer_overflows(field.digits, field.fraction_length, room)) return false;
  put_fill(out.data(), ' ', width);
  char* p = put_exponent_before(out.data() + width - field.trailing_blanks, field.exponent);
  std::uint64_t rest = field.digits;
  p = put_last_digits(p, rest, field.fraction_length);
  *--p = field.point;
  char* const point = p;
  p = put_all_digits(p, rest);
  while (point - p < field.integer_length) *--p = '0';
  // Branch-free, as signs come in any order: a blank stands where no sign goes.
  if (p != out.data()) p[-1] = field.sign != '\0' ? field.sign : ' ';
  return true;
}

}  // namespace signal_file::detail
