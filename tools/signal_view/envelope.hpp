#pragma once
// The least and greatest sample that falls in each pixel column of a plot: drawn as a band, it
// keeps every peak of a long signal in a picture whose size depends on its width alone.

#include <cstddef>
#include <span>
#include <vector>

namespace signal_view {

struct ColumnRange {
  float low = 0.0f;
  float high = 0.0f;
  bool empty = true;  // no finite sample falls in the column
};

// Sample i (from 0) of n falls in column floor(i * columns / (n - 1)), the last one in the last
// column; NaN and infinite samples are left out.
std::vector<ColumnRange> envelope(std::span<const float> samples, std::size_t columns);

}  // namespace signal_view
