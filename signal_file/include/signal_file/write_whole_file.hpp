#pragma once
// A whole file written with every promise of the signal-file writer: it appears whole or not at
// all, and an earlier file of its name stays as it was until the new one is complete; a symbolic
// link is followed to the file it names (a link in a sticky, world-writable directory only if it
// belongs to this user or the directory's owner) and stays a link; a device, a FIFO, a socket or a
// terminal is written in place; a replaced file keeps its mode, and its owner and group where the
// run may set them; nothing temporary is left, whatever signal ends the run.
//
//   if (const signal_file::WriteFailure failure = signal_file::write_whole_file("out.csv", text)) {
//     std::cerr << "tool: " << failure.reason.view() << "\n";  // one sentence, not NUL-terminated
//   }

#include <string_view>

#include "signal_file/sentence.hpp"

namespace signal_file {

// Why a file could not be written: one sentence that names it and what went wrong, as
//   the file "out/p.svg" could not be written: No such file or directory.
// No failure when the reason is empty.
struct WriteFailure {
  Sentence reason;

  explicit operator bool() const { return !reason.empty(); }
};

// Writes the bytes as the whole of the file at `path` (taken as it is: no blank is trimmed).
// Nothing is printed and no process is ended: a broken pipe and a file beyond the size limit are
// failures here, not SIGPIPE or SIGXFSZ.
[[nodiscard]] WriteFailure write_whole_file(std::string_view path, std::string_view bytes);

}  // namespace signal_file
