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
  for (const float sample : samples) {
    if (!std::isfinite(sample)) {
      ++figures.not_finite;
      continue;
    }
    figures.minimum = finite == 0 ? sample : std::min(figures.minimum, sample);
    figures.maximum = finite == 0 ? sample : std::max(figures.maximum, sample);
    sum += sample;
    sum_of_squares += double{sample} * sample;
    ++finite;
  }
  if (finite > 0) {
    figures.mean = sum / finite;
    figures.rms = std::sqrt(sum_of_squares / finite);
  }
  return figures;
}

}  // namespace signal_view
