#pragma once
// The samples of a signal as comma-separated rows for spreadsheets and plotting tools.

#include <string>

#include "signal_file/read_signal_file.hpp"

namespace signal_view {

// A header row "time,value", then one row per sample: time (i - 1) * dt in seconds, in 32-bit
// float arithmetic as the programs use, and the sample, each in its shortest exact form.
std::string csv_table(const signal_file::SignalFileContents& contents);

}  // namespace signal_view
