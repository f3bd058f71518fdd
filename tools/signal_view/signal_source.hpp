#pragma once
// A signal file named on the command line, "-" being standard input, read whole or refused
// with a message that names the file, the line and the column.

#include <string>
#include <string_view>

#include "signal_file/read_signal_file.hpp"

namespace signal_view {

// Reads the file into contents; the message of a refusal, or "" when it was read.
std::string read_signal(std::string_view name, signal_file::SignalFileContents& contents);

}  // namespace signal_view
