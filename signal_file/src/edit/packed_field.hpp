#pragma once
// Short real fields of 8 to 16 characters made whole in one 128-bit register, for runs of fields
// under one edit: the value is scaled and rounded once in double arithmetic, its eight digits are
// made at once, shifted beside the point and masked, and the field is stored with two 8-byte
// moves. A layout holds what depends on the edit alone and is worked out once for a run. A value
// the layout cannot take (more digits than it holds, no room for its sign, NaN or Inf, a product
// that is not exact and lies near a tie) is left to the field editors, which write the same.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data_edit.hpp"
#include "decimal_integer.hpp"

namespace signal_file::detail {

static_assert(std::endian::native == std::endian::little, "a field's first character is its register's lowest byte");

__extension__ using PackedField = unsigned __int128;

// Where the eight characters of a text go in a field: its last ones end the fraction, the point
// stands before the last fraction digits, and the rest of the field is fixed.
struct DigitPlacement {
  std::uint32_t shift = 0;  // in bits, of the text held in the high half of a register
  PackedField integer_mask = 0;
  PackedField fraction_mask = 0;
  PackedField fixed = 0;    // the point, and blanks where no digit goes
  std::uint32_t width = 0;  // 8 to 16
};

inline PackedField place_digits(const DigitPlacement& placement, std::uint64_t text) {
  const PackedField shifted = (PackedField{text} << 64) >> placement.shift;
  return ((shifted >> 8) & placement.integer_mask) | (shifted & placement.fraction_mask) | placement.fixed;
}

// Stores the width characters of the field, with tail (four characters) in its last four, which
// the field leaves 0 where tail is given.
inline void store_field(char* out, std::uint32_t width, PackedField field, std::uint32_t tail = 0) {
  const auto first = static_cast<std::uint64_t>(field);
  const std::uint64_t last = static_cast<std::uint64_t>(field >> (8 * (width - 8))) | (std::uint64_t{tail} << 32);
  std::memcpy(out, &first, 8);
  std::memcpy(out + width - 8, &last, 8);
}

// For 0 <= x < 2^52, x + 2^52 is x rounded to an integer, ties to even, in its low bits.
inline constexpr double integer_bias = 0x1p52;

inline std::uint64_t unbiased_integer(double biased) {
  return std::bit_cast<std::uint64_t>(biased) - std::bit_cast<std::uint64_t>(integer_bias);
}

inline std::uint64_t digit_text(std::uint64_t digit_values) { return digit_values + 0x3030303030303030u; }

// F fields (and G's F form) of d <= 6 digits after the point under kP with 0 <= d + k <= 12:
// |value| * 10^(d+k), a float times a power of ten whose odd part has at most 28 bits, is exact
// in double, so one addition rounds it as the field's integer.
struct FixedLayout {
  double power = 0;
  // 2^52 plus the first integer that does not fit, for a value without and with its sign bit;
  // 0 where none is taken this way.
  std::array<double, 2> biased_limit{};
  std::uint32_t max_blanks = 0;                 // the leading zeros of eight digits that are blanks
  std::array<std::uint64_t, 2> sign_offset{};  // the sign less a blank, by the sign bit
  DigitPlacement placement;
};

// The layout of F fields of the edit (its d and k) with trailing_blanks after the number; false
// where its fields are not made this way.
bool fixed_layout(const DataEdit& edit, std::int32_t trailing_blanks, FixedLayout& layout);

// Writes the field of value and returns true, or returns false, writing nothing, where the layout
// cannot take the value.
[[gnu::always_inline]] inline bool write_fixed_packed(char* out, const FixedLayout& layout, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const double scaled = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu)) * layout.power;
  const double biased = scaled + integer_bias;
  if (!(biased < layout.biased_limit[negative])) return false;
  const std::uint64_t digits = eight_digit_values(static_cast<std::uint32_t>(unbiased_integer(biased)));
  // The leading zeros before the digit ahead of the point are blanks, the sign in the last one.
  const std::uint32_t blanks = std::min(static_cast<std::uint32_t>(std::countr_zero(digits)) / 8, layout.max_blanks);
  const std::uint64_t blank_bytes = (std::uint64_t{1} << (8 * blanks)) - 1;
  const std::uint64_t text = digit_text(digits) - (0x1010101010101010u & blank_bytes) +
                             (layout.sign_offset[negative] << ((8 * blanks - 8) & 63));
  store_field(out, layout.placement.width, place_digits(layout.placement, text));
  return true;
}

// E, D and ES fields (and G's E form) of at most 8 digits without Ee, with room for the sign:
// the decimal exponent e of the binary one or one more, |value| * 10^(s - e) for s significant
// digits is rounded once; it is exact for 0 <= s - e <= 12, and elsewhere a value whose product
// lies near a tie is left to the exact conversion.
struct ScientificLayout {
  std::int32_t significant = 0;
  std::int32_t scale = 0;  // k: the exponent written is the decimal one less k
  double limit = 0;        // 10^significant
  std::uint64_t limit_integer = 0;
  std::uint64_t first_integer = 0;  // 10^(significant - 1)
  std::uint32_t letter = 0;
  std::array<PackedField, 2> sign{};  // the sign or a blank in its place, by the sign bit
  DigitPlacement placement;
};

bool scientific_layout(const DataEdit& edit, char letter, ScientificLayout& layout);

// 10^i for -40 <= i <= 56 in double: exact for 0 <= i <= 22, within a few units in the last
// place elsewhere.
inline constexpr int lowest_ten_power = -40;
inline constexpr std::array<double, 97> ten_powers = [] {
  std::array<double, 97> powers{};
  double power = 1.0;
  for (int i = 0; i <= 56; ++i, power *= 10.0) {
    powers[static_cast<std::size_t>(i - lowest_ten_power)] = power;
    if (i > 0 && i <= -lowest_ten_power) powers[static_cast<std::size_t>(-i - lowest_ten_power)] = 1.0 / power;
  }
  return powers;
}();

// The exponent part: letter, sign and two digits (|exponent| <= 99).
inline std::uint32_t exponent_tail(std::uint32_t letter, std::int32_t exponent) {
  const auto magnitude = static_cast<std::size_t>(exponent < 0 ? -exponent : exponent);
  std::uint16_t pair = 0;
  std::memcpy(&pair, &digit_pairs[2 * magnitude], 2);
  const std::uint32_t sign = exponent < 0 ? '-' : '+';
  return letter | (sign << 8) | (std::uint32_t{pair} << 16);
}

[[gnu::always_inline]] inline bool write_scientific_packed(char* out, const ScientificLayout& layout, float value) {
  // A product not known exact is rounded only where it lies farther than this from a tie; its
  // error is below 2^-20.
  constexpr double tie_margin = 0x1p-12;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const float magnitude = std::bit_cast<float>(bits & 0x7fffffffu);
  std::int32_t exponent = estimated_decimal_exponent(binary_parts(magnitude));
  std::int32_t power = layout.significant - exponent;
  const auto power_at = [](std::int32_t i) { return ten_powers[static_cast<std::size_t>(i - lowest_ten_power)]; };
  const double high = static_cast<double>(magnitude) * power_at(power);
  const double low = static_cast<double>(magnitude) * power_at(power - 1);
  const bool one_more = high >= layout.limit;  // the exponent was one short
  const double scaled = one_more ? low : high;
  power -= one_more;
  exponent += one_more;
  const double biased = scaled + integer_bias;
  if (!(biased <= layout.limit + integer_bias)) return false;  // NaN and Inf
  if (static_cast<std::uint32_t>(power) > 12 && std::fabs(scaled - (biased - integer_bias)) > 0.5 - tie_margin) {
    return false;
  }
  std::uint64_t n = unbiased_integer(biased);
  const bool rounded_up = n == layout.limit_integer;  // 9.99.. rounded to 10.0..
  n = rounded_up ? layout.first_integer : n;
  exponent += rounded_up;
  const std::uint64_t text = digit_text(eight_digit_values(static_cast<std::uint32_t>(n)));
  const std::uint32_t tail = exponent_tail(layout.letter, n == 0 ? 0 : exponent - layout.scale);
  store_field(out, layout.placement.width, place_digits(layout.placement, text) | layout.sign[negative], tail);
  return true;
}

}  // namespace signal_file::detail
