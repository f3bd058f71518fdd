/*
 * Splits a descriptor's bytes into lines, one buffered byte at a time. read_line calls fill
 * whenever next_ reaches end_, and bytes past an LF stay buffered for the next call. Once error_
 * is set, fill reads no more.
 */
#include "console_reader.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "descriptor_wait.hpp"

namespace signal_file::detail {

std::optional<LineRead> ConsoleReader::read_line(std::span<char> storage, LeadingBlanks leading) {
  std::size_t length = 0;
  std::size_t up_to_last_non_blank = 0;
  const auto store = [&](char c) {
    if (length < storage.size()) storage[length] = c;
    ++length;
    if (c != ' ') up_to_last_non_blank = length;
  };
  bool any = false;
  bool in_leading_blanks = leading == LeadingBlanks::drop;
  bool pending_cr = false;
  for (;;) {
    if (next_ == end_ && !fill()) {
      if (!any || error_ != 0) return std::nullopt;
      break;
    }
    const char c = buffer_[next_++];
    any = true;
    if (c == '\n') break;
    if (in_leading_blanks && (c == ' ' || c == '\t' || c == '\r')) continue;
    in_leading_blanks = false;
    // A CR is held back until it is known not to end the line.
    if (pending_cr) store('\r');
    // For "a\r\r\n" the second CR makes the first one be stored; the second is still pending at
    // the LF and is dropped.
    pending_cr = c == '\r';
    if (!pending_cr) store(c);
  }
  return LineRead{std::min(length, storage.size()), length > storage.size(), up_to_last_non_blank};
}

bool ConsoleReader::fill() {
  while (error_ == 0) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (would_block(errno)) {
      // A result of 0 sends the loop back to read; any other value ends it as the reader's error.
      error_ = wait_until_ready(fd_, POLLIN);
      continue;
    }
    error_ = errno;
  }
  return false;
}

}  // namespace signal_file::detail
