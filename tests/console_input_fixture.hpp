#pragma once
// Console input for tests: bytes behind a file descriptor, and death-test helpers that put
// them on standard input and match the one diagnostic line exactly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace console_input_fixture {

// A descriptor reading the bytes from their start: an unlinked temporary file, so nothing is left.
inline int descriptor_with(std::string_view bytes) {
  char name[] = "/tmp/console_input_XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) std::abort();
  ::unlink(name);
  std::string_view left = bytes;
  while (!left.empty()) {
    const ssize_t written = ::write(fd, left.data(), left.size());
    if (written <= 0) std::abort();
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// Makes the bytes the process's standard input; for the child of a death test.
inline void standard_input_with(std::string_view bytes) {
  const int fd = descriptor_with(bytes);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
}

// A regex matching exactly the text followed by one line end.
inline std::string whole_line(std::string_view text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "\n$";
}

}  // namespace console_input_fixture
