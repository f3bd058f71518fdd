#pragma once
// A buffered, record-oriented text output on a file descriptor. Storage is fixed; records are
// copied into the buffer and written in large blocks.

#include <array>
#include <cstddef>
#include <string_view>

namespace signal_file::detail {

class OutputChannel {
 public:
  explicit OutputChannel(int fd) : fd_(fd) {}

  void connect(int fd);
  int fd() const { return fd_; }

  // Appends the record and its line end.
  void write_record(std::string_view record);
  // Writes out everything buffered; records the first failure's errno.
  void flush();
  // The errno of the first failed write since connect, or 0.
  int error() const { return error_; }

 private:
  void append(std::string_view bytes);

  int fd_;
  int error_ = 0;
  std::size_t used_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

OutputChannel& console_output_channel();
OutputChannel& signal_file_channel();

}  // namespace signal_file::detail
