#pragma once
// The figures of a signal that info shows and a plot puts in its corner.

#include <cstddef>
#include <cstdint>
#include <span>

namespace signal_view {

struct SignalStatistics {
  std::int32_t count = 0;
  std::int32_t not_finite = 0;  // NaN and infinite samples, left out of the figures below
  float minimum = 0.0f;
  float maximum = 0.0f;
  std::size_t minimum_index = 0;  // of the first sample that is the minimum, from 0
  std::size_t maximum_index = 0;  // of the first that is the maximum
  double mean = 0.0;
  double rms = 0.0;                 // root mean square
  double standard_deviation = 0.0;  // of the samples about their mean, over the count (not count - 1)
  double peak_to_peak = 0.0;        // maximum - minimum
  double crest_factor = 0.0;        // the greatest magnitude over the RMS; 0 where the RMS is 0

  bool has_figures() const { return count > not_finite; }
};

// Over the finite samples; all figures are 0 when there is none.
SignalStatistics statistics_of(std::span<const float> samples);

}  // namespace signal_view
