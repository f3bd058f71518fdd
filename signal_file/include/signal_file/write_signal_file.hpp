#pragma once
// The writer of a signal file: a title line, the comment lines, a 40-character header record
// (sample count, data format, sampling interval) and the samples under the data format.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

namespace detail {
// The writer on plain views: the file name is the whole text, trailing blanks dropped; every
// other text must hold at least its length above (only that many leading characters are used),
// and samples at least sample_count values; a call that breaks this ends the run with the
// run-time error report before anything is written.
void write_signal_file(std::string_view file_name, std::span<const CommentLine> comments, std::int32_t comment_count,
                       std::string_view requested_format, std::string_view title, std::int32_t sample_count,
                       float sampling_interval, std::span<const float> samples);
}  // namespace detail

// The data format of a requested format that does not begin with "(".
inline constexpr std::string_view default_data_format = "(8f9.3)";

// The sampling interval as the header record holds it, in its 10 columns (f10.3): to three
// decimals, or asterisks where it does not fit.
using RecordedInterval = FixedText<10>;
RecordedInterval recorded_sampling_interval(float sampling_interval);

// Why write_signal_file would refuse the requested format for the first sample_count samples
// after comment_count comment lines: one that begins with "(" and is not valid for these samples
// as 32-bit reals, or whose file would pass max_transfer_bytes. Empty when the writer takes it; a
// reply that does not begin with "(" is never refused, as the default stands in for it.
Sentence requested_format_refusal(std::string_view requested_format, std::int32_t comment_count,
                                  std::int32_t sample_count, std::span<const float> samples);

// Shows on the console which file is written in which format, then writes the file whole.
// The data format is the requested one when it begins with "(" (it must then be valid for the
// samples as 32-bit reals, or the run ends with status 1 before anything is shown), else "(8f9.3)".
template <std::size_t NameLength, std::int32_t CommentCapacity, std::size_t FormatLength, std::size_t TitleLength,
          std::int32_t SampleCapacity>
void write_signal_file(const FixedText<NameLength>& file_name, const CommentList<CommentCapacity>& comments,
                       std::int32_t comment_count, const FixedText<FormatLength>& requested_format,
                       const FixedText<TitleLength>& title, std::int32_t sample_count, float sampling_interval,
                       const SampleBuffer<SampleCapacity>& samples) {
  detail::write_signal_file(file_name, comments.all(), comment_count, requested_format, title, sample_count,
                            sampling_interval, samples.all());
}

}  // namespace signal_file
