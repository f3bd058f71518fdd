#pragma once
// Where a command's output goes: standard output for "-", else a file written whole by the
// library, with every promise of the signal-file writer (signal_file/write_whole_file.hpp).

#include <string>
#include <string_view>
#include <vector>

namespace signal_view {

// Writes the text; the sentence of a failure, or "" when it was written.
std::string write_output(std::string_view target, std::string_view text);

// Writes the text to standard output whole; the sentence of a failure, or "".
std::string write_standard_output(std::string_view text);

// Why the output may not be written: it is the same regular file as one of the inputs ("-" being
// standard input), once links are followed, so writing it would replace what it is made of. ""
// when it is none of them.
std::string output_overwrites_input(std::string_view target, const std::vector<std::string>& inputs);

}  // namespace signal_view
