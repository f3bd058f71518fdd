/*
 * Lays out one numeric field in two ways. write_real_field works out the full length first,
 * settles blanks, optional zero or asterisks from it, and then writes left to right.
 * write_short_real_field checks that an integer's digits fit and then writes right to left from
 * the field's end. Both reserve exponent_length characters and let put_exponent_before fill them
 * backwards, so those two must agree on the exponent's size.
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
  // The two moves overlap in the middle: 11 characters are copied as positions 0 to 7 and 3 to 10.
  // The lower bound of each such branch keeps its moves inside the n characters.
  const auto size = static_cast<std::size_t>(n);
  if (n >= 8 && n <= 16) {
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

// Fills from a register: two overlapping stores cover 1 to 16 characters.
char* put_fill(char* p, char c, std::int64_t n) {
  // A negative n would turn into a huge size in the cast below, and zero would reach the final
  // one-character store.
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

// Writes positions [from, to) of the rounded digits, 0 outside those held.
char* put_digits(char* p, const DecimalDigits& digits, std::int64_t from, std::int64_t to) {
  // With the two digits 45, from -2 and to 3 give two leading zeros, the copied 45 and one zero:
  // 00450. The clamp keeps the zeros within the range when it ends before the first digit.
  const std::int64_t leading_zeros = std::clamp<std::int64_t>(-from, 0, std::max<std::int64_t>(to - from, 0));
  const std::int64_t held_from = from + leading_zeros;
  const std::int64_t held_to = std::max(held_from, std::min<std::int64_t>(to, digits.count));
  p = put_fill(p, '0', leading_zeros);
  p = put_copy(p, digits.digits.data() + held_from, held_to - held_from);
  return put_fill(p, '0', to - held_to);
}

std::int64_t exponent_length(const Exponent& exponent) {
  if (exponent.digits == 0) return 0;
  return (exponent.letter != '\0') + 1 + std::int64_t{exponent.digits};
}

// Writes the exponent part so that it ends at end; returns where it begins.
char* put_exponent_before(char* end, const Exponent& exponent) {
  if (exponent.digits == 0) return end;
  std::uint64_t magnitude = static_cast<std::uint64_t>(exponent.value < 0 ? -std::int64_t{exponent.value} : exponent.value);
  char* p = put_last_digits(end, magnitude, exponent.digits);
  *--p = exponent.value < 0 ? '-' : '+';
  if (exponent.letter != '\0') *--p = exponent.letter;
  return p;
}

}  // namespace

bool exponent_part(char letter, std::int32_t exponent, std::int32_t exponent_digits, Exponent& part) {
  const std::int32_t magnitude = exponent < 0 ? -exponent : exponent;
  part = {letter, exponent, exponent_digits};
  if (exponent_digits == 0) {
    if (magnitude > 999) return false;
    // Dropping the letter makes room for the third digit: E+99 and +100 both take four characters,
    // so the field length stays the same.
    part.digits = magnitude > 99 ? 3 : 2;
    if (magnitude > 99) part.letter = '\0';
    return true;
  }
  // limit becomes 10^exponent_digits unless it passes the magnitude sooner, which ends the loop
  // early. With two digits, 99 stops at limit 100 and fits, while 100 does not.
  std::int32_t limit = 1;
  for (std::int32_t i = 0; i < exponent_digits && limit <= magnitude; ++i) limit *= 10;
  return magnitude < limit;
}

std::size_t write_asterisks(std::span<char> out, std::int32_t width) {
  const auto length = static_cast<std::size_t>(width);
  if (width < 0 || length > out.size()) return 0;
  std::fill_n(out.begin(), length, '*');
  return length;
}

std::size_t write_right_justified(std::span<char> out, std::int32_t width, std::string_view text) {
  const auto length = static_cast<std::size_t>(width);
  // Text longer than the width is neither cut nor replaced by asterisks: nothing is written and 0
  // is returned.
  if (width < 0 || length > out.size() || text.size() > length) return 0;
  const std::size_t blanks = length - text.size();
  std::fill_n(out.begin(), blanks, ' ');
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(blanks));
  return length;
}

std::size_t write_real_field(std::span<char> out, std::int32_t width, const RealField& field) {
  const bool has_digits = field.integer_length + field.fraction_length > 0;
  // 64-bit lengths: d and e come from an operator's format and may be near 2^31.
  std::int64_t length = (field.sign != '\0') + field.integer_length + 1 +
                        field.fraction_length + field.trailing_blanks;
  length += exponent_length(field.exponent);
  // For .25 without sign or exponent the length is 3, so width 4 gives 0.25 and width 3 gives .25.
  const bool leading_zero =
      field.integer_length == 0 && (width == 0 ? field.fraction_length == 0 : length < width);
  length += leading_zero;
  if (width > 0 && length > width) return write_asterisks(out, width);
  // A lone point is no number, so a field without digits or room for the zero, such as width 1,
  // becomes asterisks.
  if (!has_digits && !leading_zero) return write_asterisks(out, width);
  const std::int64_t total = width > 0 ? width : length;
  if (total > static_cast<std::int64_t>(out.size())) return 0;

  char* p = out.data();
  p = put_fill(p, ' ', total - length);
  if (field.sign != '\0') *p++ = field.sign;
  if (leading_zero) *p++ = '0';
  const std::int64_t point = field.first + field.integer_length;
  p = put_digits(p, *field.digits, field.first, point);
  *p++ = '.';
  p = put_digits(p, *field.digits, point, point + field.fraction_length);
  // p moves past the exponent first because put_exponent_before writes backwards from its end; p
  // then stays where the trailing blanks begin.
  p += exponent_length(field.exponent);
  put_exponent_before(p, field.exponent);
  put_fill(p, ' ', field.trailing_blanks);
  return static_cast<std::size_t>(total);
}

bool write_short_real_field(std::span<char> out, std::int32_t width, const ShortRealField& field) {
  // Digits that fit before the point; n fits when it is below 10^(fraction + room).
  const std::int64_t room = std::int64_t{width} - (field.sign != '\0') - 1 - exponent_length(field.exponent) -
                            field.trailing_blanks - field.fraction_length;
  if (room < field.integer_length || static_cast<std::size_t>(width) > out.size()) return false;
  const std::int64_t digit_room = field.fraction_length + room;
  // Width 8 with three decimals and no sign or exponent leaves room 4, so digits must be below
  // 10^7: 1234567 becomes 1234.567. From 20 digits on the test is skipped, as any 64-bit integer
  // fits.
  if (digit_room < 20 && field.digits >= powers_of_ten_64[static_cast<std::size_t>(digit_room)]) return false;
  put_fill(out.data(), ' ', width);
  char* p = put_exponent_before(out.data() + width - field.trailing_blanks, field.exponent);
  std::uint64_t rest = field.digits;
  p = put_last_digits(p, rest, field.fraction_length);
  *--p = '.';
  char* const point = p;
  p = put_all_digits(p, rest);
  while (point - p < field.integer_length) *--p = '0';
  // Branch-free, as signs come in any order: a blank stands where no sign goes.
  if (p != out.data()) p[-1] = field.sign != '\0' ? field.sign : ' ';
  return true;
}

}  // namespace signal_file::detail
