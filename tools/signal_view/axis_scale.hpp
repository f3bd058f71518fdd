#pragma once
// The range of a plot axis and its ticks at readable steps of 1, 2 or 5 times a power of ten.

#include <string>
#include <vector>

namespace signal_view {

struct AxisScale {
  double low = 0.0;   // the value at the axis' start
  double high = 1.0;  // at its end; above low
  std::vector<double> ticks;
  int decimals = 0;  // that the tick labels need
};

// Ticks every step, six to eleven of them, between minimum and maximum. widened: the range grows
// to the ticks around the values (an amplitude axis); else it is the values' range (a time
// axis). An empty range is widened around its value: a flat 0 gets -1 to 1, 0 in the middle.
AxisScale axis_scale(double minimum, double maximum, bool widened);

// The label of a tick: 0.5 -> "0.5", 2 -> "2" (with decimals 0), 1e-9 on a scale of steps of
// 0.5 -> "0"; magnitudes of 10^7 and more, or steps below 10^-6, in exponent form ("1.5e+08").
std::string tick_label(double value, const AxisScale& scale);

}  // namespace signal_view
