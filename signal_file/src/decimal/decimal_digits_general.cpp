// The general conversion: std::to_chars writes the exact decimal expansion of the magnitude
// (149 fraction digits hold any float exactly), and that digit string is rounded half to even.

#include <charconv>
#include <cmath>
#include <string_view>

#include "decimal_digits.hpp"

namespace signal_file::detail {
namespace {

constexpr int exact_fraction_digits = 149;  // 2^-149 is the smallest float

// The exact magnitude with count = all its significant digits (no trailing zeros).
void exact_digits(float value, DecimalDigits& exact) {
  std::array<char, 39 + 1 + exact_fraction_digits> text;
  const auto written = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::fixed,
                                     exact_fraction_digits);
  const std::string_view expansion(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  exact.exponent = static_cast<int>(expansion.find('.'));
  int length = 0;  // from the first nonzero digit; past the capacity only zeros follow
  int last_nonzero = 0;
  for (const char c : expansion) {
    if (c == '.') continue;
    if (length == 0 && c == '0') {
      --exact.exponent;
      continue;
    }
    if (length < DecimalDigits::capacity) exact.digits[static_cast<std::size_t>(length)] = c;
    ++length;
    if (c != '0') last_nonzero = length;
  }
  exact.count = last_nonzero;
  if (exact.count == 0) exact.exponent = 0;
}

// Keeps the first `kept` significant digits, rounding to nearest, ties as asked; kept < 0 gives zero.
void round_to(DecimalDigits& digits, std::int64_t kept, Ties ties) {
  if (digits.count <= kept) return;
  if (kept < 0) {
    digits.count = 0;
    digits.exponent = 0;
    return;
  }
  const int keep = static_cast<int>(kept);
  const auto at = [&](int i) { return digits.digits[static_cast<std::size_t>(i)]; };
  const char next = at(keep);
  const bool tie = next == '5' && digits.count == keep + 1;
  const bool previous_odd = keep > 0 && (at(keep - 1) - '0') % 2 != 0;
  digits.count = keep;
  if (next < '5' || (tie && !previous_odd && ties == Ties::to_even)) {
    if (keep == 0) digits.exponent = 0;
    return;
  }
  int i = keep - 1;
  while (i >= 0 && at(i) == '9') --i;
  if (i < 0) {
    digits.digits[0] = '1';
    digits.count = 1;
    ++digits.exponent;
    return;
  }
  ++digits.digits[static_cast<std::size_t>(i)];
  digits.count = i + 1;
}

}  // namespace

void fixed_digits_general(float value, std::int32_t fraction_digits, DecimalDigits& rounded, Ties ties) {
  exact_digits(value, rounded);
  if (rounded.count != 0) round_to(rounded, std::int64_t{rounded.exponent} + fraction_digits, ties);
}

void scientific_digits_general(float value, std::int32_t significant, DecimalDigits& rounded) {
  exact_digits(value, rounded);
  round_to(rounded, significant, Ties::to_even);
}

}  // namespace signal_file::detail
