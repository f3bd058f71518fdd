#pragma once
// Decimal conversion of the magnitude of a 32-bit or 64-bit real, correctly rounded (to nearest,
// ties to even unless asked otherwise) from its exact binary value. The field layout of the edit
// descriptors builds on this.

#include <array>
#include <cstdint>
#include <type_traits>

#include "compiler_attributes.hpp"
#include "decimal_integer.hpp"

namespace signal_file::detail {

// A rounded magnitude: 0.d1 d2 ... d(count) times 10^exponent, every digit past count being 0.
// count = 0 means the magnitude rounded to zero (exponent is then 0).
struct DecimalDigits {
  // The exact value of any double has at most 767 significant digits (a float's at most 112).
  static constexpr int capacity = 767;

  std::array<char, capacity> digits;  // '0'..'9'
  int count = 0;
  int exponent = 0;
};

// How a magnitude is rounded to the digits kept: to the nearest, an exact tie to the even
// neighbour or away from zero; or, whatever the digits dropped, toward zero or away from it.
enum class Rounding : std::uint8_t { nearest_ties_even, nearest_ties_away, toward_zero, away_from_zero };

// Two ways to convert, giving the same value wherever both apply. The fast one works in
// integer arithmetic on the significand and returns false where that would not fit (many
// digits, huge or tiny magnitudes); the general one rounds the exact decimal expansion that
// std::to_chars writes. The fast one may hold trailing zeros within count. value is finite.
bool fixed_digits_fast(float value, std::int32_t fraction_digits, DecimalDigits& rounded);
// The general ones take either kind of real (a float converts to double exactly).
void fixed_digits_general(double value, std::int32_t fraction_digits, DecimalDigits& rounded,
                          Rounding rounding = Rounding::nearest_ties_even);
bool scientific_digits_fast(float value, std::int32_t significant, DecimalDigits& rounded);
void scientific_digits_general(double value, std::int32_t significant, DecimalDigits& rounded,
                               Rounding rounding = Rounding::nearest_ties_even);

// The fast conversions with the rounded digits as one integer, for fields short enough to be
// written straight from it. fixed: n = |value| * 10^fraction_digits rounded (n <= 10^19).
// scientific: n has exactly `significant` digits and |value| is about n * 10^(exponent -
// significant); zero gives n = 0 and exponent 0. The 64-bit case is inline, the 128-bit one
// (_wide) is not.
bool fixed_integer_wide(BinaryParts parts, std::int32_t fraction_digits, std::uint64_t& n);
inline bool fixed_integer_fast(float value, std::int32_t fraction_digits, std::uint64_t& n) {
  const BinaryParts parts = binary_parts(value);
  n = 0;
  if (parts.significand == 0) return true;
  return round_narrow(parts, fraction_digits, n) || fixed_integer_wide(parts, fraction_digits, n);
}
bool scientific_integer_wide(BinaryParts parts, std::int32_t significant, std::uint64_t& n, std::int32_t& exponent);
// Forced inline: the compiler keeps it out of line for its size, and E fields pay for the call.
SIGNAL_FILE_ALWAYS_INLINE inline bool scientific_integer_fast(float value, std::int32_t significant, std::uint64_t& n,
                                                              std::int32_t& exponent) {
  constexpr int max_significant = 18;
  const BinaryParts parts = binary_parts(value);
  n = 0;
  exponent = 0;
  if (parts.significand == 0) return true;
  if (significant < 1 || significant > max_significant) return false;
  exponent = estimated_decimal_exponent(parts);
  NarrowScaled narrow;
  if (!scale_narrow(parts, significant - exponent, narrow))
    return scientific_integer_wide(parts, significant, n, exponent);
  const std::uint64_t limit = powers_of_ten_64[static_cast<std::size_t>(significant)];
  if (narrow.whole >= limit) {
    narrow = drop_digit(narrow);
    ++exponent;
  }
  round_significant_integer(narrow.whole, narrow.against_half, limit, n, exponent);
  return true;
}

// The same for a double, where |value| 10^p, p the power of ten that fraction_digits or the
// digits asked for give, has 0 <= p <= 22; false elsewhere.
bool fixed_integer_fast(double value, std::int32_t fraction_digits, std::uint64_t& n);
bool scientific_integer_fast(double value, std::int32_t significant, std::uint64_t& n, std::int32_t& exponent);

// Which digits a count of them counts: those after the point, or the significant ones.
enum class DigitPlaces : std::uint8_t { after_point, significant };

// |value| rounded to `count` digits of the kind: the fast conversion where it applies, which takes
// floats rounded to nearest with ties to even, and the general one where it does not.
template <DigitPlaces places, typename Real>
void rounded_digits(Real value, std::int32_t count, DecimalDigits& rounded, Rounding rounding) {
  constexpr bool after_point = places == DigitPlaces::after_point;
  if constexpr (std::is_same_v<Real, float>) {
    if (rounding == Rounding::nearest_ties_even &&
        (after_point ? fixed_digits_fast(value, count, rounded) : scientific_digits_fast(value, count, rounded)))
      return;
  }
  (after_point ? fixed_digits_general : scientific_digits_general)(value, count, rounded, rounding);
}

// |value| rounded to a multiple of 10^-fraction_digits (fraction_digits may be negative). Only
// the general conversion rounds otherwise than to nearest with ties to even, and only it takes
// doubles.
template <typename Real>
void fixed_digits(Real value, std::int32_t fraction_digits, DecimalDigits& rounded,
                  Rounding rounding = Rounding::nearest_ties_even) {
  rounded_digits<DigitPlaces::after_point>(value, fraction_digits, rounded, rounding);
}

// |value| rounded to `significant` (>= 1) significant digits; zero gives count = 0.
template <typename Real>
void scientific_digits(Real value, std::int32_t significant, DecimalDigits& rounded,
                       Rounding rounding = Rounding::nearest_ties_even) {
  rounded_digits<DigitPlaces::significant>(value, significant, rounded, rounding);
}

}  // namespace signal_file::detail
