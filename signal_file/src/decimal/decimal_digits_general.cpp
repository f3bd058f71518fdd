// The general conversion: std::to_chars writes the exact decimal expansion of the magnitude (a
// real m 2^q with m odd has max(-q, 0) digits after the point), and that digit string is rounded
// as asked.

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

#include "decimal_digits.hpp"

namespace signal_file::detail {
namespace {

// The digits after the point of the exact expansion of a finite |value|: 1074 at most, for
// 2^-1074, the least double.
int exact_fraction_digits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ffu);
  std::uint64_t significand = bits & 0xfffffffffffffu;
  int exponent = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) significand |= std::uint64_t{1} << 52;
  if (significand == 0) return 0;
  exponent += std::countr_zero(significand);
  return exponent < 0 ? -exponent : 0;
}

// The exact magnitude with count = all its significant digits (no trailing zeros).
void exact_digits(double value, DecimalDigits& exact) {
  // The largest double has 309 digits before the point.
  std::array<char, 309 + 1 + 1074> text;
  const auto written = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::fixed,
                                     exact_fraction_digits(value));
  const std::string_view expansion(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  exact.exponent = static_cast<int>(std::min(expansion.find('.'), expansion.size()));
  int length = 0;  // from the first nonzero digit
  int last_nonzero = 0;
  for (const char c : expansion) {
    if (c == '.') continue;
    if (length == 0 && c == '0') {
      --exact.exponent;
      continue;
    }
    exact.digits[static_cast<std::size_t>(length)] = c;
    ++length;
    if (c != '0') last_nonzero = length;
  }
  exact.count = last_nonzero;
  if (exact.count == 0) exact.exponent = 0;
}

// Whether the digits dropped make the magnitude round away from zero: `next` is the first of
// them, and more_nonzero whether a nonzero digit follows it.
bool rounds_away(Rounding rounding, char next, bool more_nonzero, bool previous_odd) {
  switch (rounding) {
    case Rounding::nearest_ties_even: return next > '5' || (next == '5' && (more_nonzero || previous_odd));
    case Rounding::nearest_ties_away: return next >= '5';
    case Rounding::toward_zero: return false;
    case Rounding::away_from_zero: return next != '0' || more_nonzero;
  }
  return false;
}

// Keeps the first `kept` significant digits, rounding as asked. kept <= 0 leaves none, or,
// rounded up, a 1 in the place after the last kept (the place of 10^(exponent - kept)).
void round_to(DecimalDigits& digits, std::int64_t kept, Rounding rounding) {
  if (digits.count <= kept) return;
  const auto at = [&](std::int64_t i) { return digits.digits[static_cast<std::size_t>(i)]; };
  // Digits dropped in front of the first significant one are zeros.
  const char next = kept < 0 ? '0' : at(kept);
  const bool more_nonzero = kept < 0 || digits.count > kept + 1;
  const bool previous_odd = kept > 0 && (at(kept - 1) - '0') % 2 != 0;
  if (!rounds_away(rounding, next, more_nonzero, previous_odd)) {
    digits.count = static_cast<int>(std::max<std::int64_t>(kept, 0));
    if (digits.count == 0) digits.exponent = 0;
    return;
  }
  if (kept <= 0) {
    // Rounded up to one unit of the last place kept, 10^(exponent - kept).
    digits.exponent = static_cast<int>(digits.exponent - kept + 1);
    digits.digits[0] = '1';
    digits.count = 1;
    return;
  }
  std::int64_t i = kept - 1;
  while (i >= 0 && at(i) == '9') --i;
  if (i < 0) {
    digits.digits[0] = '1';
    digits.count = 1;
    ++digits.exponent;
    return;
  }
  ++digits.digits[static_cast<std::size_t>(i)];
  digits.count = static_cast<int>(i + 1);
}

}  // namespace

void fixed_digits_general(double value, std::int32_t fraction_digits, DecimalDigits& rounded, Rounding rounding) {
  exact_digits(value, rounded);
  if (rounded.count != 0) round_to(rounded, std::int64_t{rounded.exponent} + fraction_digits, rounding);
}

void scientific_digits_general(double value, std::int32_t significant, DecimalDigits& rounded, Rounding rounding) {
  exact_digits(value, rounded);
  round_to(rounded, significant, rounding);
}

}  // namespace signal_file::detail
