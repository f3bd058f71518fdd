/*
 * Takes the extremes and the sums in one pass over the finite samples, and the deviations from the
 * mean in a second. For 1, NaN, 3 the mean is 2, the RMS the root of 5 and the standard deviation
 * 1.
 */
#include "signal_statistics.hpp"

#include <algorithm>
#include <cmath>

namespace signal_view {

SignalStatistics statistics_of(std::span<const float> samples) {
  SignalStatistics figures;
  figures.count = static_cast<std::int32_t>(samples.size());
  double sum = 0.0;
  double sum_of_squares = 0.0;
  std::int32_t finite = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float sample = samples[i];
    if (!std::isfinite(sample)) {
      ++figures.not_finite;
      continue;
    }
    // The first finite sample replaces the initial zeros; the strict comparison then keeps the
    // earliest of equal samples.
    if (finite == 0 || sample < figures.minimum) {
      figures.minimum = sample;
      figures.minimum_index = i;
    }
    if (finite == 0 || sample > figures.maximum) {
      figures.maximum = sample;
      figures.maximum_index = i;
    }
    sum += sample;
    // Widened before multiplying, as the square of 1e30 does not fit a float.
    sum_of_squares += double{sample} * sample;
    ++finite;
  }
  // Avoids dividing by zero; count and not_finite are already set.
  if (finite == 0) return figures;
  figures.mean = sum / finite;
  figures.rms = std::sqrt(sum_of_squares / finite);
  // A second pass about the mean, as the difference of the two squares loses the digits of a
  // small variation on a large offset.
  double squared_deviations = 0.0;
  for (const float sample : samples) {
    if (std::isfinite(sample)) squared_deviations += (sample - figures.mean) * (sample - figures.mean);
  }
  figures.standard_deviation = std::sqrt(squared_deviations / finite);
  figures.peak_to_peak = double{figures.maximum} - double{figures.minimum};
  const double peak = std::max(std::abs(double{figures.minimum}), std::abs(double{figures.maximum}));
  figures.crest_factor = figures.rms > 0.0 ? peak / figures.rms : 0.0;
  return figures;
}

}  // namespace signal_view
