#pragma once
// Where a command's output goes: standard output for "-", else a file that appears whole or
// not at all.

#include <string>
#include <string_view>

namespace signal_view {

// Writes the text; the message of a failure, or "" when it was written. A file is written to a
// temporary beside it and renamed over it, so a failed write leaves nothing behind.
std::string write_output(std::string_view target, std::string_view text);

}  // namespace signal_view
