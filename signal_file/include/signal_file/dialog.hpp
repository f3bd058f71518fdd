#pragma once
// The dialog steps the programs share: a prompt on the console and the operator's reply, taken
// or refused. A refused reply ends the run with status 1, but where standard input is a terminal
// its diagnostic is shown and the same question asked again (ask_again). A reply that is taken
// but is likely a slip (a number with more after it, a yes-like reply taken as no) is warned of
// from a pipe, as scripts rely on how it is taken, and asked again at a terminal.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/text_io.hpp"
#include "signal_file/write_signal_file.hpp"

namespace signal_file {

// The name of a signal file as the operator gives it: the whole reply.
using SignalFileName = FixedText<max_file_name_length>;

// The reply as the sentences about it quote it, blanks around it dropped.
Quoted quoted(const TypedReply& reply);

// The check of a reply that only the reading rules can refuse.
inline Sentence accept_any_value(Quoted /*reply*/) { return {}; }

namespace detail {
// Shows the prompt list-directed (one blank first) and reads one number: why it is refused, or an
// empty sentence. At a terminal a blank line shows the prompt again, and a reply with more than
// blanks after its value is refused; from a pipe that reply is taken with a warning.
Sentence ask_number_reply(std::string_view prompt, std::int32_t& value, TypedReply& reply);
Sentence ask_number_reply(std::string_view prompt, float& value, TypedReply& reply);
// Warns where the header records the sampling interval as text that reads back as another float.
void warn_of_recorded_interval(const TypedReply& reply, float sampling_interval);
// How a prompt is shown: list-directed (one blank first), or under "(a)".
enum class PromptStyle { list_directed, formatted };
// Shows the prompt and reads one line, whose first reply.size() characters it stores in the
// reply: see ask_yes_or_no.
bool ask_yes_or_no(std::string_view prompt, PromptStyle style, std::span<char> reply, EndOfInput at_end);
}  // namespace detail

// Shows the prompt list-directed and reads one number list-directed, keeping the reply as typed.
// Right after a value is taken, check(quoted(reply)) judges it: an empty sentence accepts it, any
// other refuses it for the reason the sentence gives, as the reading rules refuse a reply that is
// no number.
template <typename Number, std::invocable<Quoted> Check = Sentence (*)(Quoted)>
void ask_number(std::string_view prompt, Number& value, TypedReply& reply, Check check = accept_any_value) {
  for (;;) {
    Sentence refusal = detail::ask_number_reply(prompt, value, reply);
    if (refusal.empty()) refusal = check(quoted(reply));
    if (!ask_again(refusal)) return;
  }
}

template <typename Number, std::invocable<Quoted> Check = Sentence (*)(Quoted)>
void ask_number(std::string_view prompt, Number& value, Check check = accept_any_value) {
  TypedReply reply;
  ask_number(prompt, value, reply, check);
}

// As ask_number, for the sampling interval, which the header records to three decimals (f10.3):
// where that text reads back as another float than the reply gave, a warning quotes both.
template <std::invocable<Quoted> Check = Sentence (*)(Quoted)>
void ask_sampling_interval(std::string_view prompt, float& sampling_interval, Check check = accept_any_value) {
  TypedReply reply;
  ask_number(prompt, sampling_interval, reply, check);
  detail::warn_of_recorded_interval(reply, sampling_interval);
}

// Shows the prompt list-directed and reads one line under "(a)" as the signal file's name: the
// whole reply, trailing blanks dropped. A name longer than max_file_name_length is refused.
void ask_file_name(std::string_view prompt, SignalFileName& file_name);

// Shows the prompt under "(a)" (no leading blank) and reads the operator's number format under
// "(a20)", warning where the writer takes the reply otherwise than it was typed: a reply that
// does not begin with "(" gives the default format (an empty or blank one, the way to ask for
// it, without a warning), and a longer one is cut to format_length characters. A format that
// the writer would refuse for the first sample_count of the samples (requested_format_refusal)
// is refused here; the refusal of a cut format says that it was cut. At a terminal a format
// under which samples would be written as asterisks is asked again; the same reply once more
// is taken. Gives the check of the format taken, for write_signal_file of the same samples.
FormatCheck ask_format(std::string_view prompt, FixedText<format_length>& requested_format, std::int32_t comment_count,
                       std::int32_t sample_count, std::span<const float> samples);

// Shows the prompt list-directed and reads one line under "(a)" into the reply. From a pipe it is
// yes where the reply equals "y" as a text of its length compares (a lone y, blanks after it
// allowed; for a reply of length 1, any line beginning with y), and a reply taken as no that
// begins with y or Y, after blanks, is warned of. At a terminal the answer is y or n, after
// blanks, in either case, and any other reply is asked again.
template <std::size_t N>
bool ask_yes_or_no(std::string_view prompt, FixedText<N>& reply, EndOfInput at_end = EndOfInput::refused) {
  return detail::ask_yes_or_no(prompt, detail::PromptStyle::list_directed, reply.chars(), at_end);
}

// Asks "Done. Another signal? (y/n)" under "(a)": yes, from a pipe, when the reply's first
// character is a lower-case y. End of input here ends the run in order.
inline bool another_signal_wanted() {
  FixedText<1> answer;
  return detail::ask_yes_or_no("Done. Another signal? (y/n)", detail::PromptStyle::formatted, answer.chars(),
                               EndOfInput::ends_run);
}

}  // namespace signal_file
