#pragma once
// The signal file behind the signal_file channel (open_output_file / close_output_file in
// text_io.hpp). A regular file is written to a temporary file beside it and renamed over it
// when closed without error, so it appears whole or not at all.

namespace signal_file::detail {

// Called at every end of the run: a file still open is given up and its temporary file removed.
// Nothing happens when no file is open.
void abandon_output_file();

}  // namespace signal_file::detail
