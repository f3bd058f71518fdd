/*
 * Turns signal files into Signal values and Signal values into the text of a file, handing
 * failures back as errors in the Result. The three readers differ only in where the bytes come
 * from: each fills a SignalRead through the layer beneath, and one helper makes a Signal or an
 * error of it. Writing checks the sample count, the texts, and then the work format with the
 * samples before it makes a record. Those checks leave their measurements in the calling thread's
 * engine, so the records must be made right after them on the same thread.
 */
#include "signal_file/signal_io.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file_layout.hpp"
#include "signal_reading.hpp"
#include "signal_records.hpp"
#include "value_engine.hpp"

namespace signal_file {
namespace {

using detail::SignalRead;

// How the reader beneath takes fields of asterisks, as the bounds ask.
ReadOptions options_of(const ReadBounds& bounds) { return {.asterisks_as_gaps = bounds.asterisks_as_gaps}; }

// Moves the signal out of read, which is spent after a success, so the gap counts have to be set
// before the move. After a fault the signal stays behind, and only the fault's kind, reason and
// place go on, with the name.
Result<Signal> signal_or_error(SignalRead& read, std::string_view name) {
  if (!read.fault) {
    read.signal.gap_count = static_cast<std::size_t>(read.gap_count);
    read.signal.first_gap = static_cast<std::size_t>(read.first_gap);
    return std::move(read.signal);
  }
  return detail::error_of(read.fault.kind, read.fault.reason, name, read.fault.line, read.fault.column);
}

// Why a text cannot take its place in the layout: too long for it, or holding a line end.
std::optional<Error> text_refusal(std::string_view text, std::size_t length, std::string_view what) {
  // A text of exactly the length passes: where 20 characters are held, 20 fit and 21 are refused.
  if (text.size() > length) {
    return detail::error_of(ErrorKind::over_bound, Sentence() << what << " of " << text.size()
                                                              << " characters is longer than the " << length
                                                              << " that a signal file holds");
  }
  if (text.find_first_of("\n\r") != std::string_view::npos) {
    return detail::error_of(ErrorKind::not_a_signal_file,
                            Sentence() << what << " holds a line end, which would break the file into other lines");
  }
  return std::nullopt;
}

// The signal's texts as the layout pads them, each checked against its place.
struct PaddedTexts {
  FixedText<title_length> title;
  std::vector<CommentLine> comments;
  FixedText<format_length> format;
};

// Stops at the first refusal, so padded is complete only when no error comes back. Lengths are
// judged on the caller's texts, since the padded ones have a fixed length that no longer shows an
// excess.
std::optional<Error> pad_texts(const Signal& signal, PaddedTexts& padded) {
  if (std::optional<Error> error = text_refusal(signal.title, title_length, "the title")) return error;
  padded.title = signal.title;
  padded.comments.reserve(signal.comments.size());
  for (std::size_t i = 0; i < signal.comments.size(); ++i) {
    const std::string_view line = signal.comments[i];
    if (std::optional<Error> error = text_refusal(line, comment_length, Sentence() << "comment line " << i + 1)) {
      return error;
    }
    // The reader finds the header by its layout: a comment laid out so would end the comments.
    padded.comments.emplace_back(line);
    // Judged on the padded line, as that is the form the file will hold.
    if (detail::is_header_record(padded.comments.back().view())) {
      return detail::error_of(ErrorKind::not_a_signal_file,
                              Sentence() << "comment line " << i + 1
                                         << " is laid out as a header record, a count in columns 1-10 and \"(\" "
                                            "in column 11, and would be read back as one");
    }
  }
  if (std::optional<Error> error = text_refusal(signal.format, format_length, "the format")) return error;
  // An empty format is refused here as well: no default takes its place.
  if (!signal.format.starts_with('(')) {
    return detail::error_of(ErrorKind::bad_format, Sentence() << "the format " << quoted(signal.format, format_length)
                                                              << " does not begin with \"(\"");
  }
  padded.format = signal.format;
  return std::nullopt;
}

}  // namespace

Result<Signal> read_signal(std::string_view path, const ReadBounds& bounds) {
  // The SignalRead is made inside the call, so that memory running out while it is filled becomes
  // an over_bound error and not an exception.
  return detail::without_throwing([&]() -> Result<Signal> {
    SignalRead read;
    detail::read_signal_path(path, bounds, options_of(bounds), read);
    return signal_or_error(read, path);
  });
}

// The name plays no part in the reading: it only tells an error which file to speak of.
Result<Signal> read_signal(std::FILE* stream, std::string_view name, const ReadBounds& bounds) {
  return detail::without_throwing([&]() -> Result<Signal> {
    SignalRead read;
    detail::read_signal_stream(stream, bounds, options_of(bounds), read);
    return signal_or_error(read, name);
  });
}

Result<Signal> read_signal_text(std::string_view text, std::string_view name, const ReadBounds& bounds) {
  return detail::without_throwing([&]() -> Result<Signal> {
    SignalRead read;
    detail::read_signal_in_text(text, bounds, options_of(bounds), read);
    return signal_or_error(read, name);
  });
}

Result<std::string> signal_file_text(const Signal& signal) {
  return detail::without_throwing([&]() -> Result<std::string> {
    // The header records the count as a 32-bit integer. At most 2147483647 samples pass, which
    // keeps the narrowing cast further down exact.
    if (signal.samples.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      return detail::error_of(ErrorKind::over_bound, Sentence() << "the signal of " << signal.samples.size()
                                                                << " samples has more than a 32-bit count");
    }
    PaddedTexts padded;
    if (std::optional<Error> error = pad_texts(signal, padded)) return std::move(*error);
    detail::ValueEngine& engine = detail::thread_engine();
    const std::uint64_t bytes_before = detail::bytes_before_samples(padded.comments.size());
    // A successful check leaves the size of the samples' records in the engine's transfer, where
    // measured_bytes() finds it below. Another use of that transfer in between would spoil the
    // figure.
    if (const detail::TransferFault fault =
            detail::check_samples(engine.transfer, padded.format, signal.samples, bytes_before)) {
      return detail::transfer_error(padded.format, fault, detail::TransferOf::signal_samples);
    }
    // The guess is worked out before the writing starts, since the writing parses other formats
    // into the same transfer. The lambda runs again with a larger string when the guess proves too
    // small, so it must only read padded and signal and move nothing out of them.
    return detail::records_made(
        engine, bytes_before + engine.transfer.measured_bytes(), [&](detail::OutputChannel& channel) {
          detail::write_signal_records(engine.transfer, channel,
                                       {.title = padded.title,
                                        .comments = padded.comments,
                                        .sample_count = static_cast<std::int32_t>(signal.samples.size()),
                                        .work_format = padded.format,
                                        .sampling_interval = signal.sampling_interval,
                                        .samples = signal.samples});
        });
  });
}

}  // namespace signal_file
