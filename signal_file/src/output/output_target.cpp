#include "output_target.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "output_file_failure.hpp"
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
};

// The walk along a name. resolved_ is the part walked so far, free of symbolic links and of "."
// and ".." (except leading ".." of a relative name), "" for the working directory; pending_ is
// what remains, from position_ on, and becomes a link's text followed by the rest of the name
// when a link is met.
class Walk {
 public:
  Outcome run(const char* name) {
    resolved_length_ = 0;
    resolved_[0] = '\0';
    pending_length_ = std::strlen(name);
    std::copy_n(name, pending_length_ + 1, pending_.begin());
    position_ = 0;
    found_ = {};
    if (pending_[0] == '/') set_root();
    int links = 0;
    for (;;) {
      while (position_ < pending_length_ && pending_[position_] == '/') ++position_;
      const std::size_t start = position_;
      while (position_ < pending_length_ && pending_[position_] != '/') ++position_;
      const std::string_view component(pending_.data() + start, position_ - start);
      const bool last = position_ == pending_length_;
      if (component.empty()) return Outcome::directory;  // the name ends in '/', or is "/"
      if (component == "." || component == "..") {
        if (component == ".." && !go_up()) return fail(ENAMETOOLONG);
        if (last) return Outcome::directory;
        continue;
      }
      parent_length_ = resolved_length_;
      if (component.size() > NAME_MAX || !append(component)) return fail(ENAMETOOLONG);
      struct stat found {};
      if (::lstat(resolved_.data(), &found) != 0) {
        if (errno == ENOENT && last) return Outcome::new_file;
        return fail(errno);
      }
      if (S_ISLNK(found.st_mode)) {
        if (++links > max_symbolic_links) return fail(ELOOP);
        if (const std::optional<Outcome> refused = refuse_link(found)) return *refused;
        const ssize_t length = ::readlink(resolved_.data(), link_.data(), link_.size());
        if (length < 0) return fail(errno);
        if (length == 0) return fail(ENOENT);
        if (static_cast<std::size_t>(length) == link_.size()) return fail(ENAMETOOLONG);
        if (!splice(static_cast<std::size_t>(length))) return fail(ENAMETOOLONG);
        truncate(parent_length_);
        if (link_[0] == '/') set_root();
        continue;
      }
      if (S_ISDIR(found.st_mode)) {
        if (last) return Outcome::directory;
        continue;
      }
      if (!last) return Outcome::not_a_directory;
      found_ = found;
      return S_ISREG(found.st_mode) ? Outcome::regular : Outcome::other;
    }
  }

  int error() const { return error_; }
  std::string_view path() const { return {resolved_.data(), resolved_length_}; }
  const struct stat& found() const { return found_; }

  // After new_file, regular or other: the directory of the last component, and its name.
  void split(OutputTarget& target) const {
    const std::string_view parent(resolved_.data(), parent_length_);
    const std::string_view directory = parent.empty() ? "." : parent;
    std::copy(directory.begin(), directory.end(), target.directory.begin());
    target.directory[directory.size()] = '\0';
    const std::size_t base_start = parent_length_ + (parent_length_ == 0 || parent.back() == '/' ? 0 : 1);
    const std::string_view base = path().substr(base_start);
    std::copy(base.begin(), base.end(), target.base.begin());
    target.base[base.size()] = '\0';
  }

 private:
  Outcome fail(int error) {
    error_ = error;
    return Outcome::failed;
  }

  void set_root() {
    resolved_[0] = '/';
    truncate(1);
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

  // resolved_ holds directories only, none of them a link, so ".." takes its last component off.
  bool go_up() {
    const std::string_view walked = path();
    if (walked == "/") return true;
    if (walked.empty() || walked == ".." || walked.ends_with("/..")) return append("..");
    const std::size_t slash = walked.rfind('/');
    truncate(slash == std::string_view::npos ? 0 : std::max<std::size_t>(slash, 1));
    return true;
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

  // Nothing when the link at resolved_ may be followed; else why not.
  std::optional<Outcome> refuse_link(const struct stat& link) {
    if (link.st_uid == ::geteuid()) return std::nullopt;
    struct stat directory {};
    const char saved = resolved_[parent_length_];
    resolved_[parent_length_] = '\0';
    const int status = ::stat(parent_length_ == 0 ? "." : resolved_.data(), &directory);
    const int error = errno;
    resolved_[parent_length_] = saved;
    if (status != 0) return fail(error);
    constexpr mode_t sticky_and_world_writable = S_ISVTX | S_IWOTH;
    if ((directory.st_mode & sticky_and_world_writable) != sticky_and_world_writable) return std::nullopt;
    if (directory.st_uid == link.st_uid) return std::nullopt;
    return Outcome::untrusted_link;
  }

  std::array<char, PATH_MAX> resolved_{};
  std::size_t resolved_length_ = 0;
  std::size_t parent_length_ = 0;  // of resolved_ before its last component
  std::array<char, PATH_MAX> pending_{};
  std::size_t pending_length_ = 0;
  std::size_t position_ = 0;
  std::array<char, PATH_MAX> link_{};
  int error_ = 0;
  struct stat found_ {};
};

Walk walk;
OutputTarget target;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

const OutputTarget& resolve_output_target(const char* name) {
  const Outcome outcome = walk.run(name);
  if (outcome == Outcome::untrusted_link) fail_untrusted_link(name, walk.path());

  // The kernel's own view decides where it reaches a device, a FIFO or a socket: a link of /proc
  // (/dev/stdout, /proc/self/fd/1) says "pipe:[1234]", which names no path, yet leads to a pipe.
  struct stat reached {};
  if (::stat(name, &reached) == 0) {
    if (S_ISDIR(reached.st_mode)) fail_to_write(name, EISDIR);
    if (!S_ISREG(reached.st_mode)) {
      target.kind = TargetKind::in_place;
      return target;
    }
    // Such a link to a regular file whose path its text does not give (a deleted file) could
    // only be written in place.
    if (outcome != Outcome::regular || !same_file(walk.found(), reached)) {
      fail_to_write_because(name,
                            "it leads to a regular file by a link that does not give the file's path, "
                            "so the file cannot be replaced whole");
    }
  }
  switch (outcome) {
    case Outcome::new_file: target.kind = TargetKind::new_file; break;
    case Outcome::regular: target.kind = TargetKind::regular; break;
    case Outcome::other: target.kind = TargetKind::in_place; return target;
    case Outcome::directory: fail_to_write(name, EISDIR);
    case Outcome::not_a_directory: fail_not_a_directory(name, walk.path());
    case Outcome::untrusted_link: fail_untrusted_link(name, walk.path());
    case Outcome::failed: fail_to_write(name, walk.error());
  }
  walk.split(target);
  target.existing = walk.found();
  return target;
}

int open_target_directory(const OutputTarget& directory_of) {
  const char* const path = directory_of.directory.data();
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
  // A kernel before 5.6, or a sandbox that refuses the call: the walk's check has to do.
  return ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace signal_file::detail
