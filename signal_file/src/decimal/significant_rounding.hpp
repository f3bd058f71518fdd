#pragma once
// A 32-bit float's magnitude rounded once to s significant digits in double arithmetic, for the
// packed fields: its decimal exponent from the binary one and a table of powers of ten, the
// product with a power of ten, and one addition that rounds it to an integer.

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "compiler_attributes.hpp"
#include "decimal_integer.hpp"

namespace signal_file::detail {

// For 0 <= x < 2^52, x + 2^52 is x rounded to an integer, ties to even, in its low bits.
inline constexpr double integer_bias = 0x1p52;

inline std::uint64_t unbiased_integer(double biased) {
  return std::bit_cast<std::uint64_t>(biased) - std::bit_cast<std::uint64_t>(integer_bias);
}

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

inline double ten_power(std::int32_t i) {
  assert(i >= lowest_ten_power && i <= 56);
  return ten_powers[static_cast<std::size_t>(i - lowest_ten_power)];
}

// How far from an integer the product of a float with 10^i may lie and still be rounded: an
// exact one (0 <= i <= 12) any distance, which it cannot exceed, any other only farther than
// tie_margin from a tie, as its error is below 2^-20. Tabled rather than tested, so that values on
// both sides of exactness in one run cost no branch that is hard to foresee.
inline constexpr double tie_margin = 0x1p-12;
inline constexpr std::array<double, 97> farthest_from_integers = [] {
  std::array<double, 97> farthest{};
  for (int i = lowest_ten_power; i <= 56; ++i) {
    farthest[static_cast<std::size_t>(i - lowest_ten_power)] = i >= 0 && i <= 12 ? 1.0 : 0.5 - tie_margin;
  }
  return farthest;
}();

inline double farthest_from_integer(std::int32_t i) {
  assert(i >= lowest_ten_power && i <= 56);
  return farthest_from_integers[static_cast<std::size_t>(i - lowest_ten_power)];
}

// |value| rounded once to s significant digits in double arithmetic: with the decimal exponent
// e, |value| 10^(s - e) is exact for 0 <= s - e <= 12, and elsewhere a value whose product lies
// near a tie is not taken, nor are NaN and Inf. Of a normal float or zero.
struct SignificantRounding {
  double limit = 0;  // 10^significant
  std::uint64_t limit_integer = 0;
  std::uint64_t first_integer = 0;  // 10^(significant - 1)
  std::int32_t significant = 0;
};

inline SignificantRounding significant_rounding(std::int64_t significant) {
  assert(significant >= 1 && significant <= 19);
  const std::uint64_t limit = powers_of_ten_64[static_cast<std::size_t>(significant)];
  return {static_cast<double>(limit), limit, powers_of_ten_64[static_cast<std::size_t>(significant - 1)],
          static_cast<std::int32_t>(significant)};
}

// Of a normal float or zero: the decimal exponent e with 10^(e-1) <= |value| < 10^e (for zero,
// -38). From the binary exponent it is one of two, and the comparison with the tabled power of
// ten tells which: the tests check on every float that none lies between a power of ten and its
// entry. Of NaN and Inf it gives 39 or 40, which no caller uses.
inline std::int32_t decimal_exponent(std::uint32_t magnitude_bits, double magnitude) {
  assert(magnitude_bits == 0 || magnitude_bits >= 0x00800000u);
  const std::int32_t estimate = floor_log10_pow2(static_cast<std::int32_t>(magnitude_bits >> 23) - 127) + 1;
  return estimate + (magnitude >= ten_power(estimate));
}

// The significant digits n of |value| and its decimal exponent e after rounding (9.99.. rounded
// to 10.0.. raises it): 0.n 10^e; not taken where the rounding does not take the value.
struct SignificantDigits {
  std::uint64_t n = 0;
  std::int32_t exponent = 0;
  bool taken = false;
};

// |value| rounded, with its decimal exponent known.
SIGNAL_FILE_ALWAYS_INLINE inline SignificantDigits round_significant(const SignificantRounding& rounding,
                                                                     double magnitude, std::int32_t exponent) {
  const std::int32_t power = rounding.significant - exponent;
  const double scaled = magnitude * ten_power(power);
  const double biased = scaled + integer_bias;
  if (!(biased <= rounding.limit + integer_bias)) return {};  // NaN and Inf
  if (std::fabs(scaled - (biased - integer_bias)) > farthest_from_integer(power)) return {};
  const std::uint64_t n = unbiased_integer(biased);
  const bool rounded_up = n == rounding.limit_integer;
  return {rounded_up ? rounding.first_integer : n, exponent + rounded_up, true};
}

// The same, the decimal exponent found from the bits of |value|.
SIGNAL_FILE_ALWAYS_INLINE inline SignificantDigits round_significant(const SignificantRounding& rounding,
                                                                     std::uint32_t magnitude_bits) {
  const auto magnitude = static_cast<double>(std::bit_cast<float>(magnitude_bits));
  return round_significant(rounding, magnitude, decimal_exponent(magnitude_bits, magnitude));
}

}  // namespace signal_file::detail
