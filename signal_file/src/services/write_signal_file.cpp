#include "signal_file/write_signal_file.hpp"

#include <algorithm>

#include "console_output.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file::detail {
namespace {

constexpr std::string_view default_format = "(8f9.3)";
constexpr std::string_view confirmation_format = "('Signal is written into file ',a10/' format: ',a20)";
constexpr std::string_view header_format = "(i10,a20,3f10.3,2i5,a10)";
constexpr std::uint64_t header_length = 40;  // i10, a20 and f10.3 of its three items
constexpr std::string_view text_format = "(a)";

std::string_view leading(std::string_view text, std::size_t length, std::string_view what) {
  if (text.size() < length) {
    report_failed_check(Sentence() << "the " << what << " given to the signal-file writer holds " << text.size()
                                   << " characters, fewer than its " << length << ".");
  }
  return text.substr(0, length);
}

}  // namespace

void write_signal_file(std::string_view file_name, std::span<const CommentLine> comments, std::int32_t comment_count,
                       std::string_view requested_format, std::string_view title, std::int32_t sample_count,
                       float sampling_interval, std::span<const float> samples) {
  file_name = leading(file_name, file_name_length, "file name");
  requested_format = leading(requested_format, format_length, "requested format");
  title = leading(title, title_length, "title");
  const std::size_t written = static_cast<std::size_t>(std::max(sample_count, std::int32_t{0}));
  if (samples.size() < written) {
    report_failed_check(Sentence() << "the signal-file writer was asked for " << sample_count
                                   << " samples of a buffer that holds " << samples.size() << ".");
  }

  FixedText<format_length> work_format(default_format);
  if (requested_format.front() == '(') {
    work_format.assign(requested_format);
    // The lines before the samples, each with its line end, count toward the file's bound.
    const auto comment_lines = static_cast<std::uint64_t>(std::max(comment_count, std::int32_t{0}));
    const std::uint64_t bytes_before = (title_length + 1) + comment_lines * (comment_length + 1) + (header_length + 1);
    check_real_format(work_format, samples.first(written), bytes_before);
  }
  formatted_write(Channel::console_output, confirmation_format, {file_name, work_format});
  // The confirmation shows before the file is opened (a FIFO's open waits for its reader), and a
  // console that cannot take it ends the run before the file is touched, so an earlier file stays.
  flush_console_output();

  open_output_file(file_name);
  formatted_write(Channel::signal_file, text_format, {title});
  for (std::int32_t line = 1; line <= comment_count; ++line) {
    check_index(line, 1, static_cast<std::int64_t>(comments.size()), "comment line");
    formatted_write(Channel::signal_file, text_format, {comments[static_cast<std::size_t>(line - 1)]});
  }
  formatted_write(Channel::signal_file, header_format, {sample_count, work_format, sampling_interval});
  formatted_write(Channel::signal_file, work_format, samples.first(written));
  close_output_file();
}

}  // namespace signal_file::detail
