#pragma once
// The console output's buffer is written out before every read, before a signal file is
// written and at the end of the run; a write that fails there ends the run.

#include "output_channel.hpp"

namespace signal_file::detail {

// Writes out what the console output holds; a failed write ends the run with status 2.
void flush_console_output(OutputChannel& console);

}  // namespace signal_file::detail
