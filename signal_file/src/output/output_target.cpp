#include "output_target.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "signal_file/limits.hpp"

namespace signal_file::detail {
namespace {

enum class Outcome {
  new_file,         // the last component does not exist
  regular,          // the last component is a regular file
  other,            // the last component is a device, a FIFO or a socket
  directory,        // the name names a directory ("d", "d/", "f/..", "/")
  not_a_directory,  // path() is no directory but is followed by more of the name
  untrusted_link,   // path() is a link that may not be followed
  failed,           // error() at path()
  // a link of /proc leads to a regular file that its text does not name (a deleted file)
  unnamed_regular,
};

constexpr int path_flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool on_proc(int fd) {
  struct statfs file_system {};
  return ::fstatfs(fd, &file_system) == 0 && file_system.f_type == PROC_SUPER_MAGIC;
}

// The walk along a name. It holds the directory reached so far as a descriptor; resolved_ is the
// same as a path, free of symbolic links and of "." and ".." (except leading ".." of a relative
// name), "" for the working directory, for the messages; pending_ is what remains, from
// position_ on, and becomes a link's text followed by the rest of the name when a link is met.
class Walk {
 public:
  Walk() = default;
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() { close_directory(); }

  Outcome run(const char* name) {
    pending_length_ = std::strlen(name);
    std::copy_n(name, pending_length_ + 1, pending_.begin());
    position_ = 0;
    truncate(0);
    if (pending_[0] == '/') {
      if (!set_root()) return fail(errno);
    } else if (!open_directory(AT_FDCWD, ".")) {
      return fail(errno);
    }
    int links = 0;
    bool proc_regular_pending = false;
    struct stat proc_regular {};  // what a last link of /proc leads to, by the kernel
    for (;;) {
      while (position_ < pending_length_ && pending_[position_] == '/') ++position_;
      const std::size_t start = position_;
      while (position_ < pending_length_ && pending_[position_] != '/') ++position_;
      const std::string_view component(pending_.data() + start, position_ - start);
      const bool last = position_ == pending_length_;
      if (component.empty()) return Outcome::directory;  // the name ends in '/', or is "/"
      if (component == "." || component == "..") {
        if (component == ".." && !go_up()) return fail(errno);
        if (last) return Outcome::directory;
        continue;
      }
      parent_length_ = resolved_length_;
      if (component.size() > NAME_MAX || !append(component)) return fail(ENAMETOOLONG);
      std::copy(component.begin(), component.end(), base_.begin());
      base_[component.size()] = '\0';

      const int fd = ::openat(directory_fd_, base_.data(), path_flags);
      if (fd < 0) {
        if (errno == ENOENT && last) return proc_regular_pending ? Outcome::unnamed_regular : Outcome::new_file;
        return fail(errno);
      }
      struct stat found {};
      const bool stated = ::fstat(fd, &found) == 0;
      const int stat_error = errno;
      if (stated && S_ISDIR(found.st_mode)) {
        if (last) {
          ::close(fd);
          return Outcome::directory;
        }
        close_directory();
        directory_fd_ = fd;
        continue;
      }
      if (!stated || !S_ISLNK(found.st_mode)) {
        ::close(fd);
        if (!stated) return fail(stat_error);
        if (!last) return Outcome::not_a_directory;
        found_ = found;
        if (!S_ISREG(found.st_mode)) return Outcome::other;
        if (proc_regular_pending && !same_file(found, proc_regular)) return Outcome::unnamed_regular;
        return Outcome::regular;
      }

      if (++links > max_symbolic_links) {
        ::close(fd);
        return fail(ELOOP);
      }
      if (!may_follow(found)) {
        ::close(fd);
        return errno != 0 ? fail(errno) : Outcome::untrusted_link;
      }
      if (on_proc(fd)) {
        struct stat reached {};
        const int reached_fd = ::openat(directory_fd_, base_.data(), O_PATH | O_CLOEXEC);
        const bool reached_stated = reached_fd >= 0 && ::fstat(reached_fd, &reached) == 0;
        if (reached_fd >= 0) ::close(reached_fd);
        if (reached_stated && !S_ISDIR(reached.st_mode) && !S_ISREG(reached.st_mode)) {
          ::close(fd);
          if (!last) return Outcome::not_a_directory;
          found_ = reached;
          follow_base_ = true;
          return Outcome::other;
        }
        // Its text is followed as any link's; a regular file must be found there.
        proc_regular_pending = last && reached_stated && S_ISREG(reached.st_mode);
        proc_regular = reached;
      }
      const ssize_t length = ::readlinkat(fd, "", link_.data(), link_.size());
      const int link_error = errno;
      ::close(fd);
      if (length < 0) return fail(link_error);
      if (length == 0) return fail(ENOENT);
      if (static_cast<std::size_t>(length) == link_.size()) return fail(ENAMETOOLONG);
      if (!splice(static_cast<std::size_t>(length))) return fail(ENAMETOOLONG);
      truncate(parent_length_);
      if (link_[0] == '/' && !set_root()) return fail(errno);
    }
  }

  int error() const { return error_; }
  std::string_view path() const { return {resolved_.data(), resolved_length_}; }

  // After new_file, regular or other: the directory of the last component, its name and what it
  // is, handed over to the target.
  void hand_over(OutputTarget& target) {
    target.directory_fd = directory_fd_;
    directory_fd_ = -1;
    target.base = base_;
    target.follow_base = follow_base_;
    target.existing = found_;
  }

 private:
  Outcome fail(int error) {
    error_ = error;
    return Outcome::failed;
  }

  void close_directory() {
    if (directory_fd_ >= 0) ::close(directory_fd_);
    directory_fd_ = -1;
  }

  bool open_directory(int at, const char* path) {
    const int fd = ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    close_directory();
    directory_fd_ = fd;
    return true;
  }

  bool set_root() {
    resolved_[0] = '/';
    truncate(1);
    return open_directory(AT_FDCWD, "/");
  }

  void truncate(std::size_t length) {
    resolved_length_ = length;
    resolved_[length] = '\0';
  }

  bool append(std::string_view component) {
    const bool separator = resolved_length_ > 0 && resolved_[resolved_length_ - 1] != '/';
    const std::size_t length = resolved_length_ + (separator ? 1 : 0) + component.size();
    if (length > max_path_length) return false;
    if (separator) resolved_[resolved_length_++] = '/';
    std::copy(component.begin(), component.end(), resolved_.begin() + static_cast<std::ptrdiff_t>(resolved_length_));
    truncate(length);
    return true;
  }

  // The directory's parent, as the kernel has it; resolved_ holds directories only, none of them
  // a link, so ".." takes its last component off.
  bool go_up() {
    const std::string_view walked = path();
    if (walked.empty() || walked == ".." || walked.ends_with("/..")) {
      if (!append("..")) {
        errno = ENAMETOOLONG;
        return false;
      }
    } else if (walked != "/") {
      const std::size_t slash = walked.rfind('/');
      truncate(slash == std::string_view::npos ? 0 : std::max<std::size_t>(slash, 1));
    }
    return open_directory(directory_fd_, "..");
  }

  // The link's text, then what followed the link in the name.
  bool splice(std::size_t link_length) {
    const std::size_t rest = pending_length_ - position_;
    if (link_length + rest > max_path_length) return false;
    std::memmove(pending_.data() + link_length, pending_.data() + position_, rest + 1);
    std::copy_n(link_.begin(), link_length, pending_.begin());
    pending_length_ = link_length + rest;
    position_ = 0;
    return true;
  }

  // Whether the link, in the directory the walk holds, may be followed; errno is set where that
  // could not be told.
  bool may_follow(const struct stat& link) const {
    errno = 0;
    if (link.st_uid == ::geteuid()) return true;
    struct stat directory {};
    if (::fstat(directory_fd_, &directory) != 0) return false;
    constexpr mode_t sticky_and_world_writable = S_ISVTX | S_IWOTH;
    if ((directory.st_mode & sticky_and_world_writable) != sticky_and_world_writable) return true;
    return directory.st_uid == link.st_uid;
  }

  int directory_fd_ = -1;
  std::array<char, PATH_MAX> resolved_{};
  std::size_t resolved_length_ = 0;
  std::size_t parent_length_ = 0;  // of resolved_ before its last component
  std::array<char, PATH_MAX> pending_{};
  std::size_t pending_length_ = 0;
  std::size_t position_ = 0;
  std::array<char, PATH_MAX> link_{};
  std::array<char, NAME_MAX + 1> base_{};
  bool follow_base_ = false;
  int error_ = 0;
  struct stat found_ {};
};

}  // namespace

Sentence resolve_output_target(const OutputName& output, const char* name, OutputTarget& target) {
  Walk walk;
  switch (walk.run(name)) {
    case Outcome::new_file: target.kind = TargetKind::new_file; break;
    case Outcome::regular: target.kind = TargetKind::regular; break;
    case Outcome::other: target.kind = TargetKind::in_place; break;
    case Outcome::directory: return cannot_write(output, EISDIR);
    case Outcome::not_a_directory: return not_a_directory(output, walk.path());
    case Outcome::untrusted_link: return untrusted_link(output, walk.path());
    case Outcome::failed: return cannot_write(output, walk.error());
    case Outcome::unnamed_regular:
      // Such a file could only be written in place.
      return cannot_write_because(output,
                                  "it leads to a regular file by a link that does not give the file's path, "
                                  "so the file cannot be replaced whole");
  }
  walk.hand_over(target);
  return {};
}

int open_in_place(const OutputTarget& target) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (target.follow_base ? 0 : O_NOFOLLOW);
  const int fd = ::openat(target.directory_fd, target.base.data(), flags);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !same_file(opened, target.existing)) {
    ::close(fd);
    return target_replaced;
  }
  return fd;
}

}  // namespace signal_file::detail
