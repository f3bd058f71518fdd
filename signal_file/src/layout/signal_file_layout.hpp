#pragma once
// The one description of a signal file's layout, which the programs' writer, the value API's
// writer and the reader all follow: the title under "(a)" (title_length characters), each comment
// line under "(a)" (comment_length), the header record under "(i10,a20,3f10.3,2i5,a10)" with its
// three items, and the samples in one transfer under the work format.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "signal_file/item.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file::detail {

inline constexpr std::string_view text_format = "(a)";
inline constexpr std::string_view header_format = "(i10,a20,3f10.3,2i5,a10)";

// The header's fields, as its format lays out its three items: the sample count in columns 1-10
// (i10), the work format from column 11 (a20), the sampling interval from column 31 (f10.3); the
// record ends there, as the format's next f10.3 finds no item.
inline constexpr std::size_t count_width = 10;
inline constexpr std::size_t format_start = count_width;
inline constexpr std::size_t interval_start = format_start + format_length;
inline constexpr std::int32_t interval_width = 10;
inline constexpr std::int32_t interval_digits = 3;
inline constexpr std::size_t header_length = interval_start + interval_width;
static_assert(format_length == 20 && header_length == 40, "the header format writes i10, a20 and f10.3");

// The bytes before the samples of a file with comment_lines comment lines, line ends included.
constexpr std::uint64_t bytes_before_samples(std::uint64_t comment_lines) {
  return (title_length + 1) + comment_lines * (comment_length + 1) + (header_length + 1);
}

// The header record's layout: a count right-aligned in columns 1-10 (blanks, an optional sign,
// digits) and "(" in column 11.
bool is_header_record(std::string_view record);

// The parts of a file as its records hold them.
struct SignalParts {
  std::string_view title;                 // title_length characters
  std::span<const CommentLine> comments;  // every line is written
  std::int32_t sample_count = 0;          // as the header records it
  std::string_view work_format;           // format_length characters, beginning with "("
  float sampling_interval = 0.0f;
  std::span<const float> samples;  // the first sample_count of the signal, none when it is 0 or less
};

// Writes the file's records in order through the writer's own transfers: write_record(format,
// items) for the title, each comment line and the header, then write_samples(work_format,
// samples) for the samples' one transfer, whose outcome it returns.
template <typename WriteRecord, typename WriteSamples>
auto write_signal_parts(const SignalParts& parts, WriteRecord write_record, WriteSamples write_samples) {
  write_record(text_format, {Item(parts.title)});
  for (const CommentLine& line : parts.comments) write_record(text_format, {Item(line)});
  write_record(header_format, {Item(parts.sample_count), Item(parts.work_format), Item(parts.sampling_interval)});
  return write_samples(parts.work_format, parts.samples);
}

}  // namespace signal_file::detail
