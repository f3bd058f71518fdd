#pragma once
// The signal file behind the signal_file channel (open_output_file / close_output_file in
// text_io.hpp). The name is resolved by output_target.hpp; a regular file is written as a new
// file beside it (output_new_file.hpp) that takes its name only when closed without error, so it
// appears whole or not at all; a device, a FIFO or a socket is written in place. Failures are
// told by output_file_failure.hpp.

namespace signal_file::detail {

// Called at every end of the run: a file still open is given up, and nothing of a new file is left.
// Nothing happens when no file is open.
void abandon_output_file();

}  // namespace signal_file::detail
