#include "output_new_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "output_signal_guard.hpp"

namespace signal_file::detail {
namespace {

constexpr std::string_view random_suffix = ".XXXXXX";
// A hidden name is no longer than any file name may be: of a long base only its start is kept.
constexpr std::size_t max_hidden_base = NAME_MAX - 1 - random_suffix.size();
// Tries at a hidden name that another file already has.
constexpr int max_name_attempts = 100;

// O_TMPFILE is unknown to the file system (or the kernel, which then sees O_DIRECTORY).
bool unnamed_files_unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool directory_is_append_only(int directory_fd) {
  struct statx found {};
  return ::statx(directory_fd, "", AT_EMPTY_PATH, 0, &found) == 0 &&
         (found.stx_attributes_mask & found.stx_attributes & STATX_ATTR_APPEND) != 0;
}

}  // namespace

// ".sig.dat.XXXXXX" with six random letters and digits.
void NewFile::make_hidden_name() {
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    random ^= static_cast<std::uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15u ^ static_cast<std::uint64_t>(::getpid());
  }
  const std::string_view base(base_.data());
  const std::string_view kept = base.substr(0, max_hidden_base);
  char* out = hidden_.data();
  *out++ = '.';
  out = std::copy(kept.begin(), kept.end(), out);
  *out++ = '.';
  for (std::size_t i = 1; i < random_suffix.size(); ++i, random /= letters.size()) {
    *out++ = letters[random % letters.size()];
  }
  *out = '\0';
}

int NewFile::open_unnamed() {
  const int fd = ::openat(directory_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const std::string_view lead = "/proc/self/fd/";
  char* const end = std::copy(lead.begin(), lead.end(), proc_path_.begin());
  *std::to_chars(end, proc_path_.data() + proc_path_.size() - 1, fd).ptr = '\0';
  // Without /proc the file could not be named when complete.
  struct stat link {};
  if (::lstat(proc_path_.data(), &link) != 0) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  unnamed_ = true;
  return fd;
}

int NewFile::open_named() {
  guard_ = guard_temporary(directory_fd_, hidden_.data());
  if (guard_ < 0) {
    errno = EMFILE;
    return -1;
  }
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    make_hidden_name();
    const SignalsBlocked blocked;
    const int fd = ::openat(directory_fd_, hidden_.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      mark_temporary_existing(guard_, true);
      named_temporary_ = true;
      unnamed_ = false;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  release_temporary_guard(guard_);
  guard_ = -1;
  errno = error;
  return -1;
}

int NewFile::refuse_append_only() {
  append_only_ = true;
  errno = EPERM;
  return -1;
}

void NewFile::close_directory() {
  if (directory_fd_ >= 0) ::close(directory_fd_);
  directory_fd_ = -1;
}

// Closes the file's descriptor: 0, or the errno of a failed close.
int NewFile::close_file() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int NewFile::fail_and_discard(int error) {
  discard();
  return error;
}

int NewFile::set_owner_and_mode(const struct stat* earlier, mode_t new_mode) const {
  if (earlier == nullptr) return ::fchmod(fd_, new_mode) == 0 ? 0 : errno;
  struct stat made {};
  if (::fstat(fd_, &made) != 0) return errno;
  if (made.st_uid != earlier->st_uid || made.st_gid != earlier->st_gid) {
    // The owner needs privilege; a group of the run's may be set alone.
    if (::fchown(fd_, earlier->st_uid, earlier->st_gid) != 0) {
      ::fchown(fd_, static_cast<uid_t>(-1), earlier->st_gid);
    }
    if (::fstat(fd_, &made) != 0) return errno;
  }
  // Set after the owner, as a change of owner clears these bits.
  mode_t mode = earlier->st_mode & 07777;
  if (made.st_uid != earlier->st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (made.st_gid != earlier->st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  return ::fchmod(fd_, mode) == 0 ? 0 : errno;
}

// Links the unnamed file to a hidden name that no file has yet (0 or errno).
int NewFile::link_hidden() {
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    make_hidden_name();
    if (::linkat(AT_FDCWD, proc_path_.data(), directory_fd_, hidden_.data(), AT_SYMLINK_FOLLOW) == 0) {
      named_temporary_ = true;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The hidden name is taken away; where the directory does not allow it, the complete file stays
// under it and left_behind() names it.
void NewFile::remove_hidden() {
  if (!named_temporary_) return;
  const SignalsBlocked blocked;
  left_behind_ = ::unlinkat(directory_fd_, hidden_.data(), 0) != 0 && errno != ENOENT;
  if (guard_ >= 0) mark_temporary_existing(guard_, false);
  named_temporary_ = false;
}

int NewFile::name_unnamed(bool replaces) {
  const SignalsBlocked blocked;
  // A new file takes the name at once: it was whole before it had one.
  if (!replaces) {
    if (::linkat(AT_FDCWD, proc_path_.data(), directory_fd_, base_.data(), AT_SYMLINK_FOLLOW) == 0) {
      if (const int error = close_file(); error != 0) {
        ::unlinkat(directory_fd_, base_.data(), 0);
        return fail_and_discard(error);
      }
      finish();
      return 0;
    }
    // Another file took the name meanwhile: it is replaced, as an earlier file would be.
    if (errno != EEXIST) return fail_and_discard(errno);
  }
  if (const int error = link_hidden(); error != 0) return fail_and_discard(error);
  int error = close_file();
  if (error == 0 && ::renameat(directory_fd_, hidden_.data(), directory_fd_, base_.data()) != 0) error = errno;
  if (error != 0) return fail_and_discard(error);
  named_temporary_ = false;
  finish();
  return 0;
}

int NewFile::rename_named() {
  if (const int error = close_file(); error != 0) return fail_and_discard(error);
  {
    const SignalsBlocked blocked;
    if (::renameat(directory_fd_, hidden_.data(), directory_fd_, base_.data()) != 0) return fail_and_discard(errno);
    mark_temporary_existing(guard_, false);
    named_temporary_ = false;
  }
  finish();
  return 0;
}

void NewFile::finish() {
  release_temporary_guard(guard_);
  guard_ = -1;
  close_directory();
  open_ = false;
}

int NewFile::open(int directory_fd, const char* base, bool replaces) {
  directory_fd_ = directory_fd;
  const std::size_t length = std::strlen(base);
  std::copy_n(base, length + 1, base_.begin());
  unnamed_ = false;
  named_temporary_ = false;
  append_only_ = false;
  left_behind_ = false;
  const bool append_only = directory_is_append_only(directory_fd);
  int fd = append_only && replaces ? refuse_append_only() : open_unnamed();
  if (fd < 0 && !append_only_ && unnamed_files_unsupported(errno)) {
    fd = append_only ? refuse_append_only() : open_named();
  }
  if (fd < 0) {
    const int error = errno;
    close_directory();
    errno = error;
    return error;
  }
  fd_ = fd;
  open_ = true;
  return 0;
}

int NewFile::commit(const struct stat* earlier, mode_t new_mode) {
  if (const int error = set_owner_and_mode(earlier, new_mode); error != 0) return fail_and_discard(error);
  if (::fsync(fd_) != 0) return fail_and_discard(errno);
  return unnamed_ ? name_unnamed(earlier != nullptr) : rename_named();
}

void NewFile::discard() {
  if (!open_) return;
  close_file();
  remove_hidden();
  finish();
}

}  // namespace signal_file::detail
