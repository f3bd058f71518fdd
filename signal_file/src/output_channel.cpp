/*
 * Gathers records in a fixed buffer and writes it out when it is full or on flush. The first write
 * error is kept until the next connect, so callers may write many records and check error() once
 * after a flush.
 */
#include "output_channel.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace signal_file::detail {

// Whatever is still buffered is dropped, so flush before connecting anew.
void OutputChannel::connect(int fd) {
  fd_ = fd;
  error_ = 0;
  used_ = 0;
  last_record_length_ = 0;
}

void OutputChannel::write_record(std::string_view record) { write_record({}, record); }

void OutputChannel::write_record(std::string_view lead, std::string_view text) {
  append(lead);
  append(text);
  append("\n");
  remember(lead, text);
}

// Keeps the start of the record without its line end; the lead takes its room first, the text what
// remains.
void OutputChannel::remember(std::string_view lead, std::string_view text) {
  const std::size_t lead_kept = std::min(lead.size(), last_record_.size());
  const std::size_t text_kept = std::min(text.size(), last_record_.size() - lead_kept);
  std::copy_n(lead.begin(), lead_kept, last_record_.begin());
  std::copy_n(text.begin(), text_kept, last_record_.begin() + lead_kept);
  last_record_length_ = lead_kept + text_kept;
}

void OutputChannel::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // With 65530 of 65536 bytes used, a 10-byte piece is split: 6 bytes fill the buffer, it is
    // flushed, and 4 follow.
    if (used_ == buffer_.size()) flush();
    const std::size_t taken = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), taken);
    used_ += taken;
    bytes.remove_prefix(taken);
  }
}

void OutputChannel::flush() {
  const char* next = buffer_.data();
  std::size_t left = used_;
  while (left > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else {
      next += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  // Emptied even after an error, dropping the bytes, as append needs room to go on.
  used_ = 0;
}

OutputChannel& console_output_channel() {
  static OutputChannel channel(STDOUT_FILENO);
  return channel;
}

OutputChannel& signal_file_channel() {
  static OutputChannel channel(-1);
  return channel;
}

}  // namespace signal_file::detail
