#include "record_reader.hpp"

#include <algorithm>
#include <cstring>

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

RecordReader::~RecordReader() {
  // What was read ahead goes back to the stream, where it can seek.
  if (stream_ != nullptr && block_end_ > block_start_) {
    std::fseek(stream_, -static_cast<long>(block_end_ - block_start_), SEEK_CUR);
  }
}

bool RecordReader::refill() {
  block_start_ = 0;
  block_end_ = std::fread(block_.data(), 1, block_.size(), stream_);
  return block_end_ > 0;
}

// A line longer than a record and its carriage return is refused as soon as that many of its
// characters are read, so that a line without end (/dev/zero) is not read to its end.
RecordStatus RecordReader::next_from_stream(std::string_view& record) {
  std::size_t gathered = 0;  // of a record that spans blocks, in buffer_
  for (;;) {
    if (block_start_ == block_end_ && !refill()) {
      if (std::ferror(stream_) != 0) return RecordStatus::read_error;
      if (gathered == 0) return RecordStatus::end;
      record = {buffer_.data(), gathered};
      return counted(record, false, false);
    }
    const char* const start = block_.data() + block_start_;
    const std::size_t available = block_end_ - block_start_;
    const auto* const line_feed = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = line_feed != nullptr ? static_cast<std::size_t>(line_feed - start) : available;
    if (gathered + length > buffer_.size()) {
      const std::size_t kept = buffer_.size() - gathered;
      std::memcpy(buffer_.data() + gathered, start, kept);
      block_start_ += kept;
      record = {buffer_.data(), buffer_.size()};
      return counted(record, false, true);
    }
    if (line_feed != nullptr && gathered == 0) {
      record = {start, length};
    } else {
      std::memcpy(buffer_.data() + gathered, start, length);
      gathered += length;
      record = {buffer_.data(), gathered};
    }
    block_start_ += length;
    if (line_feed != nullptr) {
      ++block_start_;
      return counted(record, true, false);
    }
  }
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
