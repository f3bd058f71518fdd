#include <optional>
#include <string>
#include <utility>

#include "console_output.hpp"
#include "console_replies.hpp"
#include "output_channel.hpp"
#include "reply_refusal.hpp"
#include "signal_file/text_io.hpp"
#include "text_field.hpp"

namespace signal_file {
namespace {

bool end_of_input_is_orderly = false;

void require_console_input(Channel channel, std::string_view operation) {
  if (channel != Channel::console_input) {
    report_failed_check(std::string(operation) + " was asked to read a channel other than the console input.");
  }
}

// Shows every prompt before the read; tells whether end of input at this read ends the run in order.
bool prepare_console_read() {
  detail::flush_console_output();
  return std::exchange(end_of_input_is_orderly, false);
}

// No reply came: the input ended, or it could not be read, which is refused even where its end is orderly.
[[noreturn]] void end_without_reply(bool orderly) {
  const std::string_view prompt = detail::console_output_channel().last_record();
  if (const int error = detail::console_reader().error(); error != 0) {
    fail_run(ExitStatus::reply_refused, detail::unreadable_reply_sentence(prompt, error));
  }
  if (orderly) stop_run();
  fail_run(ExitStatus::reply_refused, detail::end_of_input_sentence(prompt));
}

template <typename T>
T taken_value(const std::optional<detail::ListReply<T>>& reply, bool orderly) {
  if (!reply) end_without_reply(orderly);
  if (reply->value.refusal == detail::Refusal::none) return reply->value.value;
  // A cut line is longer than the quoted part of a reply, so the quote shows that it goes on.
  fail_run(ExitStatus::reply_refused, detail::refused_reply_sentence(
                                          reply->line, detail::console_output_channel().last_record(), reply->value.refusal));
}

}  // namespace

void list_read(Channel channel, std::int32_t& value) {
  require_console_input(channel, "list_read");
  const bool orderly = prepare_console_read();
  detail::ListLine line{};
  value = taken_value(detail::next_list_integer(detail::console_reader(), line), orderly);
}

void list_read(Channel channel, float& value) {
  require_console_input(channel, "list_read");
  const bool orderly = prepare_console_read();
  detail::ListLine line{};
  value = taken_value(detail::next_list_real(detail::console_reader(), line), orderly);
}

void text_read(Channel channel, std::string_view format, std::span<char> target) {
  require_console_input(channel, "text_read");
  const std::optional<std::size_t> width = detail::text_field_width(format, target.size());
  if (!width || *width > detail::max_text_field_width) {
    report_failed_check("text_read was given the format " + detail::quoted(format, detail::quoted_reply_length) +
                        ", not (a) or (aW).");
  }
  const bool orderly = prepare_console_read();
  if (!detail::next_text_field(detail::console_reader(), *width, target)) end_without_reply(orderly);
}

void accept_end_of_input_at_next_read() { end_of_input_is_orderly = true; }

}  // namespace signal_file
