#pragma once
// Signal files as values: read from a path, a stream or text in memory, made as text, and
// written to a path with every promise of the programs' writer. Nothing is printed and the
// process is never ended: every failure comes back as an Error (result.hpp).

#include <cstdio>
#include <string>
#include <string_view>

#include "signal_file/result.hpp"
#include "signal_file/signal.hpp"

namespace signal_file {

// Reads the signal file at path: its title and comment lines (trailing blanks trimmed), the
// header's format and sampling interval, and as many samples as the header counts (none for a
// count of 0 or less), read under that format as a Fortran program reads them. Takes at most
// bounds.max_samples samples and bounds.max_comments comment lines, and lines of at most
// max_record_length characters. Errors: cannot_open (the file cannot be opened or read),
// not_a_signal_file (a part missing or not a number), bad_format (the header's format cannot
// read reals), over_bound; each names the file, and the line and column where there are some.
Result<Signal> read_signal(std::string_view path, const ReadBounds& bounds = {});

// The same from a stream open for reading, from where it stands (standard input, say); the
// stream stays open and the caller's. name is what an error calls it.
Result<Signal> read_signal(std::FILE* stream, std::string_view name, const ReadBounds& bounds = {});

// The same from the text of a whole file in memory.
Result<Signal> read_signal_text(std::string_view text, std::string_view name, const ReadBounds& bounds = {});

// The bytes of the signal's file: the title padded to 35 characters, each comment line to 50,
// the 40-character header (the sample count as i10, the format as a20, the sampling interval as
// f10.3) and the samples in one transfer under the format, each line ended by a line feed. The
// format is checked for the samples themselves before anything is made. Errors: over_bound (a
// text longer than its place in the layout, more samples than a 32-bit count, a file of more
// than max_transfer_bytes or a transfer of more than max_transfer_edits), bad_format (a format
// that does not begin with "(" or is not valid for these samples as reals).
Result<std::string> signal_file_text(const Signal& signal);

// Writes the signal's file (signal_file_text) to path, a whole path of at most max_path_length
// bytes: the file appears whole or not at all, an earlier file of that name stays as it was
// until the new one is complete, a symbolic link is followed and stays a link, a replaced file
// keeps its owner, group and mode, and nothing temporary is left, whatever ends the run.
// Errors: those of signal_file_text, made before the file is touched, and cannot_write.
Result<void> write_signal(std::string_view path, const Signal& signal);

}  // namespace signal_file
