#include "output_target.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace signal_view {
namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string failure(std::string_view what, std::string_view target) {
  return std::string(what) + " " + std::string(target) + ": " + std::strerror(errno) + ".";
}

}  // namespace

std::string write_output(std::string_view target, std::string_view text) {
  if (target == "-") {
    std::fflush(stdout);
    return write_all(STDOUT_FILENO, text) ? "" : failure("cannot write", "to standard output");
  }
  const std::filesystem::path path(target);
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure("cannot write", target);
  // mkstemp makes the file for its owner alone; an output file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const bool written = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
  const int saved_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), std::string(target).c_str()) != 0) {
    if (!written) errno = saved_errno;
    const std::string message = failure("cannot write", target);
    ::unlink(temporary.c_str());
    return message;
  }
  return "";
}

}  // namespace signal_view
