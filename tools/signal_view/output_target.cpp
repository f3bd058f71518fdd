/*
 * Writes a command's text to standard output through a loop of its own, or to a file through the
 * signal-file library, and reports a failure as a sentence. The check that an output is not also
 * an input is separate: write_output does not make it, so it has to come first.
 */
#include "output_target.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "signal_file/limits.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/write_whole_file.hpp"

namespace signal_view {
namespace {

// Standard output handed over non-blocking is waited for, as a blocking one would be.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written >= 0) {
      // A write may take only part of the text, as a pipe does when nearly full; the loop goes on
      // with the rest.
      text.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd ready{fd, POLLOUT, 0};
    // Waits without a time limit instead of spinning; a poll cut short by a signal only leads back
    // to write.
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

bool same_regular_file(const struct stat& a, const struct stat& b) {
  // Device and inode together identify a file, whichever path or link led to it.
  return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string write_standard_output(std::string_view text) {
  const int error = write_all(STDOUT_FILENO, text);
  if (error == 0) return "";
  return std::string("the standard output could not be written: ") + std::strerror(error) + ".";
}

std::string write_output(std::string_view target, std::string_view text) {
  if (target == "-") return write_standard_output(text);
  if (const signal_file::WriteFailure failure = signal_file::write_whole_file(target, text)) {
    return std::string(failure.reason.view());
  }
  return "";
}

std::string output_overwrites_input(std::string_view target, const std::vector<std::string>& inputs) {
  struct stat output {};
  if (target == "-" || ::stat(std::string(target).c_str(), &output) != 0) return "";
  for (const std::string& input : inputs) {
    struct stat read {};
    // Standard input has no path, but its descriptor shows the file behind a redirection.
    const bool found = input == "-" ? ::fstat(STDIN_FILENO, &read) == 0 : ::stat(input.c_str(), &read) == 0;
    if (found && same_regular_file(output, read)) {
      return std::string(signal_file::Sentence()
                         << "the output " << signal_file::quoted(target, signal_file::quoted_name_length)
                         << " is the input " << signal_file::quoted(input, signal_file::quoted_name_length)
                         << ", which writing it would replace; name another output.");
    }
  }
  return "";
}

}  // namespace signal_view
