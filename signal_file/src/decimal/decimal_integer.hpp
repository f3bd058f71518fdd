#pragma once
// The integer arithmetic of the fast decimal conversion that every short F and E field runs
// through, inline so that it compiles into the field code: the float's significand and
// exponent, rounding m * 2^q * 10^p in 64 bits, and digits written two at a time.

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace signal_file::detail {

// |value| = significand * 2^exponent exactly.
struct BinaryParts {
  std::uint32_t significand;  // < 2^24
  std::int32_t exponent;
};

inline BinaryParts binary_parts(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t fraction = bits & 0x7fffffu;
  const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xffu);
  if (biased == 0) return {fraction, -149};
  return {fraction | 0x800000u, biased - 150};
}

// floor(e log10 2) by a multiply and a shift: 315653 / 2^20 exceeds log10 2 by 1.6e-7, which
// first moves a floor at e = 2621 (and -2621), so it is exact for -2620 <= e <= 2620 (the tests
// check every one). A float's binary exponents are -149 to 128, a significand's bit count at
// most 64.
inline constexpr int max_log10_pow2_exponent = 2620;
constexpr int floor_log10_pow2(int e) {
  assert(e >= -max_log10_pow2_exponent && e <= max_log10_pow2_exponent);
  return (e * 315653) >> 20;
}

// e or e - 1 for 10^(e-1) <= |value| < 10^e: floor(b log10 2) + 1 with 2^b <= |value| < 2^(b+1).
inline int estimated_decimal_exponent(BinaryParts parts) {
  const int b = parts.exponent + static_cast<int>(std::bit_width(parts.significand)) - 1;
  return floor_log10_pow2(b) + 1;
}

inline constexpr std::array<std::uint64_t, 20> powers_of_ten_64 = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// significand * 10^power < 2^64 for power <= 11.
inline constexpr int max_narrow_power = 11;

// significand * 2^exponent * 10^power as its integer part and the sign of (fraction - 1/2),
// for the common case that stays in 64 bits: 0 <= power <= 11 and -64 < exponent < 0.
struct NarrowScaled {
  std::uint64_t whole;
  int against_half;
  bool exact;  // no fraction at all
};

inline bool scale_narrow(BinaryParts parts, int power, NarrowScaled& scaled) {
  if (power < 0 || power > max_narrow_power || parts.exponent >= 0 || parts.exponent <= -64) return false;
  const std::uint64_t product = parts.significand * powers_of_ten_64[static_cast<std::size_t>(power)];
  const int shift = -parts.exponent;
  const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  scaled = {product >> shift, (rest > half) - (rest < half), rest == 0};
  return true;
}

// The same value with one digit less: whole / 10, and the dropped digit with the old fraction
// as the new fraction.
inline NarrowScaled drop_digit(const NarrowScaled& scaled) {
  const auto digit = static_cast<int>(scaled.whole % 10);
  const int against_half = digit != 5 ? (digit > 5) - (digit < 5) : (scaled.exact ? 0 : 1);
  return {scaled.whole / 10, against_half, digit == 0 && scaled.exact};
}

// Branch-free: which way a value rounds is as good as random.
inline std::uint64_t round_half_even(std::uint64_t whole, int against_half) {
  return whole +
         (static_cast<std::uint64_t>(against_half > 0) | (static_cast<std::uint64_t>(against_half == 0) & whole));
}

// The integer n of `significant` digits rounded to nearest with ties to even from whole and the
// sign of its fraction less 1/2, whole < limit = 10^significant, with the decimal exponent: where
// the rounding carries into 10^significant, n is 10^(significant - 1) and the exponent one more.
inline void round_significant_integer(std::uint64_t whole, int against_half, std::uint64_t limit, std::uint64_t& n,
                                      std::int32_t& exponent) {
  n = round_half_even(whole, against_half);
  if (n == limit) {
    n /= 10;
    ++exponent;
  }
}

inline bool round_narrow(BinaryParts parts, int power, std::uint64_t& n) {
  NarrowScaled scaled;
  if (!scale_narrow(parts, power, scaled)) return false;
  n = round_half_even(scaled.whole, scaled.against_half);
  return true;
}

inline constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the last `count` decimal digits of n (zeros where n is shorter) to end the text at
// `end`; returns where they begin and leaves in n what is left of it.
template <typename Unsigned>
inline char* put_last_digits_of(char* end, Unsigned& n, std::int64_t count) {
  assert(count >= 0);
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &digit_pairs[static_cast<std::size_t>(2 * (n % 100))], 2);
    n /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

inline char* put_last_digits(char* end, std::uint64_t& n, std::int64_t count) {
  // Most fields' digits fit 32 bits, where dividing by 100 takes half the instructions.
  if (n > UINT32_MAX) return put_last_digits_of(end, n, count);
  auto narrow = static_cast<std::uint32_t>(n);
  end = put_last_digits_of(end, narrow, count);
  n = narrow;
  return end;
}

// Writes all digits of n (one 0 for 0) to end at `end`; returns where they begin.
inline char* put_all_digits(char* end, std::uint64_t n) {
  while (n >= 100) end = put_last_digits(end, n, 2);
  if (n >= 10) return put_last_digits(end, n, 2);
  *--end = static_cast<char>('0' + n);
  return end;
}

// The eight decimal digits of n < 10^8 as byte values 0 to 9, the most significant in the
// lowest byte (the first in memory on a little-endian machine): n is split into halves of four
// digits, those into pairs and the pairs into digits, every lane at once, each division by 100
// or 10 a multiply and a shift that is exact for the lane's values. A lane x with quotient q by
// b moves up as the remainder: (x << s) + q (1 - b 2^s) holds q below and x - q b above.
inline std::uint64_t eight_digit_values(std::uint32_t n) {
  assert(n < 100'000'000);
  const std::uint64_t high = n / 10000;
  std::uint64_t lanes = (std::uint64_t{n} << 32) + high * (1 - (std::uint64_t{10000} << 32));
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007f0000007fu;
  lanes = (lanes << 16) + hundreds * (1 - (std::uint64_t{100} << 16));
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000f000f000f000fu;
  return (lanes << 8) + tens * (1 - (std::uint64_t{10} << 8));
}

// The number of decimal digits of n >= 1.
inline int decimal_length(std::uint64_t n) {
  assert(n >= 1);
  const int estimate = floor_log10_pow2(static_cast<int>(std::bit_width(n)));
  return estimate + (n >= powers_of_ten_64[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

}  // namespace signal_file::detail
