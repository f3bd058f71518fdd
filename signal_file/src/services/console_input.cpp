#include <optional>
#include <type_traits>

#include "console_replies.hpp"
#include "program_run.hpp"
#include "reply_refusal.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/text_io.hpp"
#include "text_field.hpp"

namespace signal_file {
namespace {

void require_console_input(Channel channel, std::string_view operation) {
  if (channel != Channel::console_input) {
    report_failed_check(Sentence() << operation << " was asked to read a channel other than the console input.");
  }
}

// Shows every prompt before the read.
void prepare_console_read() { detail::program_run().flush_console(); }

// No reply came: the input ended, or it could not be read, which is refused even where its end is orderly.
[[noreturn]] void end_without_reply(EndOfInput at_end) {
  const std::string_view prompt = detail::program_run().console_output.last_record();
  if (const int error = detail::program_run().console_input.error(); error != 0) {
    fail_run(ExitStatus::reply_refused, detail::unreadable_reply_sentence(prompt, error));
  }
  if (at_end == EndOfInput::ends_run) stop_run();
  fail_run(ExitStatus::reply_refused, detail::end_of_input_sentence(prompt));
}

// Stores the value of the reply, or gives why it was refused, and keeps the reply as typed.
template <typename T>
Sentence take_value(const std::optional<detail::ListReply<T>>& reply, EndOfInput at_end, T& value, TypedReply& typed) {
  if (!reply) end_without_reply(at_end);
  typed.length = reply->line.size();
  typed.more_after_value = reply->more_after_value;
  typed.blank_line = reply->blank_line;
  if (reply->blank_line) return {};
  if (reply->value.refusal == detail::Refusal::none) {
    value = reply->value.value;
    return {};
  }
  // A cut line is longer than the quoted part of a reply, so the quote shows that it goes on.
  return detail::refused_reply_sentence(reply->line, detail::program_run().console_output.last_record(),
                                        reply->value.refusal);
}

template <typename T>
Sentence read_list_value(Channel channel, T& value, TypedReply& typed, detail::BlankLines blank_lines,
                         EndOfInput at_end) {
  require_console_input(channel, "list_read");
  prepare_console_read();
  if constexpr (std::is_same_v<T, float>) {
    return take_value(detail::next_list_real(detail::program_run().console_input, typed.chars, blank_lines), at_end,
                      value, typed);
  } else {
    return take_value(detail::next_list_integer(detail::program_run().console_input, typed.chars, blank_lines), at_end,
                      value, typed);
  }
}

// Where a person answers, a blank line is given back, so that the question can be shown again.
detail::BlankLines blank_lines_where_asked_again() {
  return replies_asked_again() ? detail::BlankLines::given_back : detail::BlankLines::passed_over;
}

template <typename T>
void read_or_fail(Channel channel, T& value, EndOfInput at_end) {
  if (const Sentence refusal = try_list_read(channel, value, at_end); !refusal.empty()) {
    fail_run(ExitStatus::reply_refused, refusal);
  }
}

}  // namespace

Sentence try_list_read(Channel channel, std::int32_t& value, EndOfInput at_end) {
  TypedReply typed;
  return read_list_value(channel, value, typed, detail::BlankLines::passed_over, at_end);
}

Sentence try_list_read(Channel channel, float& value, EndOfInput at_end) {
  TypedReply typed;
  return read_list_value(channel, value, typed, detail::BlankLines::passed_over, at_end);
}

Sentence try_list_read(Channel channel, std::int32_t& value, TypedReply& typed, EndOfInput at_end) {
  return read_list_value(channel, value, typed, blank_lines_where_asked_again(), at_end);
}

Sentence try_list_read(Channel channel, float& value, TypedReply& typed, EndOfInput at_end) {
  return read_list_value(channel, value, typed, blank_lines_where_asked_again(), at_end);
}

void list_read(Channel channel, std::int32_t& value, EndOfInput at_end) { read_or_fail(channel, value, at_end); }

void list_read(Channel channel, float& value, EndOfInput at_end) { read_or_fail(channel, value, at_end); }

std::size_t text_read(Channel channel, std::string_view format, std::span<char> target, EndOfInput at_end) {
  require_console_input(channel, "text_read");
  const std::optional<std::size_t> width = detail::text_field_width(format, target.size());
  if (!width || *width > max_text_field_width) {
    report_failed_check(Sentence() << "text_read was given the format " << quoted(format, quoted_reply_length)
                                   << ", not (a) or (aW).");
  }
  prepare_console_read();
  const std::optional<std::size_t> length =
      detail::next_text_field(detail::program_run().console_input, *width, target);
  if (!length) end_without_reply(at_end);
  return *length;
}

}  // namespace signal_file
