// The fast conversion of a double: |value| = m 2^q exactly with m < 2^53, so |value| 10^p for
// 0 <= p <= 22 is m 10^p (below 2^127) shifted by q, divided and rounded half to even exactly
// in 128 bits. Larger and smaller scales are left to the general conversion.

#include <bit>

#include "decimal_digits.hpp"
#include "decimal_integer.hpp"
#include "uint128.hpp"

namespace signal_file::detail {
namespace {

constexpr int max_power = 22;  // 10^22 < 2^74, and m < 2^53

struct DoubleParts {
  std::uint64_t significand;  // < 2^53
  std::int32_t exponent;
};

DoubleParts double_parts(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t fraction = bits & 0xfffffffffffffu;
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7ffu);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// m 2^q 10^p as its integer part and the sign of (fraction - 1/2); false beyond 128 bits.
bool scale(DoubleParts parts, int power, Uint128& whole, int& against_half) {
  if (power < 0 || power > max_power) return false;
  const Uint128 product = Uint128{parts.significand} * powers_of_ten_128[static_cast<std::size_t>(power)];
  const int q = parts.exponent;
  if (q >= 0) {
    if (q >= 128 || (product >> (127 - q)) != 0) return false;
    whole = product << q;
    against_half = -1;
    return true;
  }
  const int shift = -q;
  if (shift >= 128) {
    // product < 2^127 <= 2^(shift - 1), half a unit.
    whole = 0;
    against_half = -1;
    return true;
  }
  const Uint128 rest = product & ((Uint128{1} << shift) - 1);
  const Uint128 half = Uint128{1} << (shift - 1);
  whole = product >> shift;
  against_half = (rest > half) - (rest < half);
  return true;
}

constexpr Uint128 max_fast_integer = 10'000'000'000'000'000'000u;  // 10^19

}  // namespace

bool fixed_integer_fast(double value, std::int32_t fraction_digits, std::uint64_t& n) {
  const DoubleParts parts = double_parts(value);
  n = 0;
  if (parts.significand == 0) return true;
  Uint128 whole = 0;
  int against_half = 0;
  if (!scale(parts, fraction_digits, whole, against_half) || whole >= max_fast_integer) return false;
  n = round_half_even(static_cast<std::uint64_t>(whole), against_half);
  return true;
}

bool scientific_integer_fast(double value, std::int32_t significant, std::uint64_t& n, std::int32_t& exponent) {
  constexpr int max_significant = 18;
  const DoubleParts parts = double_parts(value);
  n = 0;
  exponent = 0;
  if (parts.significand == 0) return true;
  if (significant < 1 || significant > max_significant) return false;
  // e or e - 1 for 10^(e-1) <= |value| < 10^e, from the binary exponent (-1074 to 1023).
  const int binary_exponent = parts.exponent + static_cast<int>(std::bit_width(parts.significand)) - 1;
  exponent = floor_log10_pow2(binary_exponent) + 1;
  Uint128 whole = 0;
  int against_half = 0;
  if (!scale(parts, significant - exponent, whole, against_half)) return false;
  const std::uint64_t limit = powers_of_ten_64[static_cast<std::size_t>(significant)];
  if (whole >= limit && !scale(parts, significant - ++exponent, whole, against_half)) return false;
  round_significant_integer(static_cast<std::uint64_t>(whole), against_half, limit, n, exponent);
  return true;
}

}  // namespace signal_file::detail
