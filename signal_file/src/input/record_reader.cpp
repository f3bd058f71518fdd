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

RecordStatus RecordReader::counted(std::string_view& record, bool ended, bool cut) {
  ++line_;
  line_ended_ = ended;
  bytes_ += record.size() + (ended ? 1 : 0);
  record = without_carriage_return(record);
  if (cut || record.size() > record_bound) return RecordStatus::too_long;
  return bytes_ > max_transfer_bytes ? RecordStatus::too_many : RecordStatus::record;
}

// A line longer than the buffer is refused as soon as the buffer is full, so that a line without
// end (/dev/zero) is not read to its end.
RecordStatus RecordReader::next_from_stream(std::string_view& record) {
  std::size_t length = 0;
  int c = 0;
  // One character at a time without the stream's lock: the reader is the stream's only user.
  while ((c = ::getc_unlocked(stream_)) != EOF && c != '\n') {
    if (length == buffer_.size()) {
      record = {buffer_.data(), length};
      return counted(record, false, true);
    }
    buffer_[length++] = static_cast<char>(c);
  }
  if (std::ferror(stream_) != 0) return RecordStatus::read_error;
  if (c == EOF && length == 0) return RecordStatus::end;
  record = {buffer_.data(), length};
  return counted(record, c == '\n', false);
}

RecordStatus RecordReader::next_from_text(std::string_view& record) {
  if (text_.empty()) return RecordStatus::end;
  // The line feed is looked for no further than a record and its carriage return may reach.
  const std::size_t end = std::min(text_.substr(0, record_bound + 2).find('\n'), text_.size());
  if (end > record_bound + 1) {
    record = text_.substr(0, record_bound + 1);
    return counted(record, false, true);
  }
  const bool ended = end < text_.size();
  record = text_.substr(0, end);
  text_.remove_prefix(std::min(end + 1, text_.size()));
  return counted(record, ended, false);
}

}  // namespace signal_file::detail
