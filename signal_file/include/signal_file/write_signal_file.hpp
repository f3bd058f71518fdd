#pragma once
// The writer of a signal file: a title line, the comment lines, a 40-character header record
// (sample count, data format, sampling interval) and the samples under the data format.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file {

namespace detail {
// The word of a check that had to read the samples (a scale factor that some values forbid,
// fields of width 0 too long for a record at their longest) and took the format for them: the
// format, which samples, and how many bytes it allowed before them. A later check or write of the
// same samples under the same format takes it rather than edit every sample again. The samples
// must be as they were checked: they are known by where they are and their count alone.
class SamplesApproval {
 public:
  SamplesApproval() = default;  // approves nothing
  SamplesApproval(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before)
      : format_length_(std::min(format.size(), format_.size())),
        approved_(format.size() <= format_.size()),
        samples_(samples),
        bytes_before_(bytes_before) {
    std::copy_n(format.begin(), format_length_, format_.begin());
  }

  // Whether it holds for the format and samples after bytes_before bytes.
  bool covers(std::string_view format, std::span<const float> samples, std::uint64_t bytes_before) const {
    return approved_ && std::string_view(format_.data(), format_length_) == format &&
           samples.data() == samples_.data() && samples.size() == samples_.size() && bytes_before <= bytes_before_;
  }

 private:
  std::array<char, format_length> format_{};
  std::size_t format_length_ = 0;
  bool approved_ = false;
  std::span<const float> samples_;
  std::uint64_t bytes_before_ = 0;
};

// The writer on plain views: the file name is the whole text, trailing blanks dropped; every
// other text must hold at least its length above (only that many leading characters are used),
// and samples at least sample_count values; a call that breaks this ends the run with the
// run-time error report before anything is written.
void write_signal_file(std::string_view file_name, std::span<const CommentLine> comments, std::int32_t comment_count,
                       std::string_view requested_format, std::string_view title, std::int32_t sample_count,
                       float sampling_interval, std::span<const float> samples, const SamplesApproval& approval = {});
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

// What the same check found: why the format is refused (empty when it is taken) and, when the
// check had to read the samples, its word, which write_signal_file takes for the same samples,
// unchanged since, instead of checking them again.
struct FormatCheck {
  Sentence refusal;
  detail::SamplesApproval approval;
};
FormatCheck check_requested_format(std::string_view requested_format, std::int32_t comment_count,
                                   std::int32_t sample_count, std::span<const float> samples);

// Shows on the console which file is written in which format, then writes the file whole.
// The data format is the requested one when it begins with "(" (it must then be valid for the
// samples as 32-bit reals, or the run ends with status 1 before anything is shown), else "(8f9.3)".
// The check of the requested format that ask_format made for these samples, if given, is taken.
template <std::size_t NameLength, std::int32_t CommentCapacity, std::size_t FormatLength, std::size_t TitleLength,
          std::int32_t SampleCapacity>
void write_signal_file(const FixedText<NameLength>& file_name, const CommentList<CommentCapacity>& comments,
                       std::int32_t comment_count, const FixedText<FormatLength>& requested_format,
                       const FixedText<TitleLength>& title, std::int32_t sample_count, float sampling_interval,
                       const SampleBuffer<SampleCapacity>& samples, const FormatCheck& format_check = {}) {
  detail::write_signal_file(file_name, comments.all(), comment_count, requested_format, title, sample_count,
                            sampling_interval, samples.all(), format_check.approval);
}

}  // namespace signal_file
