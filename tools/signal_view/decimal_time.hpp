#pragma once
// Times of samples, (i - 1) * dt, computed exactly in decimal from the interval as the header
// records it, so that a time reads 0.15 and never 0.15000000000000002 or 0.45000002.

#include <cstdint>
#include <string>

namespace signal_view {

// The sampling interval as a decimal: units * 10^-decimals.
class DecimalInterval {
 public:
  // The three-decimal value the header records (1.5f -> 1500 * 10^-3) wherever the float reads
  // back from one, as every interval written by f10.3 does below 16384 s; else the float's
  // shortest decimal (1e-4f -> 1 * 10^-4). An interval that is not finite, or beyond 9.2e18 s,
  // gives times in float arithmetic (NaN, Infinity).
  explicit DecimalInterval(float interval);

  // The interval as the nearest double to its decimal: 0.05, not 0.05000000074505806.
  double value() const;
  // The time of the sample `steps` intervals after the first, as text: 3 steps of 0.05 -> "0.15";
  // 0 -> "0", never "-0".
  std::string time_text(std::int64_t steps) const;
  // The same time as the nearest double.
  double time_value(std::int64_t steps) const;

 private:
  bool exact_ = false;
  float interval_ = 0.0f;
  std::int64_t units_ = 0;
  int decimals_ = 0;
};

}  // namespace signal_view
