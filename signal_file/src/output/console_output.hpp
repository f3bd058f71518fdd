#pragma once
// The console output's buffer is written out before every read, before a signal file is
// written and at the end of the run; a write that fails there ends the run.

namespace signal_file::detail {

// Writes out what the console output holds; a failed write ends the run with status 2.
void flush_console_output();

}  // namespace signal_file::detail
