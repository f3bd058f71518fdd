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
DecimalDigits exact_digits(float value) {
  std::array<char, 39 + 1 + exact_fraction_digits> text;
  const auto written =
      std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::fixed,
                    exact_fraction_digits);
  const std::string_view expansion(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  const std::size_t point = expansion.find('.');
  DecimalDigits exact;
  exact.exponent = static_cast<int>(point);
  int last_nonzero = 0;
  for (const char c : expansion) {
    if (c == '.') continue;
    if (exact.count == 0 && c == '0') {
      --exact.exponent;
      continue;
    }
    exact.digits[static_cast<std::size_t>(exact.count++)] = c;
    if (c != '0') last_nonzero = exact.count;
  }
  exact.count = last_nonzero;
  if (exact.count == 0) exact.exponent = 0;
  return exact;
}

// Keeps the first `kept` significant digits of the exact value, rounding half to even.
DecimalDigits round_to(DecimalDigits exact, int kept) {
  if (exact.count <= kept) return exact;
  if (kept < 0) return DecimalDigits{};
  const auto at = [&](int i) { return exact.digits[static_cast<std::size_t>(i)]; };
  const char next = at(kept);
  const bool tie = next == '5' && exact.count == kept + 1;
  const bool previous_odd = kept > 0 && (at(kept - 1) - '0') % 2 != 0;
  exact.count = kept;
  if (next < '5' || (tie && !previous_odd)) {
    if (kept == 0) exact.exponent = 0;
    return exact;
  }
  int i = kept - 1;
  while (i >= 0 && at(i) == '9') --i;
  if (i < 0) {
    exact.digits[0] = '1';
    exact.count = 1;
    ++exact.exponent;
    return exact;
  }
  ++exact.digits[static_cast<std::size_t>(i)];
  exact.count = i + 1;
  return exact;
}

}  // namespace

DecimalDigits fixed_digits_general(float value, std::int32_t fraction_digits) {
  const DecimalDigits exact = exact_digits(value);
  if (exact.count == 0) return exact;
  const std::int64_t kept = std::int64_t{exact.exponent} + fraction_digits;
  if (kept < 0) return DecimalDigits{};
  return round_to(exact, kept > exact.count ? exact.count : static_cast<int>(kept));
}

DecimalDigits scientific_digits_general(float value, std::int32_t significant) {
  const DecimalDigits exact = exact_digits(value);
  return round_to(exact, significant > exact.count ? exact.count : significant);
}

}  // namespace signal_file::detail
