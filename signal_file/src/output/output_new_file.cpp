#include "output_new_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "output_signal_guard.hpp"

namespace signal_file::detail {
namespace {

constexpr std::string_view random_suffix = ".XXXXXX";
// A hidden name is no longer than any file name may be: of a long base only its start is kept.
constexpr std::size_t max_hidden_base = NAME_MAX - 1 - random_suffix.size();
// Tries at a hidden name that another file already has.
constexpr int max_name_attempts = 100;

struct NewFile {
  bool open = false;
  int directory_fd = -1;
  int fd = -1;
  bool unnamed = false;
  bool named_temporary = false;  // the hidden temporary exists
  std::array<char, NAME_MAX + 1> base{};
  std::array<char, NAME_MAX + 1> hidden{};
  std::array<char, 32> proc_path{};  // /proc/self/fd/<fd>, by which an unnamed file is named
};

NewFile file;

// ".sig.dat.XXXXXX" with six random letters and digits.
void make_hidden_name() {
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    random ^= static_cast<std::uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15u ^ static_cast<std::uint64_t>(::getpid());
  }
  const std::string_view base(file.base.data());
  const std::string_view kept = base.substr(0, max_hidden_base);
  char* out = file.hidden.data();
  *out++ = '.';
  out = std::copy(kept.begin(), kept.end(), out);
  *out++ = '.';
  for (std::size_t i = 1; i < random_suffix.size(); ++i, random /= letters.size()) {
    *out++ = letters[random % letters.size()];
  }
  *out = '\0';
}

// O_TMPFILE is unknown to the file system (or the kernel, which then sees O_DIRECTORY).
bool unnamed_files_unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

int open_unnamed() {
  const int fd = ::openat(file.directory_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const std::string_view lead = "/proc/self/fd/";
  char* const end = std::copy(lead.begin(), lead.end(), file.proc_path.begin());
  *std::to_chars(end, file.proc_path.data() + file.proc_path.size() - 1, fd).ptr = '\0';
  // Without /proc the file could not be named when complete.
  struct stat link {};
  if (::lstat(file.proc_path.data(), &link) != 0) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  file.unnamed = true;
  return fd;
}

int open_named() {
  guard_temporary(file.directory_fd, file.hidden.data());
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    make_hidden_name();
    const SignalsBlocked blocked;
    const int fd =
        ::openat(file.directory_fd, file.hidden.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      mark_temporary_existing(true);
      file.named_temporary = true;
      file.unnamed = false;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  release_temporary_guard();
  errno = error;
  return -1;
}

void close_directory() {
  if (file.directory_fd >= 0) ::close(file.directory_fd);
  file.directory_fd = -1;
}

// Closes the file's descriptor: 0, or the errno of a failed close.
int close_file() {
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int fail_and_discard(int error) {
  discard_new_file();
  return error;
}

int set_owner_and_mode(const struct stat* earlier, mode_t new_mode) {
  if (earlier == nullptr) return ::fchmod(file.fd, new_mode) == 0 ? 0 : errno;
  struct stat made {};
  if (::fstat(file.fd, &made) != 0) return errno;
  if (made.st_uid != earlier->st_uid || made.st_gid != earlier->st_gid) {
    // The owner needs privilege; a group of the run's may be set alone.
    if (::fchown(file.fd, earlier->st_uid, earlier->st_gid) != 0) {
      ::fchown(file.fd, static_cast<uid_t>(-1), earlier->st_gid);
    }
    if (::fstat(file.fd, &made) != 0) return errno;
  }
  // Set after the owner, as a change of owner clears these bits.
  mode_t mode = earlier->st_mode & 07777;
  if (made.st_uid != earlier->st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (made.st_gid != earlier->st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  return ::fchmod(file.fd, mode) == 0 ? 0 : errno;
}

// Links the unnamed file to a hidden name that no file has yet (0 or errno).
int link_hidden() {
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    make_hidden_name();
    if (::linkat(AT_FDCWD, file.proc_path.data(), file.directory_fd, file.hidden.data(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int name_unnamed(bool replaces) {
  const SignalsBlocked blocked;
  // A new file takes the name at once: it was whole before it had one.
  if (!replaces) {
    if (::linkat(AT_FDCWD, file.proc_path.data(), file.directory_fd, file.base.data(), AT_SYMLINK_FOLLOW) == 0) {
      if (const int error = close_file(); error != 0) {
        ::unlinkat(file.directory_fd, file.base.data(), 0);
        return fail_and_discard(error);
      }
      close_directory();
      file.open = false;
      return 0;
    }
    // Another file took the name meanwhile: it is replaced, as an earlier file would be.
    if (errno != EEXIST) return fail_and_discard(errno);
  }
  if (const int error = link_hidden(); error != 0) return fail_and_discard(error);
  int error = close_file();
  if (error == 0 && ::renameat(file.directory_fd, file.hidden.data(), file.directory_fd, file.base.data()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlinkat(file.directory_fd, file.hidden.data(), 0);
    return fail_and_discard(error);
  }
  close_directory();
  file.open = false;
  return 0;
}

int rename_named() {
  if (const int error = close_file(); error != 0) return fail_and_discard(error);
  {
    const SignalsBlocked blocked;
    if (::renameat(file.directory_fd, file.hidden.data(), file.directory_fd, file.base.data()) != 0) {
      return fail_and_discard(errno);
    }
    mark_temporary_existing(false);
    file.named_temporary = false;
  }
  release_temporary_guard();
  close_directory();
  file.open = false;
  return 0;
}

}  // namespace

int open_new_file(int directory_fd, const char* base) {
  file.directory_fd = directory_fd;
  const std::size_t length = std::strlen(base);
  std::copy_n(base, length + 1, file.base.begin());
  int fd = open_unnamed();
  if (fd < 0 && unnamed_files_unsupported(errno)) fd = open_named();
  if (fd < 0) {
    const int error = errno;
    close_directory();
    errno = error;
    return -1;
  }
  file.fd = fd;
  file.open = true;
  return fd;
}

int commit_new_file(const struct stat* earlier, mode_t new_mode) {
  if (const int error = set_owner_and_mode(earlier, new_mode); error != 0) return fail_and_discard(error);
  if (::fsync(file.fd) != 0) return fail_and_discard(errno);
  return file.unnamed ? name_unnamed(earlier != nullptr) : rename_named();
}

void discard_new_file() {
  if (!file.open) return;
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (file.named_temporary) {
    const SignalsBlocked blocked;
    ::unlinkat(file.directory_fd, file.hidden.data(), 0);
    mark_temporary_existing(false);
    file.named_temporary = false;
  }
  release_temporary_guard();
  close_directory();
  file.open = false;
}

}  // namespace signal_file::detail
