/*
 * Lays out one edited real number as characters in a buffer of the caller. The exponent's form
 * must be settled before the field is measured, because its letter and digits count towards the
 * length. The field writer measures first, then chooses between asterisks, an empty result for a
 * short buffer, and writing from left to right. Digits come from a rounded string addressed by
 * position, so one routine serves both sides of the point.
 */
#include "real_field.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace signal_file::detail {
namespace {

// Fields are short: copies and fills of up to 16 characters are done with fixed-size moves
// rather than library calls.
char* put_copy(char* p, const char* from, std::int64_t n) {
  const auto size = static_cast<std::size_t>(n);
  if (n >= 8 && n <= 16) {
    // Two moves of 8 overlap to cover the length: for n = 11 they copy characters 0 to 7 and 3 to
    // 10.
    std::memcpy(p, from, 8);
    std::memcpy(p + size - 8, from + size - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(p, from, 4);
    std::memcpy(p + size - 4, from + size - 4, 4);
  } else if (n > 16) {
    std::memcpy(p, from, size);
  } else {
    for (std::int64_t i = 0; i < n; ++i) p[i] = from[i];
  }
  return p + size;
}

// Writes positions [from, to) of the rounded digits, 0 outside those held.
char* put_digits(char* p, const DecimalDigits& digits, std::int64_t from, std::int64_t to) {
  // With from = -2, to = 3 and two digits held, this gives two zeros, both digits, then one zero;
  // a range wholly outside the digits becomes all zeros.
  const std::int64_t leading_zeros = std::clamp<std::int64_t>(-from, 0, std::max<std::int64_t>(to - from, 0));
  const std::int64_t held_from = from + leading_zeros;
  const std::int64_t held_to = std::max(held_from, std::min<std::int64_t>(to, digits.count));
  p = put_fill(p, '0', leading_zeros);
  p = put_copy(p, digits.digits.data() + held_from, held_to - held_from);
  return put_fill(p, '0', to - held_to);
}

}  // namespace

bool exponent_part(char letter, std::int32_t exponent, std::int32_t exponent_digits, bool zero_width, Exponent& part) {
  const std::int32_t magnitude = exponent < 0 ? -exponent : exponent;
  part = {letter, exponent, exponent_digits};
  if (exponent_digits == exponent_digits_not_given && !zero_width) {
    if (magnitude > 999) return false;
    part.digits = magnitude > 99 ? 3 : 2;
    if (magnitude > 99) part.letter = '\0';
    return true;
  }
  // Tested before the digits of Ee are looked at, so width 0 drops a zero exponent even when e is
  // given.
  if (zero_width && exponent == 0) {
    part.digits = 0;
    return true;
  }
  // Starts at 1 because an exponent of 0 still takes one digit.
  std::int32_t needed = 1;
  for (std::int32_t rest = magnitude / 10; rest > 0; rest /= 10) ++needed;
  if (exponent_digits > 0) return needed <= exponent_digits;
  part.digits = needed;
  return true;
}

EditedField write_asterisks(std::span<char> out, std::int32_t width) {
  const auto length = static_cast<std::size_t>(width);
  if (width < 0 || length > out.size()) return {};
  std::fill_n(out.begin(), length, '*');
  return {length, true};
}

std::size_t write_right_justified(std::span<char> out, std::int32_t width, std::string_view text) {
  const auto length = static_cast<std::size_t>(width);
  // Text longer than the width gives 0 with nothing written, not asterisks.
  if (width < 0 || length > out.size() || text.size() > length) return 0;
  const std::size_t blanks = length - text.size();
  std::fill_n(out.begin(), blanks, ' ');
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(blanks));
  return length;
}

namespace {

struct FieldLength {
  std::int64_t length;
  bool leading_zero;  // the optional 0 before the point, counted in length
};

FieldLength field_length(std::int32_t width, const RealField& field) {
  // 64-bit lengths: d and e come from an operator's format and may be near 2^31.
  std::int64_t length = (field.sign != '\0') + field.integer_length + 1 + field.fraction_length + field.trailing_blanks;
  length += exponent_length(field.exponent);
  // length does not yet count the optional 0, hence the strict comparison: ".123" has length 4 and
  // gains its 0 when optional_zero_within is 5.
  const bool room = width == 0 ? minimal_writes_zero(field.fraction_length) || length < field.optional_zero_within
                               : optional_zero_fits(length, width);
  const bool leading_zero = field.integer_length == 0 && room;
  return {length + leading_zero, leading_zero};
}

}  // namespace

EditedField write_real_field(std::span<char> out, std::int32_t width, const RealField& field) {
  const bool has_digits = field.integer_length + field.fraction_length > 0;
  const auto [length, leading_zero] = field_length(width, field);
  if (width > 0 && length > width) return write_asterisks(out, width);
  // Without this, a field with no digits and no room for the 0 would be a bare point.
  if (!has_digits && !leading_zero) return write_asterisks(out, width);
  const std::int64_t total = width > 0 ? width : length;
  // Checked before the first store, so a short buffer is left untouched.
  if (total > static_cast<std::int64_t>(out.size())) return {};

  char* p = out.data();
  p = put_fill(p, ' ', total - length);
  if (field.sign != '\0') *p++ = field.sign;
  if (leading_zero) *p++ = '0';
  // A position among the rounded digits, not in out: digits "1234" with first = 0 and
  // integer_length = 2 split at 2 into 12.34.
  const std::int64_t point = field.first + field.integer_length;
  p = put_digits(p, *field.digits, field.first, point);
  *p++ = field.point;
  p = put_digits(p, *field.digits, point, point + field.fraction_length);
  // The exponent is written backwards from its end, so p first moves past it and then stands where
  // the trailing blanks begin.
  p += exponent_length(field.exponent);
  put_exponent_before(p, field.exponent);
  put_fill(p, ' ', field.trailing_blanks);
  return {static_cast<std::size_t>(total)};
}

EditedField write_minimal_field_asterisks(std::span<char> out, const RealField& field) {
  // The point and the exponent are not counted: a sign, one integer digit and three fraction
  // digits give 5 asterisks.
  const std::int64_t sign_and_digits = (field.sign != '\0') + field.integer_length + field.fraction_length;
  const bool leading_zero = field.integer_length == 0 && sign_and_digits < field.optional_zero_within;
  return write_asterisks(out, static_cast<std::int32_t>(sign_and_digits + leading_zero));
}

}  // namespace signal_file::detail
