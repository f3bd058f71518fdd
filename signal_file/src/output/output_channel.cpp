/*
 * Collects records in a fixed buffer and passes them on in blocks to a descriptor, to caller
 * memory or nowhere, as the last connect chose. A failed write is remembered rather than returned:
 * later blocks are dropped while records are still accepted. So a caller flushes and then looks at
 * error() before it connects again, which drops buffered bytes and clears the error.
 */
#include "output_channel.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "descriptor_wait.hpp"

namespace signal_file::detail {

void OutputChannel::connect(int fd) {
  fd_ = fd;
  error_ = 0;
  used_ = 0;
  last_record_length_ = 0;
  to_memory_ = false;
  discards_ = false;
  memory_ = {};
  memory_used_ = 0;
}

void OutputChannel::connect(std::span<char> memory) {
  // This clears both mode flags, so the mode is set after it.
  connect(-1);
  to_memory_ = true;
  memory_ = memory;
}

void OutputChannel::connect_discarding() {
  connect(-1);
  discards_ = true;
}

void OutputChannel::write_record(std::string_view record) {
  // The usual record of a signal file fits the buffer with its line end: one copy.
  if (record.size() < buffer_.size() - used_ && !remembers_last_record_) {
    // The strict comparison keeps a byte for the line end: with 10 bytes free, 9 characters are
    // copied here and 10 take the longer way.
    std::memcpy(buffer_.data() + used_, record.data(), record.size());
    used_ += record.size();
    buffer_[used_++] = '\n';
    return;
  }
  write_record({}, record);
}

void OutputChannel::write_record(std::string_view lead, std::string_view text) {
  append(lead);
  append(text);
  // append may leave the buffer exactly full.
  if (used_ == buffer_.size()) flush();
  buffer_[used_++] = '\n';
  if (remembers_last_record_) remember(lead, text);
}

std::span<char> OutputChannel::record_in_place(std::size_t size) {
  if (remembers_last_record_ || size >= buffer_.size()) return {};
  if (size >= buffer_.size() - used_) flush();
  const std::span<char> record(buffer_.data() + used_, size);
  used_ += size;
  buffer_[used_++] = '\n';
  return record;
}

std::span<char> OutputChannel::records_in_place(std::size_t size, std::size_t count) {
  if (remembers_last_record_ || size >= buffer_.size() || count == 0) return {};
  if (size >= buffer_.size() - used_) flush();
  const std::size_t stride = size + 1;
  // With size 9, count 5 and 35 bytes free, the stride is 10 and held is 3; line ends go to
  // offsets 9, 19 and 29. The caller must ask again for the other two.
  const std::size_t held = std::min(count, (buffer_.size() - used_) / stride);
  const std::span<char> records(buffer_.data() + used_, held * stride);
  for (std::size_t end = size; end < records.size(); end += stride) records[end] = '\n';
  used_ += records.size();
  return records;
}

void OutputChannel::remember(std::string_view lead, std::string_view text) {
  const std::size_t lead_kept = std::min(lead.size(), last_record_.size());
  const std::size_t text_kept = std::min(text.size(), last_record_.size() - lead_kept);
  std::copy_n(lead.begin(), lead_kept, last_record_.begin());
  std::copy_n(text.begin(), text_kept, last_record_.begin() + lead_kept);
  last_record_length_ = lead_kept + text_kept;
}

void OutputChannel::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) flush();
    const std::size_t taken = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), taken);
    used_ += taken;
    bytes.remove_prefix(taken);
  }
}

void OutputChannel::flush() {
  // The buffer is emptied even after a failure, so append finds room and its loop ends.
  if (error_ == 0) write_block(buffer_.data(), used_);
  used_ = 0;
}

void OutputChannel::write_block(const char* bytes, std::size_t size) {
  if (discards_) return;
  if (to_memory_) {
    if (size == 0) return;
    // A block that does not fit is refused whole; none of it is copied.
    if (size > memory_.size() - memory_used_) {
      error_ = ENOSPC;
      return;
    }
    std::memcpy(memory_.data() + memory_used_, bytes, size);
    memory_used_ += size;
    return;
  }
  const char* next = bytes;
  std::size_t left = size;
  while (left > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      // An output that does not block is waited for, as a blocking one waits by itself.
      error_ = would_block(errno) ? wait_until_ready(fd_, POLLOUT) : errno;
    } else {
      next += written;
      left -= static_cast<std::size_t>(written);
    }
  }
}

}  // namespace signal_file::detail
