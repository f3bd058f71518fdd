#pragma once
// Console replies taken from a reader without ending the run: a list-directed value or the reason
// it was refused, and a text field. list_read and text_read make an end of input or a refusal the
// end of the run; these return them, so that any input can be fed to them in a test or a fuzzer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console_reader.hpp"
#include "list_value.hpp"
#include "signal_file/limits.hpp"

namespace signal_file::detail {

// Holds the first characters of a list-directed reply's line: one more than any number has, so
// that a longer one shows.
using ListLine = std::array<char, max_number_length + 1>;

template <typename T>
struct ListReply {
  std::string_view line;  // the first characters of the line that held the value, within the ListLine
  ListValue<T> value;
  bool more_after_value = false;  // the line holds more than blanks after the value
  bool blank_line = false;        // no value: a blank line, given back as BlankLines asked
};

// What a blank line is where a value is looked for: passed over, as list-directed input does, or
// given back, so that a person who pressed Enter can be shown the question again.
enum class BlankLines { passed_over, given_back };

// Takes the first value of the next line, passing over blank lines or giving the first one back
// as blank_lines says; empty at the end of input.
std::optional<ListReply<std::int32_t>> next_list_integer(ConsoleReader& reader, ListLine& line,
                                                         BlankLines blank_lines = BlankLines::passed_over);
std::optional<ListReply<float>> next_list_real(ConsoleReader& reader, ListLine& line,
                                               BlankLines blank_lines = BlankLines::passed_over);

// Reads the next line as an A field of `width` characters, at most max_text_field_width, into the
// target (see store_text_field): the length of the whole line without its trailing blanks, which
// passes the width when the field cut it; empty at the end of input.
std::optional<std::size_t> next_text_field(ConsoleReader& reader, std::size_t width, std::span<char> target);

}  // namespace signal_file::detail
