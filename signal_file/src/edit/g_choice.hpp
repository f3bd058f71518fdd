#pragma once
// G's choice between its F and E forms, made as GNU Fortran makes it: |value| is compared in
// float arithmetic with 0.1 (1 - r), 10^d - r and the bounds 10^(i-1) (1 - r) between i - 1 and
// i digits before the point, r being 0.5 / 10^d. Values next to a bound can thus take the other
// side than the exactly rounded value would.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "compiler_attributes.hpp"
#include "decimal_digits.hpp"
#include "decimal_integer.hpp"

namespace signal_file::detail {

// The choice of the E form, where a count of digits after the point is given otherwise (not an
// optional: that comes back through memory, slowly, on a hot path).
inline constexpr std::int64_t g_takes_e_form = -1;

// Powers of ten as the runtime forms them: repeated float multiplication.
inline constexpr std::array<float, 39> float_powers_of_ten = [] {
  std::array<float, 39> powers{};
  powers[0] = 1.0f;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10.0f;
  return powers;
}();

constexpr float float_power_of_ten(std::int64_t n) {
  assert(n >= 0);
  return n < 39 ? float_powers_of_ten[static_cast<std::size_t>(n)] : std::numeric_limits<float>::infinity();
}

// The runtime's bounds for G with d digits, in float: 10^d, 1 - r with r = 0.5 / 10^d, and
// 0.1 (1 - r) formed in double. Tabled, as the division is slow; from d = 39 on, 10^d is infinite.
struct GBounds {
  float power;
  float scale;
  float low;
};

constexpr GBounds g_bounds_of(float power) {
  const float scale = 1.0f - 0.5f / power;
  return {power, scale, static_cast<float>(0.1 * static_cast<double>(scale))};
}

inline constexpr std::array<GBounds, 39> g_bounds_table = [] {
  std::array<GBounds, 39> table{};
  for (std::size_t d = 0; d < table.size(); ++d) table[d] = g_bounds_of(float_powers_of_ten[d]);
  return table;
}();

inline constexpr GBounds g_bounds_beyond{std::numeric_limits<float>::infinity(), 1.0f, static_cast<float>(0.1)};

// The digits after the point of G's F form with d digits for value, or g_takes_e_form.
SIGNAL_FILE_ALWAYS_INLINE constexpr std::int64_t g_places(std::int64_t d, float value) {
  if (d <= 0) return g_takes_e_form;
  if (value == 0.0f) return d - 1;
  const float m = std::fabs(value);
  const GBounds& g = d < 39 ? g_bounds_table[static_cast<std::size_t>(d)] : g_bounds_beyond;
  if (m < g.low || 0.5f >= g.power - m) return g_takes_e_form;
  // The runtime finds the first bound above m by bisection. The bounds increase tenfold, and
  // from the binary exponent b, i = floor(b log10 2) + 2 is that bound or the one before it
  // (2^b is at least 1.01 times 10^(i-2)), so one branch-free step finds the same (checked
  // on every float for d <= 12).
  const std::int64_t last = std::min<std::int64_t>(d, 64) + 1;
  const int binary_exponent = static_cast<int>((std::bit_cast<std::uint32_t>(m) >> 23) & 0xffu) - 127;
  std::int64_t i = std::clamp<std::int64_t>(floor_log10_pow2(binary_exponent) + 2, 1, last);
  i += static_cast<std::int64_t>(i < last && m >= float_power_of_ten(i - 1) * g.scale);
  return d + 1 - i;
}

// Powers of ten of a double as the runtime forms them: repeated multiplication.
inline constexpr std::array<double, 309> double_powers_of_ten = [] {
  std::array<double, 309> powers{};
  powers[0] = 1.0;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10.0;
  return powers;
}();

template <typename Real>
constexpr Real runtime_power_of_ten(std::int64_t n) {
  assert(n >= 0);
  if constexpr (std::is_same_v<Real, float>) {
    return float_power_of_ten(n);
  } else {
    return n < 309 ? double_powers_of_ten[static_cast<std::size_t>(n)] : std::numeric_limits<double>::infinity();
  }
}

// G's choice for either kind of real and any rounding of the magnitude, as g_places makes it
// with r = 0.5: r is 0 where the magnitude rounds toward zero and 1 where it rounds away from it,
// and the comparisons are made in the real's own arithmetic (0.1 (1 - r / 10^d) in double).
template <typename Real>
std::int64_t g_places_rounded(std::int64_t d, Real value, Rounding rounding) {
  if (d <= 0) return g_takes_e_form;
  if (value == Real{0}) return d - 1;
  const Real m = std::fabs(value);
  const Real r = rounding == Rounding::toward_zero      ? Real{0}
                 : rounding == Rounding::away_from_zero ? Real{1}
                                                        : Real{0.5};
  const Real power = runtime_power_of_ten<Real>(d);
  const Real scale = Real{1} - r / power;
  const auto low = static_cast<Real>(0.1 * static_cast<double>(scale));
  if (m < low || r >= power - m) return g_takes_e_form;
  // The first bound 10^(i-1) (1 - r / 10^d) above m, for i from 1 to d + 1; m < 10^d, so the
  // loop ends within the real's decimal exponents.
  std::int64_t i = 1;
  while (i <= d && m >= runtime_power_of_ten<Real>(i - 1) * scale) ++i;
  return d + 1 - i;
}

inline constexpr std::int32_t max_tabled_g_digits = 7;

// Where G with 1 <= d <= max_tabled_g_digits takes the E form, as bits of |value|: below 0.1
// (1 - r) but for zero, and from the least float m with 0.5 >= 10^d - m in float arithmetic on.
// Two comparisons straight from the value tell it, so that a run's branch on the form, which
// values on both sides of a bound make hard to foresee, is settled as early as it can be.
struct GEFormBounds {
  std::uint32_t low_less_one = 0;  // the bits of 0.1 (1 - r), less 1: |value| bits - 1 below it
  std::uint32_t top = 0;
};

constexpr GEFormBounds g_e_form_bounds_of(std::int64_t d) {
  const GBounds& g = g_bounds_table[static_cast<std::size_t>(d)];
  std::uint32_t low = 0;
  auto high = std::bit_cast<std::uint32_t>(g.power);
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (0.5f >= g.power - std::bit_cast<float>(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return {std::bit_cast<std::uint32_t>(g.low) - 1, low};
}

inline constexpr std::array<GEFormBounds, max_tabled_g_digits> g_e_form_bounds = [] {
  std::array<GEFormBounds, max_tabled_g_digits> bounds{};
  for (std::size_t d = 1; d <= bounds.size(); ++d) bounds[d - 1] = g_e_form_bounds_of(static_cast<std::int64_t>(d));
  return bounds;
}();

SIGNAL_FILE_ALWAYS_INLINE inline bool g_tabled_e_form(const GEFormBounds& bounds, std::uint32_t magnitude_bits) {
  return (magnitude_bits - 1 < bounds.low_less_one) | (magnitude_bits >= bounds.top);
}

// The same choice tabled for 1 <= d <= max_tabled_g_digits, for runs of fields. g_places
// compares |value| with floats, so its choice changes exactly at the bits of those floats, which
// order non-negative floats as their values do: past zero, at 0.1 (1 - r), at each 10^(i-1)
// (1 - r) for 1 <= i <= d, and at the E form's top. No binary exponent (binade) holds two of
// them, so within one the choice changes at most once, at `threshold`; the tests check the
// tables against g_places on every float. The binades of NaN and Inf take the E form, whose
// editor leaves them to the general way.
struct GChoiceStep {
  std::uint32_t threshold = 0;
  std::array<std::int8_t, 2> choice{};  // below the threshold, and from it on
};

using GChoiceSteps = std::array<GChoiceStep, 256>;

constexpr GChoiceSteps g_choice_steps_of(std::int64_t d) {
  const GBounds& g = g_bounds_table[static_cast<std::size_t>(d)];
  std::array<std::uint32_t, max_tabled_g_digits + 3> changes{1, std::bit_cast<std::uint32_t>(g.low),
                                                             g_e_form_bounds_of(d).top};
  for (std::int64_t i = 1; i <= d; ++i) {
    changes[static_cast<std::size_t>(i + 2)] = std::bit_cast<std::uint32_t>(float_power_of_ten(i - 1) * g.scale);
  }
  GChoiceSteps steps{};
  for (std::uint32_t binade = 0; binade < 255; ++binade) {
    const std::uint32_t first = binade << 23;
    const std::uint32_t last = first | 0x7fffffu;
    std::uint32_t threshold = first;
    for (std::size_t k = 0; k < static_cast<std::size_t>(d + 3); ++k) {
      if (changes[k] <= first || changes[k] > last) continue;
      if (threshold != first) throw "G's choice changes twice within a binade";
      threshold = changes[k];
    }
    steps[binade] = {threshold,
                     {static_cast<std::int8_t>(g_places(d, std::bit_cast<float>(first))),
                      static_cast<std::int8_t>(g_places(d, std::bit_cast<float>(last)))}};
  }
  steps[255] = {0, {static_cast<std::int8_t>(g_takes_e_form), static_cast<std::int8_t>(g_takes_e_form)}};
  return steps;
}

inline constexpr std::array<GChoiceSteps, max_tabled_g_digits> g_choice_steps = [] {
  std::array<GChoiceSteps, max_tabled_g_digits> tables{};
  for (std::size_t d = 1; d <= tables.size(); ++d) tables[d - 1] = g_choice_steps_of(static_cast<std::int64_t>(d));
  return tables;
}();

// g_places(d, value) for a finite value, by the table of d, from the bits of |value|.
SIGNAL_FILE_ALWAYS_INLINE inline std::int32_t g_tabled_places(const GChoiceSteps& steps, std::uint32_t magnitude_bits) {
  const GChoiceStep& step = steps[magnitude_bits >> 23];
  return step.choice[magnitude_bits >= step.threshold];
}

}  // namespace signal_file::detail
