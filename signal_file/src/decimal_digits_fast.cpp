// The fast conversion: |value| = m * 2^q exactly, so |value| * 10^p is a ratio of integers that
// fits 128 bits for the precisions in use; it is divided and rounded half to even exactly.

#include <bit>
#include <cstring>

#include "decimal_digits.hpp"

namespace signal_file::detail {
namespace {

__extension__ using Uint128 = unsigned __int128;

struct BinaryParts {
  std::uint32_t significand;  // m < 2^24
  std::int32_t exponent;      // q
};

BinaryParts binary_parts(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t fraction = bits & 0x7fffffu;
  const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xffu);
  if (biased == 0) return {fraction, -149};
  return {fraction | 0x800000u, biased - 150};
}

constexpr int max_positive_power = 30;  // m * 10^30 < 2^124
constexpr int max_negative_power = 38;  // 10^38 < 2^127

constexpr std::array<Uint128, max_negative_power + 1> powers_of_ten = [] {
  std::array<Uint128, max_negative_power + 1> powers{};
  Uint128 power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// m * 2^q * 10^p split into its integer part and the sign of (fraction - 1/2).
struct Scaled {
  Uint128 whole;
  int against_half;
};

// m * 10^p < 2^64 for p <= 11; the usual case (moderate magnitudes, few digits) stays in 64 bits.
constexpr int max_narrow_power = 11;

bool scale(BinaryParts parts, int power, Scaled& scaled) {
  const int q = parts.exponent;
  if (power >= 0 && power <= max_narrow_power && q < 0 && q > -64) {
    const std::uint64_t product = parts.significand * static_cast<std::uint64_t>(powers_of_ten[static_cast<std::size_t>(power)]);
    const int shift = -q;
    const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    scaled = {product >> shift, (rest > half) - (rest < half)};
    return true;
  }
  const Uint128 m = parts.significand;
  if (power >= 0) {
    if (power > max_positive_power) return false;
    const Uint128 product = m * powers_of_ten[static_cast<std::size_t>(power)];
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
  Uint128 divisor = powers_of_ten[static_cast<std::size_t>(-power)];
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

std::uint64_t round_half_even(const Scaled& scaled) {
  const auto whole = static_cast<std::uint64_t>(scaled.whole);
  const bool up = scaled.against_half > 0 || (scaled.against_half == 0 && (whole & 1) != 0);
  return whole + (up ? 1 : 0);
}

constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The number of decimal digits of n >= 1: from its bit length, then one comparison.
int decimal_length(std::uint64_t n) {
  const int estimate = (std::bit_width(n) * 1233) >> 12;  // floor(bits * log10 2)
  return estimate + (n >= static_cast<std::uint64_t>(powers_of_ten[static_cast<std::size_t>(estimate)]) ? 1 : 0);
}

// Writes the `length` decimal digits of n (leading zeros if n is shorter), two at a time.
void write_digits(char* out, std::uint64_t n, int length) {
  char* end = out + length;
  while (end - out >= 2) {
    end -= 2;
    std::memcpy(end, &digit_pairs[static_cast<std::size_t>(2 * (n % 100))], 2);
    n /= 100;
  }
  if (end != out) *out = static_cast<char>('0' + n % 10);
}

constexpr std::uint64_t max_fast_integer = 10'000'000'000'000'000'000u;  // 10^19

}  // namespace

bool fixed_digits_fast(float value, std::int32_t fraction_digits, DecimalDigits& rounded) {
  const BinaryParts parts = binary_parts(value);
  rounded.count = 0;
  rounded.exponent = 0;
  if (parts.significand == 0) return true;
  Scaled scaled;
  if (!scale(parts, fraction_digits, scaled) || scaled.whole >= max_fast_integer) return false;
  const std::uint64_t n = round_half_even(scaled);
  if (n == 0) return true;
  rounded.count = decimal_length(n);
  rounded.exponent = rounded.count - fraction_digits;
  write_digits(rounded.digits.data(), n, rounded.count);
  return true;
}

bool scientific_digits_fast(float value, std::int32_t significant, DecimalDigits& rounded) {
  constexpr int max_significant = 18;
  const BinaryParts parts = binary_parts(value);
  rounded.count = 0;
  rounded.exponent = 0;
  if (parts.significand == 0) return true;
  if (significant < 1 || significant > max_significant) return false;
  // 10^(e-1) <= |value| < 10^e for e = estimate or estimate + 1: floor(b log10 2) + 1,
  // with 2^b <= |value| < 2^(b+1).
  const int b = parts.exponent + std::bit_width(parts.significand) - 1;
  int exponent = ((b * 315653) >> 20) + 1;
  Scaled scaled;
  if (!scale(parts, significant - exponent, scaled)) return false;
  const auto limit = static_cast<std::uint64_t>(powers_of_ten[static_cast<std::size_t>(significant)]);
  if (scaled.whole >= limit && !scale(parts, significant - ++exponent, scaled)) return false;
  std::uint64_t n = round_half_even(scaled);
  if (n == limit) {
    n /= 10;
    ++exponent;
  }
  rounded.count = significant;
  rounded.exponent = exponent;
  write_digits(rounded.digits.data(), n, significant);
  return true;
}

}  // namespace signal_file::detail
