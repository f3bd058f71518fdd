#pragma once
// The dialog steps the programs share: a prompt on the console and the operator's reply.

#include <cstddef>
#include <string_view>

#include "signal_file/signal_file.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {

// Shows the prompt list-directed (one blank first) and reads one number list-directed.
template <typename Number>
void ask_number(std::string_view prompt, Number& value) {
  list_write(Channel::console_output, prompt);
  list_read(Channel::console_input, value);
}

// Shows the prompt list-directed and reads one line under "(a)" into the text.
template <std::size_t N>
void ask_text(std::string_view prompt, FixedText<N>& reply) {
  list_write(Channel::console_output, prompt);
  text_read(Channel::console_input, "(a)", reply);
}

// Shows the prompt under "(a)" (no leading blank) and reads the operator's number format under "(a20)".
template <std::size_t N>
void ask_format(std::string_view prompt, FixedText<N>& requested_format) {
  formatted_write(Channel::console_output, "(a)", {prompt});
  text_read(Channel::console_input, "(a20)", requested_format);
}

// Asks "Done. Another signal? (y/n)": true when the reply's first character is a lower-case y.
// End of input here ends the run in order.
inline bool another_signal_wanted() {
  formatted_write(Channel::console_output, "(a)", {std::string_view("Done. Another signal? (y/n)")});
  FixedText<1> answer;
  text_read(Channel::console_input, "(a)", answer, EndOfInput::ends_run);
  return answer == "y";
}

}  // namespace signal_file
