#include "record_reader.hpp"

#include <stdio.h>

#include <algorithm>

namespace signal_file::detail {
namespace {

constexpr auto record_bound = static_cast<std::size_t>(max_record_length);

std::string_view without_carriage_return(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

RecordStatus RecordReader::next(std::string_view& record) {
  return stream_ != nullptr ? next_from_stream(record) : next_from_text(record);
}

RecordStatus RecordReader::next_from_stream(std::string_view& record) {
  std::size_t length = 0;
  bool too_long = false;
  int c = 0;
  // One character at a time without the stream's lock: the reader is the stream's only user.
  while ((c = ::getc_unlocked(stream_)) != EOF && c != '\n') {
    if (length < buffer_.size()) {
      buffer_[length++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  if (std::ferror(stream_) != 0) return RecordStatus::read_error;
  if (c == EOF && length == 0 && !too_long) return RecordStatus::end;
  ++line_;
  record = without_carriage_return({buffer_.data(), length});
  if (too_long || record.size() > record_bound) return RecordStatus::too_long;
  return RecordStatus::record;
}

RecordStatus RecordReader::next_from_text(std::string_view& record) {
  if (text_.empty()) return RecordStatus::end;
  const std::size_t end = std::min(text_.find('\n'), text_.size());
  record = without_carriage_return(text_.substr(0, end));
  text_.remove_prefix(std::min(end + 1, text_.size()));
  ++line_;
  return record.size() > record_bound ? RecordStatus::too_long : RecordStatus::record;
}

}  // namespace signal_file::detail
