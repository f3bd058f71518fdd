#pragma once
// The records of a text, one line each, from a stream or from text in memory, in fixed storage.
// A line ends at a line feed; a carriage return before it is not part of the record, and a last
// line without a line feed is a record too. Reading is bounded as writing is: a line longer than
// a record may be is refused without reading the rest of it, and so is a record that takes the
// text past the bytes of a signal file.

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
  // The next record where it is the length characters before a line feed, all read already and
  // within the bounds, or nullptr; it is not taken. The record's own characters are not looked
  // at: a caller that finds a line feed or a carriage return among them reads the record by next.
  const char* peek_record(std::size_t length) const {
    const bool within_bounds =
        length <= static_cast<std::size_t>(max_record_length) && bytes_ + length + 1 <= max_transfer_bytes;
    if (stream_ != nullptr) {
      const bool in_block = block_end_ - block_start_ > length && block_[block_start_ + length] == '\n';
      return within_bounds && in_block ? block_.data() + block_start_ : nullptr;
    }
    return within_bounds && text_.size() > length && text_[length] == '\n' ? text_.data() : nullptr;
  }
  // Takes the record peek_record(length) gave, as next would.
  void take_record(std::size_t length) {
    ++line_;
    line_ended_ = true;
    bytes_ += length + 1;
    if (stream_ != nullptr) {
      block_start_ += length + 1;
    } else {
      text_.remove_prefix(length + 1);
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
