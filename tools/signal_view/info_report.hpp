#pragma once
// The block of text that `signal_view info` shows for one signal file.

#include <string>
#include <string_view>

#include "signal.hpp"
#include "time_range.hpp"

namespace signal_view {

// Text trimmed of blanks at both ends.
std::string_view trimmed(std::string_view text);

// Lines "name: value": file, title, each comment, samples, sampling interval, duration (the
// samples times the interval), the range where one was asked for, the gaps, then minimum,
// maximum, mean, RMS, standard deviation, peak-to-peak, crest factor and where the minimum and
// maximum are, of the finite samples.
std::string info_report(const Signal& signal, const TimeRange& range);

}  // namespace signal_view
