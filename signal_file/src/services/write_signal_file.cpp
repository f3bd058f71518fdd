#include "signal_file/write_signal_file.hpp"

#include <algorithm>

#include "program_run.hpp"
#include "real_transfer.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/text_io.hpp"
#include "signal_file_layout.hpp"

namespace signal_file {
namespace {

// The name is an A field as long as the item: file_name_length columns at least (see
// confirmed_name), so that a short name shows as a10 would show it.
constexpr std::string_view confirmation_format = "('Signal is written into file ',a/' format: ',a20)";
static_assert(format_length == 20, "the confirmation writes the format as a20");

// The samples of the signal: the first sample_count of the buffer (none when sample_count <= 0).
std::span<const float> signal_samples(std::int32_t sample_count, std::span<const float> samples) {
  const std::size_t written = static_cast<std::size_t>(std::max(sample_count, std::int32_t{0}));
  if (samples.size() < written) {
    report_failed_check(Sentence() << "the signal-file writer was asked for " << sample_count
                                   << " samples of a buffer that holds " << samples.size() << ".");
  }
  return samples.first(written);
}

// The lines before the samples, each with its line end, count toward the file's bound.
std::uint64_t bytes_before_signal(std::int32_t comment_count) {
  return detail::bytes_before_samples(static_cast<std::uint64_t>(std::max(comment_count, std::int32_t{0})));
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
  FixedText<detail::header_length> header;
  internal_write(header, detail::header_format, {0, default_data_format, sampling_interval});
  return RecordedInterval(header.view().substr(detail::interval_start));
}

Sentence requested_format_refusal(std::string_view requested_format, std::int32_t comment_count,
                                  std::int32_t sample_count, std::span<const float> samples) {
  return check_requested_format(requested_format, comment_count, sample_count, samples).refusal;
}

FormatCheck check_requested_format(std::string_view requested_format, std::int32_t comment_count,
                                   std::int32_t sample_count, std::span<const float> samples) {
  if (!requested_format.starts_with('(')) return {};
  return detail::check_samples_format(requested_format.substr(0, format_length), signal_samples(sample_count, samples),
                                      bytes_before_signal(comment_count));
}

void detail::write_signal_file(std::string_view file_name, std::span<const CommentLine> comments,
                               std::int32_t comment_count, std::string_view requested_format, std::string_view title,
                               std::int32_t sample_count, float sampling_interval, std::span<const float> samples,
                               const SamplesApproval& approval) {
  // The whole name, which the confirmation shows whole, but a short one in file_name_length
  // columns, blank-padded.
  file_name = without_trailing_blanks(file_name);
  const FixedText<file_name_length> short_name(file_name);
  const std::string_view confirmed_name = file_name.size() <= file_name_length ? short_name.view() : file_name;
  requested_format = leading(requested_format, format_length, "requested format");
  title = leading(title, title_length, "title");
  const std::span<const float> signal = signal_samples(sample_count, samples);

  // A check that ask_format made of the same samples stands; else they are checked here.
  SamplesApproval samples_approval = approval;
  if (!approval.covers(requested_format, signal, bytes_before_signal(comment_count))) {
    const FormatCheck check = check_requested_format(requested_format, comment_count, sample_count, samples);
    if (!check.refusal.empty()) fail_run(ExitStatus::reply_refused, check.refusal);
    samples_approval = check.approval;
  }
  const FixedText<format_length> work_format(requested_format.front() == '(' ? requested_format : default_data_format);
  formatted_write(Channel::console_output, confirmation_format, {confirmed_name, work_format});
  // The confirmation shows before the file is opened (a FIFO's open waits for its reader), and a
  // console that cannot take it ends the run before the file is touched, so an earlier file stays.
  detail::program_run().flush_console();

  open_output_file(file_name);
  // A count beyond the list is the bound check of the first line past it; the file is not kept.
  const auto capacity = static_cast<std::int32_t>(comments.size());
  if (comment_count > capacity) check_index(capacity + 1, 1, capacity, "comment line");
  const auto comment_lines = static_cast<std::size_t>(std::max(comment_count, std::int32_t{0}));
  const auto write_record = [](std::string_view format, std::initializer_list<Item> items) {
    formatted_write(Channel::signal_file, format, items);
  };
  const auto write_samples = [&samples_approval](std::string_view format, std::span<const float> reals) {
    return detail::write_reals(Channel::signal_file, format, reals, samples_approval);
  };
  const detail::AsteriskItems asterisks = detail::write_signal_parts({.title = title,
                                                                      .comments = comments.first(comment_lines),
                                                                      .sample_count = sample_count,
                                                                      .work_format = work_format,
                                                                      .sampling_interval = sampling_interval,
                                                                      .samples = signal},
                                                                     write_record, write_samples);
  close_output_file();
  if (asterisks.count == 1) {
    warn(Sentence() << "sample " << asterisks.first << " did not fit its field and was written as asterisks.");
  } else if (asterisks.count > 1) {
    warn(Sentence() << asterisks.count << " samples did not fit their fields and were written as asterisks, the first "
                    << "of them sample " << asterisks.first << ".");
  }
}

}  // namespace signal_file
