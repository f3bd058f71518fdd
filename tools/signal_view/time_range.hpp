#pragma once
// The part of a signal that --from and --to ask for: the samples whose times (or, with
// --samples, whose numbers) lie from `from` to `to`, both included.

#include <optional>
#include <string>

#include "signal.hpp"

namespace signal_view {

struct TimeRange {
  std::optional<double> from;
  std::optional<double> to;
  bool in_samples = false;  // from and to are sample numbers, from 1

  bool whole() const { return !from && !to; }
};

// Why the range cannot be asked for at all (from after to, a sample number that is not whole);
// "" when it can.
std::string range_refusal(const TimeRange& range);

// Cuts the signal to the range; the message of a range that holds none of its samples, or "".
std::string cut_to_range(Signal& signal, const TimeRange& range);

// "samples 3 to 7, 0.1 s to 0.3 s": the part a cut signal holds.
std::string range_text(const Signal& signal);

}  // namespace signal_view
