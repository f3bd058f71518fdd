#pragma once
// Line input from a file descriptor through a fixed buffer: a line of any length is read, its
// first characters are kept in the caller's storage and the rest is passed over.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace signal_file::detail {

enum class LeadingBlanks { keep, drop };

struct LineRead {
  std::size_t kept;  // characters stored, at most the storage size
  bool cut;          // the line held more characters than the storage
  // The length of the whole line, stored or not, without its trailing blanks: it tells whether
  // a cut line held more than blanks beyond the storage.
  std::size_t length_without_trailing_blanks;
};

class ConsoleReader {
 public:
  explicit constexpr ConsoleReader(int fd) : fd_(fd) {}

  // Reads the next line into the storage. The line ends at LF or at the end of input; a CR just
  // before that end is not part of it. Dropped leading blanks, tabs and CRs are neither stored nor
  // counted. Empty at the end of input with no character of a line read, and after a read error,
  // which leaves the line unfinished. Input that does not block is waited for.
  std::optional<LineRead> read_line(std::span<char> storage, LeadingBlanks leading);
  // The errno of the read that failed, after which nothing more is read; 0 while none has.
  int error() const { return error_; }

 private:
  bool fill();

  int fd_;
  int error_ = 0;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::array<char, 1 << 12> buffer_{};
};

}  // namespace signal_file::detail
