#include "signal_file/write_signal_file.hpp"

#include <algorithm>

#include "console_output.hpp"
#include "real_transfer.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

// The name is an A field as long as the item: file_name_length columns at least (see
// confirmed_name), so that a short name shows as a10 would show it.
constexpr std::string_view confirmation_format = "('Signal is written into file ',a/' format: ',a20)";
constexpr std::string_view header_format = "(i10,a20,3f10.3,2i5,a10)";
constexpr std::uint64_t header_length = 40;  // i10, a20 and f10.3 of its three items
constexpr std::size_t interval_column = 30;  // after i10 and a20
static_assert(format_length == 20, "the formats above write the format as a20");

constexpr std::string_view text_format = "(a)";

// The samples of the signal: the first sample_count of the buffer (none when sample_count <= 0).
std::span<const float> signal_samples(std::int32_t sample_count, std::span<const float> samples) {
  const std::size_t written = static_cast<std::size_t>(std::max(sample_count, std::int32_t{0}));
  if (samples.size() < written) {
    report_failed_check(Sentence() << "the signal-file writer was asked for " << sample_count
                                   << " samples of a buffer that holds " << samples.size() << ".");
  }
  return samples.first(written);
}

std::string_view leading(std::string_view text, std::size_t length, std::string_view what) {
  if (text.size() < length) {
    report_failed_check(Sentence() << "the " << what << " given to the signal-file writer holds " << text.size()
                                   << " characters, fewer than its " << length << ".");
  }
  return text.substr(0, length);
}

}  // namespace

RecordedInterval recorded_sampling_interval(float sampling_interval) {
  FixedText<header_length> header;
  internal_write(header, header_format, {0, default_data_format, sampling_interval});
  return RecordedInterval(header.view().substr(interval_column));
}

Sentence requested_format_refusal(std::string_view requested_format, std::int32_t comment_count,
                                  std::int32_t sample_count, std::span<const float> samples) {
  if (!requested_format.starts_with('(')) return {};
  // The lines before the samples, each with its line end, count toward the file's bound.
  const auto comment_lines = static_cast<std::uint64_t>(std::max(comment_count, std::int32_t{0}));
  const std::uint64_t bytes_before = (title_length + 1) + comment_lines * (comment_length + 1) + (header_length + 1);
  return real_format_refusal(requested_format.substr(0, format_length), signal_samples(sample_count, samples),
                             bytes_before);
}

void detail::write_signal_file(std::string_view file_name, std::span<const CommentLine> comments,
                               std::int32_t comment_count, std::string_view requested_format, std::string_view title,
                               std::int32_t sample_count, float sampling_interval, std::span<const float> samples) {
  // The whole name, which the confirmation shows whole, but a short one in file_name_length
  // columns, blank-padded.
  file_name = without_trailing_blanks(file_name);
  const FixedText<file_name_length> short_name(file_name);
  const std::string_view confirmed_name = file_name.size() <= file_name_length ? short_name.view() : file_name;
  requested_format = leading(requested_format, format_length, "requested format");
  title = leading(title, title_length, "title");
  const std::span<const float> signal = signal_samples(sample_count, samples);

  if (const Sentence refusal = requested_format_refusal(requested_format, comment_count, sample_count, samples);
      !refusal.empty()) {
    fail_run(ExitStatus::reply_refused, refusal);
  }
  const FixedText<format_length> work_format(requested_format.front() == '(' ? requested_format : default_data_format);
  formatted_write(Channel::console_output, confirmation_format, {confirmed_name, work_format});
  // The confirmation shows before the file is opened (a FIFO's open waits for its reader), and a
  // console that cannot take it ends the run before the file is touched, so an earlier file stays.
  detail::flush_console_output();

  open_output_file(file_name);
  formatted_write(Channel::signal_file, text_format, {title});
  for (std::int32_t line = 1; line <= comment_count; ++line) {
    check_index(line, 1, static_cast<std::int64_t>(comments.size()), "comment line");
    formatted_write(Channel::signal_file, text_format, {comments[static_cast<std::size_t>(line - 1)]});
  }
  formatted_write(Channel::signal_file, header_format, {sample_count, work_format, sampling_interval});
  const detail::AsteriskItems asterisks = detail::write_reals(Channel::signal_file, work_format, signal);
  close_output_file();
  if (asterisks.count == 1) {
    warn(Sentence() << "sample " << asterisks.first << " did not fit its field and was written as asterisks.");
  } else if (asterisks.count > 1) {
    warn(Sentence() << asterisks.count << " samples did not fit their fields and were written as asterisks, the first "
                    << "of them sample " << asterisks.first << ".");
  }
}

}  // namespace signal_file
