/*
 * Turns lines from a ConsoleReader into typed replies. next_list_integer and next_list_real share
 * one loop and differ only in the parser they hand it; next_text_field takes its line as it comes,
 * leading blanks and all.
 */
#include "console_replies.hpp"

#include <array>

#include "text_field.hpp"

namespace signal_file::detail {
namespace {

template <typename T>
std::optional<ListReply<T>> next_list_value(ConsoleReader& reader, ListLine& storage,
                                            ListValue<T> (*parse)(std::string_view), BlankLines blank_lines) {
  for (;;) {
    const std::optional<LineRead> read = reader.read_line(storage, LeadingBlanks::drop);
    if (!read) return std::nullopt;
    const std::string_view line(storage.data(), read->kept);
    if (is_blank_line(line)) {
      // The value here is a default one with Refusal::none, so blank_line has to be tested before
      // the value is used.
      if (blank_lines == BlankLines::given_back) return ListReply<T>{line, {}, false, true};
      continue;
    }
    const std::string_view value = first_value_text(line);
    // value is a view into line, so the pointer difference is where it ends: "12 7" leaves " 7". A
    // lone comma gives an empty value at the start, leaving "," as the rest.
    const std::string_view rest = line.substr(static_cast<std::size_t>(value.data() + value.size() - line.data()));
    // Beyond the storage, only what the reader counted as not blank tells.
    const bool more = !is_blank_line(rest) || read->length_without_trailing_blanks > read->kept;
    return ListReply<T>{line, parse(line), more};
  }
}

}  // namespace

std::optional<ListReply<std::int32_t>> next_list_integer(ConsoleReader& reader, ListLine& line,
                                                         BlankLines blank_lines) {
  return next_list_value(reader, line, parse_list_integer, blank_lines);
}

std::optional<ListReply<float>> next_list_real(ConsoleReader& reader, ListLine& line, BlankLines blank_lines) {
  return next_list_value(reader, line, parse_list_real, blank_lines);
}

std::optional<std::size_t> next_text_field(ConsoleReader& reader, std::size_t width, std::span<char> target) {
  std::array<char, max_text_field_width> field{};
  // first(width) needs a width within field, hence the limit on it.
  const std::optional<LineRead> read = reader.read_line(std::span(field).first(width), LeadingBlanks::keep);
  if (!read) return std::nullopt;
  store_text_field({field.data(), read->kept}, width, target);
  return read->length_without_trailing_blanks;
}

}  // namespace signal_file::detail
