#pragma once
// The records of a text, one line each, from a stream or from text in memory, in fixed storage.
// A line ends at a line feed; a carriage return before it is not part of the record, and a last
// line without a line feed is a record too. Reading is bounded as writing is: a line longer than
// a record may be is refused without reading the rest of it, and so is a record that takes the
// text past the bytes of a signal file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "format_parse.hpp"

namespace signal_file::detail {

enum class RecordStatus {
  record,      // the next record was read
  end,         // there are no more records
  too_long,    // the line holds more than max_record_length characters
  too_many,    // the records, line ends included, pass max_transfer_bytes
  read_error,  // the stream could not be read
};

class RecordReader {
 public:
  // Reads the stream from where it stands, in blocks; the stream stays open and the caller's.
  // Where it can seek, it is left right after the last record read.
  explicit RecordReader(std::FILE* stream) : stream_(stream) {}
  explicit RecordReader(std::string_view text) : text_(text) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  ~RecordReader();

  // The next record; its characters stay valid until the next call.
  RecordStatus next(std::string_view& record);
  // How many of the records from the next one on, up to max_records, may each be length
  // characters and a line feed read in place: their bytes are all read already and within the
  // bounds. The records start at peek_records_start() and follow each other every length + 1
  // characters; whether a line feed ends each is not looked at, and is the caller's to check.
  // None are taken.
  std::size_t peek_records(std::size_t length, std::size_t max_records) const {
    if (length > static_cast<std::size_t>(max_record_length) || bytes_ >= max_transfer_bytes) return 0;
    const std::size_t stride = length + 1;
    const std::size_t in_place = stream_ != nullptr ? block_end_ - block_start_ : text_.size();
    const auto within_bounds = static_cast<std::size_t>((max_transfer_bytes - bytes_) / stride);
    return std::min({in_place / stride, within_bounds, max_records});
  }
  const char* peek_records_start() const { return stream_ != nullptr ? block_.data() + block_start_ : text_.data(); }
  // Takes count of the records peek_records(length, ...) gave, as next would.
  void take_records(std::size_t length, std::size_t count) {
    if (count == 0) return;
    const std::size_t taken = count * (length + 1);
    line_ += static_cast<std::int32_t>(count);
    line_ended_ = true;
    bytes_ += taken;
    if (stream_ != nullptr) {
      block_start_ += taken;
    } else {
      text_.remove_prefix(taken);
    }
  }
  // The line of the record last read (or refused), from 1; 0 before the first.
  std::int32_t line() const { return line_; }
  // Whether the record last read ended with a line feed; the last line of a text that was cut
  // short does not.
  bool line_ended() const { return line_ended_; }

 private:
  RecordStatus next_from_stream(std::string_view& record);
  RecordStatus next_from_text(std::string_view& record);
  // Reads the next block of the stream into block_: false at its end or on an error.
  bool refill();
  // Counts the record just taken, which ended with a line feed or not, or was cut at the bound
  // of its line, and drops its carriage return: the status of the record.
  RecordStatus counted(std::string_view& record, bool ended, bool cut);

  std::FILE* stream_ = nullptr;
  std::string_view text_;
  std::int32_t line_ = 0;
  bool line_ended_ = false;
  std::uint64_t bytes_ = 0;  // of the records read, line ends included
  // The stream's bytes not yet taken are block_[block_start_, block_end_); a record that lies
  // within the block is read in place, and one that spans blocks is gathered in buffer_.
  std::array<char, std::size_t{64} * 1024> block_;
  std::size_t block_start_ = 0;
  std::size_t block_end_ = 0;
  std::array<char, max_record_length + 1> buffer_;  // a record and the carriage return after it
};

}  // namespace signal_file::detail
