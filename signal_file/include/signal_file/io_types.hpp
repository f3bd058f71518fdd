#pragma once
// The plain types that the text I/O services (text_io.hpp) and their callers share, apart from
// the services: the channels, what the end of input means at a read, a number reply as typed,
// and with them the items of a transfer (item.hpp) and the fixed texts (signal_file.hpp).

#include <array>
#include <cstddef>
#include <string_view>

#include "signal_file/item.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

enum class Channel {
  console_input,
  console_output,
  default_output,  // the process's standard output, as console_output
  signal_file,
};

// What the end of input means at a read: a refused reply (status 1), or the run's orderly end.
enum class EndOfInput { refused, ends_run };

// A number reply as the operator typed it: the first characters of its line, leading blanks
// dropped, one more than any number has, so that a longer line shows.
struct TypedReply {
  std::array<char, max_number_length + 1> chars{};
  std::size_t length = 0;
  bool more_after_value = false;  // the line held more than blanks after the value read
  bool blank_line = false;        // the line was blank, and no value was read (see try_list_read)

  std::string_view text() const { return {chars.data(), length}; }
};

}  // namespace signal_file
