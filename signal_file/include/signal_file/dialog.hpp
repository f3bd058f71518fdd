#pragma once
// The dialog steps the programs share: a prompt on the console and the operator's reply, taken
// or refused. A refused reply ends the run with status 1, but where standard input and output
// are both terminals its diagnostic is shown and the same question asked again (ask_again).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {

// The check of a reply that only the reading rules can refuse.
inline Sentence accept_any_value() { return {}; }

// Shows the prompt list-directed (one blank first) and reads one number list-directed. Right
// after a value is taken, check() judges it: an empty sentence accepts it, any other refuses it
// for the reason the sentence gives, as the reading rules refuse a reply that is no number.
template <typename Number, typename Check = Sentence (*)()>
void ask_number(std::string_view prompt, Number& value, Check check = accept_any_value) {
  for (;;) {
    list_write(Channel::console_output, prompt);
    Sentence refusal = try_list_read(Channel::console_input, value);
    if (refusal.empty()) refusal = check();
    if (!ask_again(refusal)) return;
  }
}

// Shows the prompt list-directed and reads one line under "(a)" into the text.
template <std::size_t N>
void ask_text(std::string_view prompt, FixedText<N>& reply) {
  list_write(Channel::console_output, prompt);
  text_read(Channel::console_input, "(a)", reply);
}

// As ask_text, for the signal file's name: a reply longer than the name (trailing blanks dropped)
// is cut to its first file_name_length characters, with a warning that says so.
void ask_file_name(std::string_view prompt, FixedText<file_name_length>& file_name);

// Shows the prompt under "(a)" (no leading blank) and reads the operator's number format under
// "(a20)", warning where the writer takes the reply otherwise than it was typed: a reply that
// does not begin with "(" gives the default format (an empty or blank one, the way to ask for
// it, without a warning), and a longer one is cut to format_length characters. A format that
// the writer would refuse for the first sample_count of the samples (requested_format_refusal)
// is refused here; the refusal of a cut format says that it was cut.
void ask_format(std::string_view prompt, FixedText<format_length>& requested_format, std::int32_t comment_count,
                std::int32_t sample_count, std::span<const float> samples);

// Asks "Done. Another signal? (y/n)": true when the reply's first character is a lower-case y.
// End of input here ends the run in order.
inline bool another_signal_wanted() {
  formatted_write(Channel::console_output, "(a)", {std::string_view("Done. Another signal? (y/n)")});
  FixedText<1> answer;
  text_read(Channel::console_input, "(a)", answer, EndOfInput::ends_run);
  return answer == "y";
}

}  // namespace signal_file
