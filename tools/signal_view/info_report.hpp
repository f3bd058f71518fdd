#pragma once
// The block of text that `signal_view info` shows for one signal file.

#include <string>
#include <string_view>

#include "signal_file/read_signal_file.hpp"

namespace signal_view {

// Text trimmed of blanks at both ends.
std::string_view trimmed(std::string_view text);

// Lines "name: value": file, title, each comment, samples, sampling interval, duration (the
// samples times the interval), then minimum, maximum, mean and RMS of the finite samples.
std::string info_report(std::string_view name, const signal_file::SignalFileContents& contents);

}  // namespace signal_view
