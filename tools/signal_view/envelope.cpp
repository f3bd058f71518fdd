/*
 * Widens, in one pass, the low and high of the column each finite sample maps to.
 */
#include "envelope.hpp"

#include <algorithm>
#include <cmath>

namespace signal_view {

std::vector<ColumnRange> envelope(std::span<const float> samples, std::size_t columns) {
  std::vector<ColumnRange> ranges(columns);
  if (columns == 0 || samples.empty()) return ranges;
  const std::size_t last = samples.size() - 1;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float sample = samples[i];
    if (!std::isfinite(sample)) continue;
    // Of 5 samples in 2 columns, 0 and 1 fall in column 0 and the rest in column 1; min holds back
    // the last, which computes to 2.
    const std::size_t column = last == 0 ? 0 : std::min(i * columns / last, columns - 1);
    ColumnRange& range = ranges[column];
    range.low = range.empty ? sample : std::min(range.low, sample);
    range.high = range.empty ? sample : std::max(range.high, sample);
    range.empty = false;
  }
  return ranges;
}

}  // namespace signal_view
