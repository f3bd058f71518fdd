#pragma once
// Why an output file cannot be written: one sentence naming it, quoted and escaped as replies
// are, and the reason:
//   the signal file "sig.dat" could not be written: No space left on device.

#include <string_view>

#include "signal_file/sentence.hpp"

namespace signal_file::detail {

struct OutputName {
  std::string_view noun;  // what the output is to its user: "signal file", "file"
  std::string_view name;
  // Whether the sentences quote the name; a caller that names the file beside them ("path: the
  // file could not be written: ...") has them say "the file" alone.
  bool quoted = true;
};

// The reason is the system's text for the error.
Sentence cannot_write(const OutputName& output, int error);

// Any other reason, a sentence without the final period.
Sentence cannot_write_because(const OutputName& output, std::string_view reason);

// A component of the name, or what a link of it leads to, is no directory: "f/" or "f/x" where f
// is a regular file.
Sentence not_a_directory(const OutputName& output, std::string_view not_directory);

// The name leads through a symbolic link that another user may have planted.
Sentence untrusted_link(const OutputName& output, std::string_view link);

}  // namespace signal_file::detail
