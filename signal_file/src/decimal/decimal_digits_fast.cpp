// The fast conversion: |value| = m * 2^q exactly, so |value| * 10^p is a ratio of integers that
// fits 128 bits for the precisions in use; it is divided and rounded half to even exactly.

#include <bit>

#include "decimal_digits.hpp"
#include "decimal_integer.hpp"
#include "uint128.hpp"

namespace signal_file::detail {
namespace {

constexpr int max_positive_power = 30;  // m * 10^30 < 2^124
constexpr int max_negative_power = max_power_of_ten_128;

// m * 2^q * 10^p split into its integer part and the sign of (fraction - 1/2).
struct Scaled {
  Uint128 whole;
  int against_half;
};

bool scale(BinaryParts parts, int power, Scaled& scaled) {
  if (NarrowScaled narrow; scale_narrow(parts, power, narrow)) {
    scaled = {narrow.whole, narrow.against_half};
    return true;
  }
  const int q = parts.exponent;
  const Uint128 m = parts.significand;
  if (power >= 0) {
    if (power > max_positive_power) return false;
    const Uint128 product = m * powers_of_ten_128[static_cast<std::size_t>(power)];
    if (q >= 0) {
      if (q >= 128 || (product >> (127 - q)) != 0) return false;
      scaled = {product << q, -1};
      return true;
    }
    const int shift = -q;
    if (shift >= 125) {
      scaled = {0, -1};
      return true;
    }
    const Uint128 rest = product & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    scaled = {product >> shift, (rest > half) - (rest < half)};
    return true;
  }
  if (-power > max_negative_power) return false;
  Uint128 divisor = powers_of_ten_128[static_cast<std::size_t>(-power)];
  Uint128 dividend = m;
  if (q >= 0) {
    dividend <<= q;  // m < 2^24 and q <= 104
  } else {
    // The divisor stays below 2^127 so that twice the remainder cannot overflow; a larger one
    // exceeds twice the dividend, which then rounds to 0.
    if (-q >= 126 || (divisor >> (126 + q)) != 0) {
      scaled = {0, -1};
      return true;
    }
    divisor <<= -q;
  }
  const Uint128 rest2 = 2 * (dividend % divisor);
  scaled = {dividend / divisor, (rest2 > divisor) - (rest2 < divisor)};
  return true;
}

constexpr std::uint64_t max_fast_integer = 10'000'000'000'000'000'000u;  // 10^19

}  // namespace

bool fixed_integer_wide(BinaryParts parts, std::int32_t fraction_digits, std::uint64_t& n) {
  n = 0;
  Scaled scaled;
  if (!scale(parts, fraction_digits, scaled) || scaled.whole >= max_fast_integer) return false;
  n = round_half_even(static_cast<std::uint64_t>(scaled.whole), scaled.against_half);
  return true;
}

bool scientific_integer_wide(BinaryParts parts, std::int32_t significant, std::uint64_t& n, std::int32_t& exponent) {
  exponent = estimated_decimal_exponent(parts);
  Scaled scaled;
  if (!scale(parts, significant - exponent, scaled)) return false;
  const std::uint64_t limit = powers_of_ten_64[static_cast<std::size_t>(significant)];
  if (scaled.whole >= limit && !scale(parts, significant - ++exponent, scaled)) return false;
  round_significant_integer(static_cast<std::uint64_t>(scaled.whole), scaled.against_half, limit, n, exponent);
  return true;
}

bool fixed_digits_fast(float value, std::int32_t fraction_digits, DecimalDigits& rounded) {
  std::uint64_t n = 0;
  if (!fixed_integer_fast(value, fraction_digits, n)) return false;
  rounded.count = n == 0 ? 0 : decimal_length(n);
  rounded.exponent = n == 0 ? 0 : rounded.count - fraction_digits;
  put_last_digits(rounded.digits.data() + rounded.count, n, rounded.count);
  return true;
}

bool scientific_digits_fast(float value, std::int32_t significant, DecimalDigits& rounded) {
  std::uint64_t n = 0;
  if (!scientific_integer_fast(value, significant, n, rounded.exponent)) return false;
  rounded.count = n == 0 ? 0 : significant;
  put_last_digits(rounded.digits.data() + rounded.count, n, rounded.count);
  return true;
}

}  // namespace signal_file::detail
