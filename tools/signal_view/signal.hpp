#pragma once
// A signal as the viewer works on it: what its file holds, cut to the time range asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "decimal_time.hpp"

namespace signal_view {

struct Signal {
  std::string name;  // the file's name as given, "-" for standard input
  std::string title;
  std::vector<std::string> comments;
  float sampling_interval = 0.0f;
  DecimalInterval interval{0.0f};
  std::int64_t first_number = 1;  // the sample number, from 1 in the file, of samples[0]
  std::vector<float> samples;     // a gap (a field of asterisks) is NaN
  std::int64_t gap_count = 0;     // of the whole file
  std::int64_t first_gap = 0;     // its sample number; 0: none
  bool only_gaps_are_nan = true;  // no sample of the file is NaN but its gaps

  // Sample samples[i]'s number in the file and its time, (number - 1) * dt.
  std::int64_t number(std::size_t i) const { return first_number + static_cast<std::int64_t>(i); }
  std::string time_text(std::size_t i) const { return interval.time_text(number(i) - 1); }
  double time_value(std::size_t i) const { return interval.time_value(number(i) - 1); }
};

}  // namespace signal_view
