#include "whole_file_write.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "descriptor_wait.hpp"
#include "output_destination.hpp"
#include "signal_file/limits.hpp"

namespace signal_file {
namespace {

constexpr std::string_view noun = "file";

// SIGPIPE and SIGXFSZ are held back while the file is written, and taken away if the write raised
// them, so that they end no process: the write fails with EPIPE or EFBIG instead.
class WriteSignalsHeld {
 public:
  WriteSignalsHeld() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGPIPE);
    sigaddset(&held_, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &held_, &previous_);
    sigset_t pending;
    ::sigpending(&pending);
    // One that was pending before is the caller's, and stays.
    for (const int signal_number : {SIGPIPE, SIGXFSZ}) {
      if (sigismember(&pending, signal_number) == 1) sigdelset(&held_, signal_number);
    }
  }
  WriteSignalsHeld(const WriteSignalsHeld&) = delete;
  WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;
  ~WriteSignalsHeld() {
    const timespec no_wait{};
    while (::sigtimedwait(&held_, nullptr, &no_wait) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t held_{};
  sigset_t previous_{};
};

// 0, or the errno of the write that failed.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // An output that does not block is waited for, as a blocking one waits by itself.
      if (!detail::would_block(errno)) return errno;
      if (const int error = detail::wait_until_ready(fd, POLLOUT); error != 0) return error;
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

WriteFailure write_whole_file(std::string_view path, std::string_view bytes) {
  return detail::write_whole_file(path, bytes, true);
}

WriteFailure detail::write_whole_file(std::string_view path, std::string_view bytes, bool name_quoted) {
  const detail::OutputName output{noun, path, name_quoted};
  if (path.find('\0') != std::string_view::npos) {
    return {detail::cannot_write_because(output, "its name holds a NUL character")};
  }
  if (path.empty()) return {detail::cannot_write(output, ENOENT)};
  if (path.size() > max_path_length) return {detail::cannot_write(output, ENAMETOOLONG)};
  const WriteSignalsHeld held;
  detail::OutputDestination destination;
  if (Sentence failure = destination.open(noun, path, name_quoted); !failure.empty()) return {failure};
  if (const int error = write_all(destination.fd(), bytes); error != 0) {
    destination.abandon();
    return {detail::cannot_write(output, error)};
  }
  return {destination.commit()};
}

}  // namespace signal_file
