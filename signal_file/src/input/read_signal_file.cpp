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

namespace signal_file {
namespace {

using detail::InputFault;
using detail::RecordReader;
using detail::RecordStatus;

// Where the header record keeps its fields, by the layout "(i10,a20,f10.3)".
constexpr std::size_t count_width = 10;
constexpr std::size_t format_start = 10;
constexpr std::size_t interval_start = 30;
constexpr std::int32_t interval_width = 10;
constexpr std::int32_t interval_digits = 3;

// The bounds a write holds to, which a read holds to as well.
constexpr std::string_view file_bound = "a signal file of at most 268435456 bytes (256 MiB) was expected";
static_assert(max_transfer_bytes == 268'435'456);
static_assert(max_transfer_edits == 10'000'000);
static_assert(max_record_length == 100'000);

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The header record: a count right-aligned in columns 1-10 (blanks, an optional sign, digits)
// and "(" in column 11.
bool is_header(std::string_view record) {
  if (record.size() <= format_start || record[format_start] != '(' || !is_digit(record[count_width - 1])) return false;
  std::size_t i = 0;
  while (record[i] == ' ') ++i;
  if (record[i] == '+' || record[i] == '-') ++i;
  while (i < count_width && is_digit(record[i])) ++i;
  return i == count_width;
}

// The count of a header record; false beyond max_signal_samples.
bool header_count(std::string_view record, std::int32_t& count) {
  std::size_t i = record.find_first_not_of(' ');
  const bool negative = record[i] == '-';
  if (record[i] == '+' || record[i] == '-') ++i;
  std::int64_t magnitude = 0;
  for (; i < count_width; ++i) magnitude = magnitude * 10 + (record[i] - '0');
  // Ten characters hold at most 9 digits after a sign, which fit; ten digits may not.
  magnitude = std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max());
  count = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return negative || magnitude <= max_signal_samples;
}

class Reading {
 public:
  Reading(RecordReader& records, std::string_view name, SignalFileContents& contents, ReadOptions options)
      : records_(records), contents_(contents), options_(options) {
    refusal_.file = name;
  }

  ReadRefusal run() {
    contents_.comment_count = 0;
    contents_.sample_count = 0;
    contents_.gap_count = 0;
    contents_.first_gap = 0;
    std::string_view record;
    if (!next(record, "a title line was expected, but the file is empty")) return refusal_;
    contents_.title.assign(record);
    for (;;) {
      if (!next(record,
                "a header record was expected: a sample count right-aligned in columns 1-10 and a format "
                "beginning with \"(\" in column 11")) {
        return refusal_;
      }
      if (is_header(record)) break;
      if (contents_.comment_count == max_signal_comments) {
        refuse(records_.line(), 1) << "a header record was expected after at most 64 comment lines: a sample count "
                                      "right-aligned in columns 1-10 and a format beginning with \"(\" in column 11";
        return refusal_;
      }
      contents_.comments.at(++contents_.comment_count).assign(record);
    }
    if (!read_header(record)) return refusal_;
    read_samples();
    return refusal_;
  }

 private:
  Sentence& refuse(std::int32_t line, std::int32_t column, std::int32_t sample = 0) {
    refusal_.line = line;
    refusal_.column = column;
    refusal_.sample = sample;
    return refusal_.reason;
  }

  // The next record, or a refusal that says what was expected at the end of the file.
  bool next(std::string_view& record, std::string_view expected_at_end) {
    switch (records_.next(record)) {
      case RecordStatus::record: return true;
      case RecordStatus::end: refuse(records_.line() + 1, 1) << expected_at_end; break;
      case RecordStatus::too_long:
        refuse(records_.line(), 1) << "a line of at most 100000 characters was expected";
        break;
      case RecordStatus::too_many: refuse(records_.line(), 1) << file_bound; break;
      case RecordStatus::read_error: refuse(0, 0) << "the file could not be read: " << std::strerror(errno); break;
    }
    return false;
  }

  bool read_header(std::string_view record) {
    const std::int32_t line = header_line_ = records_.line();
    if (!header_count(record, contents_.sample_count)) {
      refuse(line, 1) << "a sample count of at most 120000 was expected";
      return false;
    }
    contents_.format.assign(record.substr(format_start, format_length));
    if (const detail::FormatFault fault = detail::parse_format(contents_.format, format_)) {
      refuse(line, static_cast<std::int32_t>(format_start) + fault.column)
          << "the format is invalid here: " << fault.expected;
      return false;
    }
    if (const detail::FormatFault fault = detail::real_input_fault(format_)) {
      refuse(line, static_cast<std::int32_t>(format_start) + fault.column)
          << "the format cannot read the samples here: " << fault.expected;
      return false;
    }
    const std::string_view interval = record.size() > interval_start ? record.substr(interval_start) : "";
    const detail::RealInput input =
        detail::read_real_field(interval, {.width = interval_width, .digits = interval_digits});
    if (input.kind != detail::RealInput::Kind::number) {
      refuse(line, interval_start + 1)
          << (input.kind == detail::RealInput::Kind::asterisks
                  ? "the sampling interval is a field of asterisks, a value that did not fit"
                  : "the sampling interval is not a number");
      return false;
    }
    // Samples are (i - 1) times the interval apart: an interval that is not finite gives no times.
    if (!std::isfinite(input.value)) {
      constexpr auto width = static_cast<std::size_t>(interval_width);
      const std::string_view field = interval.substr(0, width);
      refuse(line, interval_start + 1) << "the sampling interval is not a finite number: "
                                       << quoted(field.substr(std::min(field.find_first_not_of(' '), field.size())),
                                                 width);
      return false;
    }
    contents_.sampling_interval = input.value;
    return true;
  }

  void read_samples() {
    if (contents_.sample_count <= 0) return;
    const auto count = static_cast<std::size_t>(contents_.sample_count);
    detail::AsteriskGaps gaps;
    const InputFault fault = detail::read_reals(format_, records_, contents_.samples.all().first(count),
                                                options_.asterisks_as_gaps ? &gaps : nullptr);
    contents_.gap_count = static_cast<std::int32_t>(gaps.count);
    contents_.first_gap = static_cast<std::int32_t>(gaps.first);
    if (!fault) return;
    const auto sample = static_cast<std::int32_t>(fault.item);
    Sentence& reason = refuse(fault.line, fault.column, sample);
    switch (fault.kind) {
      case InputFault::Kind::asterisks:
        reason << "sample " << sample << " is a field of asterisks, a value that did not fit when it was written";
        break;
      case InputFault::Kind::not_a_number:
        reason << "sample " << sample << " is not a number: " << quoted(fault.field(), fault.field_chars.size());
        break;
      case InputFault::Kind::end_of_file:
        reason << "sample " << sample << " of " << contents_.sample_count << " was expected, but the file ends";
        break;
      case InputFault::Kind::cut_short:
        reason << "sample " << sample << " of " << contents_.sample_count
               << " was expected whole, but the file ends within its field, in a line without a line end";
        break;
      case InputFault::Kind::record_too_long:
        reason << "a line of at most 100000 characters was expected for sample " << sample;
        break;
      case InputFault::Kind::too_many_bytes: reason << file_bound << ", for sample " << sample; break;
      case InputFault::Kind::too_many_edits:
        refuse(header_line_, static_cast<std::int32_t>(format_start) + 1, sample)
            << "for " << contents_.sample_count << " samples the format would take more than 10000000 edits";
        break;
      case InputFault::Kind::read_error:
        refuse(0, 0, sample) << "the file could not be read: " << std::strerror(errno);
        break;
      case InputFault::Kind::no_data_to_revert:
        refuse(header_line_, static_cast<std::int32_t>(format_start) + 1, sample)
            << "the format has no data edit descriptor to repeat for sample " << sample;
        break;
      case InputFault::Kind::none: break;
    }
  }

  RecordReader& records_;
  SignalFileContents& contents_;
  ReadOptions options_;
  ReadRefusal refusal_;
  detail::ParsedFormat format_;
  std::int32_t header_line_ = 0;
};

ReadRefusal read_records(RecordReader& records, std::string_view name, SignalFileContents& contents,
                         ReadOptions options) {
  const auto reading = std::make_unique<Reading>(records, name, contents, options);
  return reading->run();
}

}  // namespace

ReadRefusal read_signal_file(std::FILE* stream, std::string_view name, SignalFileContents& contents,
                             ReadOptions options) {
  const auto records = std::make_unique<RecordReader>(stream);
  return read_records(*records, name, contents, options);
}

ReadRefusal read_signal_text(std::string_view text, std::string_view name, SignalFileContents& contents,
                             ReadOptions options) {
  const auto records = std::make_unique<RecordReader>(text);
  return read_records(*records, name, contents, options);
}

ReadRefusal read_signal_file(std::string_view path, SignalFileContents& contents, ReadOptions options) {
  const std::string path_text(path);
  std::FILE* const stream = std::fopen(path_text.c_str(), "rb");
  if (stream == nullptr) {
    ReadRefusal refusal;
    refusal.file = path;
    refusal.reason << "the file cannot be opened: " << std::strerror(errno);
    return refusal;
  }
  ReadRefusal refusal = read_signal_file(stream, path, contents, options);
  std::fclose(stream);
  return refusal;
}

}  // namespace signal_file
