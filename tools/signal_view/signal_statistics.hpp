#pragma once
// The figures of a signal that info shows and a plot puts in its corner.

#include <cstdint>
#include <span>

namespace signal_view {

struct SignalStatistics {
  std::int32_t count = 0;
  std::int32_t not_finite = 0;  // NaN and infinite samples, left out of the figures below
  float minimum = 0.0f;
  float maximum = 0.0f;
  double mean = 0.0;
  double rms = 0.0;  // root mean square
};

// Over the finite samples; all figures are 0 when there is none.
SignalStatistics statistics_of(std::span<const float> samples);

}  // namespace signal_view
