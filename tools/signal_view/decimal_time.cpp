/*
 * Keeps the interval as a 64-bit integer over a power of ten and multiplies that integer by the
 * step count, so times pick up no binary rounding. The constructor decides once whether this form
 * holds; time_text and time_value fall back to floating point when it does not, or when a product
 * overflows.
 */
#include "decimal_time.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "number_text.hpp"

namespace signal_view {
namespace {

// Exact powers of ten in double reach 10^22.
constexpr int exact_power_limit = 22;

double power_of_ten(int exponent) {
  double power = 1.0;
  for (int i = 0; i < exponent; ++i) power *= 10.0;
  return power;
}

}  // namespace

DecimalInterval::DecimalInterval(float interval) : interval_(interval) {
  if (!std::isfinite(interval)) return;
  const double thousandths = std::round(double{interval} * 1000.0);
  // 0.05f gives 50 thousandths, and 50 / 1000 reads back as the same float, so it is taken. 1e-4f
  // rounds to 0 thousandths, which does not read back, and goes to the other branch.
  if (std::abs(thousandths) < 1e15 && static_cast<float>(thousandths / 1000.0) == interval) {
    units_ = static_cast<std::int64_t>(thousandths);
    decimals_ = 3;
  } else {
    // The shortest decimal, "d.ddde-xx": its digits make the units.
    std::array<char, 32> text{};
    auto* const end =
        std::to_chars(text.data(), text.data() + text.size(), std::abs(interval), std::chars_format::scientific).ptr;
    std::int64_t digits = 0;
    int digit_count = 0;
    const char* c = text.data();
    for (; c != end && *c != 'e'; ++c) {
      if (*c == '.') continue;
      digits = digits * 10 + (*c - '0');
      ++digit_count;
    }
    // to_chars writes no terminator; the zero-filled array supplies the one atoi needs.
    const int exponent = std::atoi(c + 1);
    // For "1.25e-05" the digits are 125, and 3 - 1 + 5 gives 7 decimals: 125 * 10^-7.
    decimals_ = digit_count - 1 - exponent;
    for (; decimals_ < 0; ++decimals_) {
      if (__builtin_mul_overflow(digits, 10, &digits)) return;  // beyond 9.2e18 s
    }
    units_ = interval < 0 ? -digits : digits;
  }
  // 1500 * 10^-3 becomes 15 * 10^-1; smaller units let more steps fit before a product overflows.
  while (decimals_ > 0 && units_ % 10 == 0) {
    units_ /= 10;
    --decimals_;
  }
  exact_ = true;
}

double DecimalInterval::value() const { return time_value(1); }

std::string DecimalInterval::time_text(std::int64_t steps) const {
  std::int64_t product = 0;
  if (!exact_ || __builtin_mul_overflow(steps, units_, &product)) {
    return shortest_text(static_cast<float>(steps) * interval_);
  }
  if (product == 0) return "0";
  const bool negative = product < 0;
  // Negated as unsigned, because the lowest 64-bit integer has no positive counterpart.
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::string digits = std::to_string(magnitude);
  const auto decimals = static_cast<std::size_t>(decimals_);
  // Zeros before the digits where there are fewer of them than decimals: 5 * 10^-3 -> 0.005.
  const std::string padded = std::string(digits.size() <= decimals ? decimals + 1 - digits.size() : 0, '0') + digits;
  // 3 steps of 0.05 give product 15 with 2 decimals: padded to "015", then split into "0" and
  // "15".
  std::string text = padded.substr(0, padded.size() - decimals);
  std::string fraction = padded.substr(padded.size() - decimals);
  // For a fraction of zeros only, npos + 1 wraps to 0 and the whole of it is erased.
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += "." + fraction;
  return negative ? "-" + text : text;
}

double DecimalInterval::time_value(std::int64_t steps) const {
  std::int64_t product = 0;
  if (!exact_ || __builtin_mul_overflow(steps, units_, &product)) {
    return static_cast<double>(steps) * double{interval_};
  }
  // An integer below 2^53 over an exact power of ten is rounded once, to the nearest double.
  constexpr std::int64_t exact_integer_limit = std::int64_t{1} << 53;
  if (decimals_ <= exact_power_limit && product < exact_integer_limit && product > -exact_integer_limit) {
    return static_cast<double>(product) / power_of_ten(decimals_);
  }
  return std::strtod(time_text(steps).c_str(), nullptr);
}

}  // namespace signal_view
