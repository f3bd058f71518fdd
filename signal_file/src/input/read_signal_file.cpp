/*
 * Reads a whole signal file from a stream, a text or a path, and reports either its parts or the
 * first thing that was not as expected. The work is one forward pass: a title line, comment lines
 * up to the first header record, the header's count, format and interval, then the samples under
 * that format. Each stage stops the pass at its first fault, which is left in the SignalRead
 * beside whatever was read before it. The public readers point samples_into at the samples of the
 * SignalFileContents, so those are written in place, and copy_read moves the other parts over
 * afterwards.
 */
#include "signal_file/read_signal_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "format_parse.hpp"
#include "formatted_read.hpp"
#include "read_real_field.hpp"
#include "record_reader.hpp"
#include "signal_file_layout.hpp"
#include "signal_reading.hpp"

namespace signal_file {
namespace {

using detail::InputFault;
using detail::RecordReader;
using detail::RecordStatus;
using detail::SignalRead;

using detail::count_width;
using detail::format_start;
using detail::interval_digits;
using detail::interval_start;
using detail::interval_width;

// The bounds a write holds to, which a read holds to as well.
constexpr std::string_view file_bound = "a signal file of at most 268435456 bytes (256 MiB) was expected";
// Refusal texts here spell out 268435456 bytes and 100000 characters as literals; when either
// constant changes, the build stops until the texts are changed with it.
static_assert(max_transfer_bytes == 268'435'456);
static_assert(max_transfer_edits == 10'000'000);
static_assert(max_record_length == 100'000);

// The count of a header record, clamped to the 32-bit range.
std::int32_t header_count(std::string_view record) {
  // Nothing is checked here: the first count_width characters must hold a right-aligned count,
  // since an all-blank record would make i npos and index past the end. The caller passes only
  // records that is_header_record has accepted.
  std::size_t i = record.find_first_not_of(' ');
  const bool negative = record[i] == '-';
  if (record[i] == '+' || record[i] == '-') ++i;
  std::int64_t magnitude = 0;
  // The loop runs to the end of the count's columns, not to the first character that is no digit.
  // With "        42" it starts at i = 8 and gives 4, then 42.
  for (; i < count_width; ++i) magnitude = magnitude * 10 + (record[i] - '0');
  // Ten characters hold at most 9 digits after a sign, which fit; ten digits may not.
  magnitude = std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max());
  // 9999999999 has become 2147483647 by now, so the negation cannot overflow either.
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The text of a line without the blanks that the layout pads it with.
std::string trimmed(std::string_view record) { return std::string(record.substr(0, record.find_last_not_of(' ') + 1)); }

// One pass over one file. It keeps references to the reader, the bounds and the result, which must
// outlive it; signal_ is the same object as read_.signal, so clearing either clears both.
class Reading {
 public:
  Reading(RecordReader& records, const ReadBounds& bounds, ReadOptions options, SignalRead& read)
      : records_(records), bounds_(bounds), options_(options), read_(read), signal_(read.signal) {}

  // All results are reset except samples_into, which the caller sets beforehand. The reset of the
  // fault also clears the cannot_open that read_signal_path puts there before the file is open.
  void run() {
    read_.signal = {};
    read_.header_count = 0;
    read_.gap_count = 0;
    read_.first_gap = 0;
    read_.fault = {};
    std::string_view record;
    if (!next(record, "a title line was expected, but the file is empty")) return;
    // Whatever the first line holds is the title, even text shaped like a header. A line of blanks
    // gives an empty title, as npos + 1 wraps to 0. The text is copied because the record's
    // characters last only until the next call of the reader.
    signal_.title = trimmed(record);
    for (;;) {
      if (!next(record,
                "a header record was expected: a sample count right-aligned in columns 1-10 and a format "
                "beginning with \"(\" in column 11")) {
        return;
      }
      if (detail::is_header_record(record)) break;
      // Tested after the header check, so a header right after exactly max_comments comments is
      // still accepted; with a bound of 2, only a third comment line is refused.
      if (signal_.comments.size() == bounds_.max_comments) {
        refuse(ErrorKind::over_bound, records_.line(), 1)
            << "a header record was expected after at most " << bounds_.max_comments
            << " comment lines: a sample count right-aligned in columns 1-10 and a format beginning with \"(\" in "
               "column 11";
        return;
      }
      signal_.comments.push_back(trimmed(record));
    }
    if (!read_header(record)) return;
    read_samples();
  }

 private:
  // Sets the kind and place of the fault and hands back its reason for the caller to write to. A
  // second call replaces the kind and place but does not clear the text, so it must come before
  // anything is written.
  Sentence& refuse(ErrorKind kind, std::int32_t line, std::int32_t column, std::int32_t sample = 0) {
    detail::SignalReadFault& fault = read_.fault;
    fault.kind = kind;
    fault.line = line;
    fault.column = column;
    fault.sample = sample;
    return fault.reason;
  }

  // The next record, or a refusal that says what was expected at the end of the file.
  bool next(std::string_view& record, std::string_view expected_at_end) {
    switch (records_.next(record)) {
      case RecordStatus::record: return true;
      case RecordStatus::end: refuse(ErrorKind::not_a_signal_file, records_.line() + 1, 1) << expected_at_end; break;
      case RecordStatus::too_long:
        refuse(ErrorKind::over_bound, records_.line(), 1) << "a line of at most 100000 characters was expected";
        break;
      case RecordStatus::too_many: refuse(ErrorKind::over_bound, records_.line(), 1) << file_bound; break;
      case RecordStatus::read_error:
        refuse(ErrorKind::cannot_open, 0, 0) << "the file could not be read: " << std::strerror(errno);
        break;
    }
    return false;
  }

  bool read_header(std::string_view record) {
    // Kept for faults found while the samples are read, when the reader has moved on but the cause
    // lies in the header.
    const std::int32_t line = header_line_ = records_.line();
    const std::int32_t count = read_.header_count = header_count(record);
    // Without the test for a positive count, a negative one would turn into a huge unsigned number
    // and be refused; as it is, it passes and read_samples reads nothing.
    if (count > 0 && static_cast<std::uint64_t>(count) > bounds_.max_samples) {
      refuse(ErrorKind::over_bound, line, 1) << "a sample count of at most " << bounds_.max_samples << " was expected";
      return false;
    }
    signal_.format = trimmed(record.substr(format_start, format_length));
    // Fault columns count within the format, which begins in column 11 of the line: column 3 of
    // the format is reported as column 13.
    if (const detail::FormatFault fault = detail::parse_format(signal_.format, format_)) {
      refuse(ErrorKind::bad_format, line, static_cast<std::int32_t>(format_start) + fault.column)
          << "the format is invalid here: " << fault.expected;
      return false;
    }
    if (const detail::FormatFault fault = detail::real_input_fault(format_)) {
      refuse(ErrorKind::bad_format, line, static_cast<std::int32_t>(format_start) + fault.column)
          << "the format cannot read the samples here: " << fault.expected;
      return false;
    }
    // A header that ends before the interval gives an empty field, which read_real_field reads as
    // the number 0, so a missing interval is accepted as 0. The size test also keeps substr from
    // throwing on a short record.
    const std::string_view interval = record.size() > interval_start ? record.substr(interval_start) : "";
    const detail::RealInput input =
        detail::read_real_field(interval, {.width = interval_width, .digits = interval_digits});
    if (input.kind != detail::RealInput::Kind::number) {
      refuse(ErrorKind::not_a_signal_file, line, interval_start + 1)
          << (input.kind == detail::RealInput::Kind::asterisks
                  ? "the sampling interval is a field of asterisks, a value that did not fit"
                  : "the sampling interval is not a number");
      return false;
    }
    // Samples are (i - 1) times the interval apart: an interval that is not finite gives no times.
    if (!std::isfinite(input.value)) {
      // "Inf" and "NaN" arrive here as Kind::number, and so does a number beyond the float range,
      // such as 1E99, which reads as an infinity.
      constexpr auto width = static_cast<std::size_t>(interval_width);
      const std::string_view field = interval.substr(0, width);
      refuse(ErrorKind::not_a_signal_file, line, interval_start + 1)
          << "the sampling interval is not a finite number: "
          << quoted(field.substr(std::min(field.find_first_not_of(' '), field.size())), width);
      return false;
    }
    signal_.sampling_interval = input.value;
    return true;
  }

  // Points at the format in the header, not at a data line, because the count and the format
  // together cause the excess. sample is 0 when the count alone shows it before any sample is
  // read.
  void refuse_edits(std::int32_t sample) {
    refuse(ErrorKind::over_bound, header_line_, static_cast<std::int32_t>(format_start) + 1, sample)
        << "for " << read_.header_count << " samples the format would take more than " << max_transfer_edits
        << " edits";
  }

  void read_samples() {
    // A count of zero or less is a complete read without samples; samples_into is left untouched.
    if (read_.header_count <= 0) return;
    // Every sample takes one edit at least: a count past the bound on edits is refused before
    // storage is made for it, which a short file claiming a large count would otherwise cost.
    if (static_cast<std::uint64_t>(read_.header_count) > max_transfer_edits) {
      refuse_edits(0);
      return;
    }
    const auto count = static_cast<std::size_t>(read_.header_count);
    std::span<float> samples = read_.samples_into.first(std::min(count, read_.samples_into.size()));
    // A null span means the caller gave no storage, and the signal's own vector is sized to the
    // count. Given storage is never overrun: a span shorter than the count limits the read to its
    // size.
    if (samples.data() == nullptr) {
      signal_.samples.resize(count);
      samples = signal_.samples;
    }
    detail::AsteriskGaps gaps;
    const InputFault fault =
        detail::read_reals(format_, records_, samples, options_.asterisks_as_gaps ? &gaps : nullptr);
    // Copied before the fault is looked at, so that a failed read reports its gaps too.
    read_.gap_count = static_cast<std::int32_t>(gaps.count);
    read_.first_gap = static_cast<std::int32_t>(gaps.first);
    if (!fault) return;
    // The samples from the one the read failed at on are zero; a whole read writes every one.
    const std::size_t read_before = std::min(fault.item > 0 ? fault.item - 1 : 0, samples.size());
    // Given storage may still hold values of an earlier read. A fault at sample 5 keeps samples[0]
    // to samples[3] and clears from samples[4] on; item 0 clears them all.
    std::fill(samples.begin() + static_cast<std::ptrdiff_t>(read_before), samples.end(), 0.0f);
    const auto sample = static_cast<std::int32_t>(fault.item);
    // The kind and place set here stand unless a case below changes them: the two bounds on length
    // and bytes replace the kind alone, while edits, read errors and a format without data edits
    // call refuse again before any text is written.
    Sentence& reason = refuse(ErrorKind::not_a_signal_file, fault.line, fault.column, sample);
    switch (fault.kind) {
      case InputFault::Kind::asterisks:
        reason << "sample " << sample << " is a field of asterisks, a value that did not fit when it was written";
        break;
      case InputFault::Kind::not_a_number:
        reason << "sample " << sample << " is not a number: " << quoted(fault.field(), fault.field_chars.size());
        break;
      case InputFault::Kind::end_of_file:
        reason << "sample " << sample << " of " << read_.header_count << " was expected, but the file ends";
        break;
      case InputFault::Kind::cut_short:
        reason << "sample " << sample << " of " << read_.header_count
               << " was expected whole, but the file ends within its field, in a line without a line end";
        break;
      case InputFault::Kind::record_too_long:
        read_.fault.kind = ErrorKind::over_bound;
        reason << "a line of at most 100000 characters was expected for sample " << sample;
        break;
      case InputFault::Kind::too_many_bytes:
        read_.fault.kind = ErrorKind::over_bound;
        reason << file_bound << ", for sample " << sample;
        break;
      case InputFault::Kind::too_many_edits: refuse_edits(sample); break;
      case InputFault::Kind::read_error:
        refuse(ErrorKind::cannot_open, 0, 0, sample) << "the file could not be read: " << std::strerror(errno);
        break;
      case InputFault::Kind::no_data_to_revert:
        refuse(ErrorKind::bad_format, header_line_, static_cast<std::int32_t>(format_start) + 1, sample)
            << "the format has no data edit descriptor to repeat for sample " << sample;
        break;
      case InputFault::Kind::none: break;
    }
  }

  RecordReader& records_;
  const ReadBounds& bounds_;
  ReadOptions options_;
  SignalRead& read_;
  Signal& signal_;
  detail::ParsedFormat format_;
  std::int32_t header_line_ = 0;
};

// The bounds of the programs' reader: the largest signal and comment list any program writes.
constexpr ReadBounds fixed_contents_bounds{.max_samples = max_signal_samples, .max_comments = max_signal_comments};

// The parts read into the fixed types, and the refusal named after the file.
ReadRefusal copy_read(const SignalRead& read, std::string_view name, SignalFileContents& contents) {
  // Runs after a refused read as well, so contents then holds the parts read before the fault.
  const Signal& signal = read.signal;
  contents.title.assign(signal.title);
  contents.comment_count = static_cast<std::int32_t>(signal.comments.size());
  for (std::size_t i = 0; i < signal.comments.size(); ++i) {
    // The fixed comment list is indexed from 1, the vector from 0.
    contents.comments.at(static_cast<std::int32_t>(i + 1)).assign(signal.comments[i]);
  }
  // This is the count the header claims, which may be negative or, after a refusal, more than the
  // samples read.
  contents.sample_count = read.header_count;
  contents.format.assign(signal.format);
  contents.sampling_interval = signal.sampling_interval;
  // Samples read through samples_into are in the caller's storage already; only those gathered in
  // the signal's vector need copying.
  if (read.samples_into.data() == nullptr) {
    std::copy(signal.samples.begin(), signal.samples.end(), contents.samples.all().begin());
  }
  contents.gap_count = read.gap_count;
  contents.first_gap = read.first_gap;
  ReadRefusal refusal;
  refusal.file = name;
  refusal.line = read.fault.line;
  refusal.column = read.fault.column;
  refusal.sample = read.fault.sample;
  refusal.reason = read.fault.reason;
  return refusal;
}

}  // namespace

// Line numbers in faults come from records, so they count from where that reader began.
void detail::read_signal_records(RecordReader& records, const ReadBounds& bounds, ReadOptions options,
                                 SignalRead& read) {
  Reading(records, bounds, options, read).run();
}

void detail::read_signal_stream(std::FILE* stream, const ReadBounds& bounds, ReadOptions options, SignalRead& read) {
  // The reader carries a 64 KiB block and a buffer of 100001 characters, about 165 KB kept off the
  // stack. Its destructor moves a seekable stream back to just after the last record taken; the
  // stream stays open.
  const auto records = std::make_unique<RecordReader>(stream);
  read_signal_records(*records, bounds, options, read);
}

void detail::read_signal_in_text(std::string_view text, const ReadBounds& bounds, ReadOptions options,
                                 SignalRead& read) {
  // The reader views the text without copying it, so the text must stay unchanged until the read
  // is done.
  const auto records = std::make_unique<RecordReader>(text);
  read_signal_records(*records, bounds, options, read);
}

void detail::read_signal_path(std::string_view path, const ReadBounds& bounds, ReadOptions options, SignalRead& read) {
  // Saved across the reset below, which would otherwise lose the caller's storage.
  const std::span<float> samples_into = read.samples_into;
  read = {};
  read.samples_into = samples_into;
  read.fault.kind = ErrorKind::cannot_open;
  // The name would end at a NUL, and another file be read.
  if (path.find('\0') != std::string_view::npos) {
    read.fault.reason << "the file cannot be opened: its name holds a NUL character";
    return;
  }
  // fopen needs a terminating NUL, which a string_view need not have.
  const std::string path_text(path);
  std::FILE* const stream = std::fopen(path_text.c_str(), "rb");
  if (stream == nullptr) {
    read.fault.reason << "the file cannot be opened: " << std::strerror(errno);
    return;
  }
  // The reader is destroyed within this call, so its seek on the stream comes before the close.
  read_signal_stream(stream, bounds, options, read);
  std::fclose(stream);
}

ReadRefusal read_signal_file(std::FILE* stream, std::string_view name, SignalFileContents& contents,
                             ReadOptions options) {
  SignalRead read;
  read.samples_into = contents.samples.all();
  detail::read_signal_stream(stream, fixed_contents_bounds, options, read);
  return copy_read(read, name, contents);
}

ReadRefusal read_signal_text(std::string_view text, std::string_view name, SignalFileContents& contents,
                             ReadOptions options) {
  SignalRead read;
  read.samples_into = contents.samples.all();
  detail::read_signal_in_text(text, fixed_contents_bounds, options, read);
  return copy_read(read, name, contents);
}

ReadRefusal read_signal_file(std::string_view path, SignalFileContents& contents, ReadOptions options) {
  SignalRead read;
  read.samples_into = contents.samples.all();
  // If the file cannot be opened, copy_read still runs and leaves contents with an empty title and
  // no comments.
  detail::read_signal_path(path, fixed_contents_bounds, options, read);
  return copy_read(read, path, contents);
}

}  // namespace signal_file
