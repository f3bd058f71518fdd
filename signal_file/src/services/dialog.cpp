#include "signal_file/dialog.hpp"

#include <algorithm>
#include <type_traits>

#include "character_class.hpp"
#include "list_value.hpp"
#include "real_transfer.hpp"
#include "reply_refusal.hpp"
#include "signal_file/write_signal_file.hpp"

namespace signal_file {
namespace {

// A reply's first characters, one more than a message quotes, so that the quote shows whether
// the reply goes on.
using ReplyStart = FixedText<quoted_reply_length + 1>;
static_assert(format_length < ReplyStart::length, "a cut format reply is quoted whole up to its cut and beyond");

using detail::without_surrounding_blanks;

Quoted quoted_prompt(std::string_view prompt) {
  return quoted(without_surrounding_blanks(prompt), quoted_prompt_length);
}

// The reply as a message quotes it, trailing blanks dropped; `length` is the whole reply's
// length without them.
Quoted quoted_reply(const ReplyStart& reply, std::size_t length) {
  return quoted(reply.view().substr(0, std::min(length, ReplyStart::length)), quoted_reply_length);
}

// A number reply with more than blanks after its value: at a terminal why it is refused; from a
// pipe the value stands, with a warning, as a script may rely on it.
template <typename Number>
Sentence partly_taken_reply(std::string_view prompt, Number value, const TypedReply& reply) {
  const std::string_view value_text = detail::first_value_text(reply.text());
  const std::string_view rest =
      reply.text().substr(static_cast<std::size_t>(value_text.data() + value_text.size() - reply.text().data()));
  // "0,01" and "1,5" are numbers with a decimal comma, "1,000" one with a thousands separator;
  // "0.5,5" is two values.
  const bool comma_in_number =
      value_text.find('.') == std::string_view::npos && rest.size() >= 2 && rest[0] == ',' && detail::is_digit(rest[1]);
  const std::string_view why = !comma_in_number                       ? "the rest of the line is not read."
                               : std::is_same_v<Number, std::int32_t> ? "a whole number is written without a comma."
                                                                      : "the decimal mark is a point.";
  if (replies_asked_again()) {
    return Sentence() << "the reply " << quoted(reply) << " to " << quoted_prompt(prompt) << " is refused: only "
                      << value << " would be taken from it; " << why;
  }
  warn(Sentence() << "only " << value << " was taken from the reply " << quoted(reply) << "; " << why);
  return {};
}

template <typename Number>
Sentence number_reply(std::string_view prompt, Number& value, TypedReply& reply) {
  for (;;) {
    list_write(Channel::console_output, prompt);
    const Sentence refusal = try_list_read(Channel::console_input, value, reply);
    // At a terminal Enter alone shows the question again, where list-directed input would wait.
    if (reply.blank_line) continue;
    if (!refusal.empty() || !reply.more_after_value) return refusal;
    return partly_taken_reply(prompt, value, reply);
  }
}

// "..., "averyveryl"." for a text cut to its length.
template <std::size_t N>
Sentence& append_cut(Sentence& sentence, const FixedText<N>& text) {
  return sentence << " was cut to its first " << N << " characters, " << quoted(without_trailing_blanks(text), N)
                  << ".";
}

// Warns where the writer takes the reply otherwise than it was typed; why the format is refused
// for the signal (an empty sentence when it is taken), and the check's word.
FormatCheck format_reply_check(const ReplyStart& reply, std::size_t length,
                               const FixedText<format_length>& requested_format, std::int32_t comment_count,
                               std::int32_t sample_count, std::span<const float> samples) {
  const bool cut = length > format_length;
  if (!requested_format.view().starts_with('(')) {
    if (length > 0) {
      warn(Sentence() << "the format reply " << quoted_reply(reply, length)
                      << " does not begin with \"(\", so the default " << quoted(default_data_format, format_length)
                      << " is used.");
    }
    return {};
  }
  FormatCheck check = check_requested_format(requested_format, comment_count, sample_count, samples);
  if (!cut) return check;
  if (check.refusal.empty()) {
    Sentence warning;
    warn(append_cut(warning << "the format reply " << quoted_reply(reply, length), requested_format));
    return check;
  }
  const std::string_view reason = check.refusal.view().substr(0, check.refusal.view().find_last_not_of('.') + 1);
  return {Sentence() << reason << "; the reply of " << length << " characters was cut to its first " << format_length
                     << ".",
          {}};
}

// At a terminal, why a format under which samples would be written as asterisks is asked again:
// the person may not have seen how wide the samples are.
Sentence asterisks_refusal(const FixedText<format_length>& requested_format, std::int32_t sample_count,
                           std::span<const float> samples, const detail::SamplesApproval& approval) {
  const std::string_view work_format =
      requested_format.view().starts_with('(') ? requested_format.view() : default_data_format;
  const auto count = static_cast<std::size_t>(std::max(sample_count, std::int32_t{0}));
  if (count > samples.size()) {
    report_failed_check(Sentence() << "the format question was asked for " << sample_count
                                   << " samples of a buffer that holds " << samples.size() << ".");
  }
  const detail::AsteriskItems asterisks = detail::asterisk_reals(work_format, samples.first(count), approval);
  if (asterisks.count == 0) return {};
  Sentence sentence;
  sentence << "under the format " << quoted(without_trailing_blanks(work_format), format_length);
  if (asterisks.count == 1) {
    sentence << " sample " << asterisks.first << " would not fit its field and would be written as asterisks";
  } else {
    sentence << " " << asterisks.count << " samples would not fit their fields and would be written as asterisks, "
             << "the first of them sample " << asterisks.first;
  }
  return sentence << "; give the same reply again to write " << (asterisks.count == 1 ? "it" : "them") << " so.";
}

}  // namespace

Quoted quoted(const TypedReply& reply) { return quoted(without_surrounding_blanks(reply.text()), quoted_reply_length); }

Sentence detail::ask_number_reply(std::string_view prompt, std::int32_t& value, TypedReply& reply) {
  return number_reply(prompt, value, reply);
}

Sentence detail::ask_number_reply(std::string_view prompt, float& value, TypedReply& reply) {
  return number_reply(prompt, value, reply);
}

void detail::warn_of_recorded_interval(const TypedReply& reply, float sampling_interval) {
  const RecordedInterval recorded = recorded_sampling_interval(sampling_interval);
  const ListValue<float> read_back = parse_list_real(recorded.view());
  if (read_back.refusal == Refusal::none && read_back.value == sampling_interval) return;
  const bool asterisks = recorded.view().find('*') != std::string_view::npos;
  warn(Sentence() << "the sampling interval " << quoted(reply) << " is recorded as "
                  << quoted(without_surrounding_blanks(recorded.view()), RecordedInterval::length)
                  << (asterisks
                          ? ": it does not fit the 10 columns of the signal file's header."
                          : ": the signal file's header holds three decimals, so a reader takes another interval."));
}

void ask_file_name(std::string_view prompt, SignalFileName& file_name) {
  for (;;) {
    list_write(Channel::console_output, prompt);
    const std::size_t length = text_read(Channel::console_input, "(a)", file_name);
    if (length <= max_file_name_length) return;
    ask_again(Sentence() << "the file name " << quoted(file_name.view(), quoted_reply_length) << " is refused: its "
                         << length << " bytes are more than the " << max_file_name_length << " a name may hold.");
  }
}

FormatCheck ask_format(std::string_view prompt, FixedText<format_length>& requested_format, std::int32_t comment_count,
                       std::int32_t sample_count, std::span<const float> samples) {
  // The reply last asked again for its asterisks: given once more, it is taken.
  ReplyStart asterisks_shown;
  std::size_t asterisks_shown_length = 0;
  bool asterisks_were_shown = false;
  for (;;) {
    formatted_write(Channel::console_output, "(a)", {prompt});
    ReplyStart reply;
    const std::size_t length = text_read(Channel::console_input, "(a)", reply);
    requested_format.assign(reply.view());
    FormatCheck check = format_reply_check(reply, length, requested_format, comment_count, sample_count, samples);
    const bool given_again = asterisks_were_shown && reply == asterisks_shown && length == asterisks_shown_length;
    if (check.refusal.empty() && replies_asked_again() && !given_again) {
      check.refusal = asterisks_refusal(requested_format, sample_count, samples, check.approval);
      asterisks_shown = reply;
      asterisks_shown_length = length;
      asterisks_were_shown = !check.refusal.empty();
    }
    if (!ask_again(check.refusal)) return check;
  }
}

bool detail::ask_yes_or_no(std::string_view prompt, PromptStyle style, std::span<char> reply, EndOfInput at_end) {
  // Room for the longest reply compared and for what a message quotes of it.
  using YesOrNoLine = FixedText<64>;
  static_assert(quoted_reply_length < YesOrNoLine::length);
  if (reply.size() > YesOrNoLine::length) report_failed_check("a yes-or-no reply was asked for a text too long.");
  for (;;) {
    if (style == PromptStyle::list_directed) {
      list_write(Channel::console_output, prompt);
    } else {
      formatted_write(Channel::console_output, "(a)", {prompt});
    }
    YesOrNoLine line;
    const std::size_t length = text_read(Channel::console_input, "(a)", line, at_end);
    std::copy_n(line.view().begin(), reply.size(), reply.begin());
    const std::string_view typed = line.view().substr(0, std::min(length, YesOrNoLine::length));
    const std::string_view answer = without_surrounding_blanks(typed);
    const bool y_like = !answer.empty() && (answer.front() == 'y' || answer.front() == 'Y');
    if (replies_asked_again()) {
      if (length <= YesOrNoLine::length && answer.size() == 1 && (y_like || answer == "n" || answer == "N")) {
        return y_like;
      }
      ask_again(Sentence() << "the reply " << quoted(answer, quoted_reply_length) << " to " << quoted_prompt(prompt)
                           << " is neither y nor n: answer y for yes or n for no.");
      continue;
    }
    const bool yes = blank_padded_equal(std::string_view(reply.data(), reply.size()), "y");
    if (!yes && y_like) {
      warn(Sentence() << "the reply " << quoted(answer, quoted_reply_length) << " to " << quoted_prompt(prompt)
                      << " is taken as no: only "
                      << (reply.size() == 1 ? "a reply beginning with a lower-case y" : "a lone lower-case y")
                      << " means yes.");
    }
    return yes;
  }
}

}  // namespace signal_file
