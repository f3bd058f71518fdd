/*
 * Turns a range of values into axis limits, evenly spaced ticks and their labels. axis_scale first
 * repairs the range, then takes a step from nice_step and places ticks at whole multiples of it.
 * tick_label relies on the resulting scale for its decimals, its tick spacing and the choice of
 * exponent form, so labels on one axis look alike.
 */
#include "axis_scale.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace signal_view {
namespace {

// The largest step of 1, 2 or 5 times a power of ten that still cuts the range into five or more.
double nice_step(double range) {
  // The range must be above zero for the logarithm. For 10, the magnitude is 1; factor 2 gives 5
  // intervals and passes, 5 gives only 2, so the step is 2.
  constexpr double least_intervals = 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(range / least_intervals)));
  double step = magnitude;
  for (const double factor : {2.0, 5.0, 10.0}) {
    // Factors rise, so the last that passes wins. The tolerance accepts a range that rounding left
    // just short of five steps.
    if (range / (factor * magnitude) >= least_intervals * (1 - 1e-9)) step = factor * magnitude;
  }
  return step;
}

bool exponent_form(const AxisScale& scale) {
  const double largest = std::max(std::abs(scale.low), std::abs(scale.high));
  return largest >= 1e7 || scale.decimals > 6;
}

}  // namespace

AxisScale axis_scale(double minimum, double maximum, bool widened) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) minimum = maximum = 0.0;
  if (maximum < minimum) std::swap(minimum, maximum);
  // Also catches nearly equal values, which would give a uselessly small step. A flat 8 becomes 4
  // to 12.
  if (maximum - minimum <= std::abs(maximum) * 1e-12) {
    const double spread = minimum == 0.0 ? 1.0 : std::abs(minimum) * 0.5;
    minimum -= spread;
    maximum += spread;
  }
  AxisScale scale;
  const double step = nice_step(maximum - minimum);
  // A step of 0.5 needs 1 decimal, 20 needs none. The small addend keeps a logarithm just below a
  // whole number from adding a decimal.
  scale.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  // Tick positions counted in steps. With 0.5 to 9.5 and step 1, the ticks run from 1 to 9, or
  // from 0 to 10 when widened.
  const double first = std::ceil(minimum / step - 1e-9);
  const double last = std::floor(maximum / step + 1e-9);
  scale.low = widened ? std::floor(minimum / step + 1e-9) * step : minimum;
  scale.high = widened ? std::ceil(maximum / step - 1e-9) * step : maximum;
  const double from = widened ? std::floor(minimum / step + 1e-9) : first;
  const double to = widened ? std::ceil(maximum / step - 1e-9) : last;
  // from and to are whole numbers some ten steps apart: the ticks are counted by an integer.
  const auto intervals = static_cast<int>(to - from);
  // Multiplying instead of adding the step repeatedly keeps rounding errors from piling up.
  for (int k = 0; k <= intervals; ++k) scale.ticks.push_back((from + static_cast<double>(k)) * step);
  return scale;
}

std::string tick_label(double value, const AxisScale& scale) {
  std::array<char, 40> text{};
  const double step = scale.ticks.size() >= 2 ? scale.ticks[1] - scale.ticks[0] : 1.0;
  if (std::abs(value) < step * 1e-6) value = 0.0;  // no "-0" from a sum of steps
  const int length = exponent_form(scale) ? std::snprintf(text.data(), text.size(), "%.3g", value)
                                          : std::snprintf(text.data(), text.size(), "%.*f", scale.decimals, value);
  return {text.data(), static_cast<std::size_t>(length)};
}

}  // namespace signal_view
