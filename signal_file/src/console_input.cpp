#include <array>
#include <optional>
#include <string>
#include <utility>

#include "console_reader.hpp"
#include "list_value.hpp"
#include "output_channel.hpp"
#include "reply_refusal.hpp"
#include "signal_file/text_io.hpp"
#include "text_field.hpp"

namespace signal_file {
namespace {

// Wide enough for any field a program's text format names.
constexpr std::size_t max_text_field_width = 1024;

bool end_of_input_is_orderly = false;

void require_console_input(Channel channel, std::string_view operation) {
  if (channel != Channel::console_input) {
    report_failed_check(std::string(operation) + " was asked to read a channel other than the console input.");
  }
}

// Reads the next console line after showing every prompt; end of input ends the run.
detail::LineRead read_console_line(std::span<char> storage, detail::LeadingBlanks leading) {
  const bool orderly = std::exchange(end_of_input_is_orderly, false);
  detail::console_output_channel().flush();
  const std::optional<detail::LineRead> line = detail::console_reader().read_line(storage, leading);
  if (line) return *line;
  if (orderly) stop_run();
  fail_run(ExitStatus::reply_refused, detail::end_of_input_sentence(detail::console_output_channel().last_record()));
}

template <typename T>
T read_list_value(detail::ListValue<T> (*parse)(std::string_view)) {
  // One character more than any number has, so that a longer one shows.
  std::array<char, detail::max_number_length + 1> storage{};
  for (;;) {
    const detail::LineRead line = read_console_line(storage, detail::LeadingBlanks::drop);
    const std::string_view reply(storage.data(), line.kept);
    if (detail::is_blank_line(reply)) continue;
    const detail::ListValue<T> read = parse(reply);
    if (read.refusal == detail::Refusal::none) return read.value;
    // A cut line is longer than the quoted part of a reply, so the quote shows that it goes on.
    fail_run(ExitStatus::reply_refused,
             detail::refused_reply_sentence(reply, detail::console_output_channel().last_record(), read.refusal));
  }
}

}  // namespace

void list_read(Channel channel, std::int32_t& value) {
  require_console_input(channel, "list_read");
  value = read_list_value(detail::parse_list_integer);
}

void list_read(Channel channel, float& value) {
  require_console_input(channel, "list_read");
  value = read_list_value(detail::parse_list_real);
}

void text_read(Channel channel, std::string_view format, std::span<char> target) {
  require_console_input(channel, "text_read");
  const std::optional<std::size_t> width = detail::text_field_width(format, target.size());
  if (!width || *width > max_text_field_width) {
    report_failed_check("text_read was given the format " + detail::quoted(format, detail::quoted_reply_length) +
                        ", not (a) or (aW).");
  }
  std::array<char, max_text_field_width> field{};
  const detail::LineRead line = read_console_line(std::span(field).first(*width), detail::LeadingBlanks::keep);
  detail::store_text_field({field.data(), line.kept}, *width, target);
}

void accept_end_of_input_at_next_read() { end_of_input_is_orderly = true; }

}  // namespace signal_file
