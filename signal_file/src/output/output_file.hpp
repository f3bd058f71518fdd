#pragma once
// The signal file behind the signal_file channel (open_output_file / close_output_file in
// text_io.hpp), an output_destination.hpp whose failures end the run with status 2.

namespace signal_file::detail {

// Called at every end of the run: a file still open is given up, and nothing of a new file is left.
// Nothing happens when no file is open.
void abandon_output_file();

}  // namespace signal_file::detail
