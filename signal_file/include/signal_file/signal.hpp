#pragma once
// A signal as an ordinary value: what a signal file holds, with no capacity of its own.

#include <cstddef>
#include <string>
#include <vector>

#include "signal_file/limits.hpp"

namespace signal_file {

// The parts of a signal file. Its layout pads the title to 35 characters, each comment line to
// 50 and the format to 20: a Signal holds them without those trailing blanks, and a file holds
// no longer ones (title_length, comment_length and format_length in limits.hpp).
struct Signal {
  std::string title;
  std::vector<std::string> comments;  // the lines between the title and the header, in order
  std::string format = "(8f9.3)";     // the Fortran format of the samples, beginning with "("
  float sampling_interval = 1.0f;     // in seconds; the file records it as f10.3
  std::vector<float> samples;
  // Fields of asterisks read as gaps (ReadBounds::asterisks_as_gaps), each a NaN sample: how
  // many, and the first one's sample number from 1 (0: none). What a read found; a write does
  // not look at them.
  std::size_t gap_count = 0;
  std::size_t first_gap = 0;

  friend bool operator==(const Signal&, const Signal&) = default;
};

// What a read takes at most, so that a file of any size cannot exhaust memory, and how it takes
// a field of asterisks. A file beyond a bound is refused with ErrorKind::over_bound.
struct ReadBounds {
  std::size_t max_samples = 100'000'000;  // as the header counts them (400 MB of samples)
  std::size_t max_comments = 10'000;      // comment lines before the header
  // A field of asterisks, a value that did not fit when it was written, reads as a NaN sample (a
  // gap, counted in Signal::gap_count) instead of being refused.
  bool asterisks_as_gaps = false;
};

}  // namespace signal_file
