#pragma once
// A buffered, record-oriented text output on a file descriptor or into caller memory. Storage
// is fixed; records are copied into the buffer and written in large blocks.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "signal_file/limits.hpp"

namespace signal_file::detail {

class OutputChannel {
 public:
  // A channel that remembers its last record (the console's, for its prompts) copies the
  // start of every record once more; the others skip that.
  explicit constexpr OutputChannel(int fd, bool remembers_last_record = false)
      : fd_(fd), remembers_last_record_(remembers_last_record) {}

  void connect(int fd);
  // Blocks are stored into memory from its start; one that no longer fits fails as ENOSPC.
  void connect(std::span<char> memory);
  // Blocks go nowhere: the records are made only to learn what they hold.
  void connect_discarding();
  int fd() const { return fd_; }
  // The bytes a memory channel has received, up to the last flush.
  std::string_view memory_written() const { return {memory_.data(), memory_used_}; }

  // Appends the record and its line end.
  void write_record(std::string_view record);
  // Appends one record made of the lead and the text, and its line end.
  void write_record(std::string_view lead, std::string_view text);
  // Appends a record of `size` characters and its line end, and gives the characters for the
  // caller to write in place. Empty, appending nothing, where the record cannot be held so (it
  // is longer than the buffer, or the channel remembers its records): write_record it then.
  std::span<char> record_in_place(std::size_t size);
  // The same for up to `count` records of `size` characters each: gives the characters of as
  // many as the buffer holds, each followed by its line end, for the caller to write in place.
  std::span<char> records_in_place(std::size_t size, std::size_t count);
  // The first characters of the last record written to a channel that remembers it, so a
  // refused reply can name its prompt.
  std::string_view last_record() const { return {last_record_.data(), last_record_length_}; }
  // Writes out everything buffered; records the first failure's errno.
  void flush();
  // The errno of the first failed write since connect, or 0.
  int error() const { return error_; }

 private:
  void append(std::string_view bytes);
  void write_block(const char* bytes, std::size_t size);
  void remember(std::string_view lead, std::string_view text);

  int fd_;
  bool remembers_last_record_;
  int error_ = 0;
  bool to_memory_ = false;
  bool discards_ = false;
  std::span<char> memory_;
  std::size_t memory_used_ = 0;
  std::size_t used_ = 0;
  // Only the first used_ characters are ever read. A channel in static storage is initialized as
  // the program is loaded, so that its 64 KiB cost nothing until they are written.
  std::array<char, 1 << 16> buffer_{};
  std::size_t last_record_length_ = 0;
  std::array<char, quoted_prompt_length> last_record_{};  // as much as a refusal quotes of its prompt
};

}  // namespace signal_file::detail
