/*
 * Takes one output from its name to commit or abandon. The name is resolved into target_, whose
 * kind decides between a new file and writing in place; kind_ stays none until a descriptor is
 * open, and tells commit and abandon what to release. commit needs a successful open, and bytes
 * the caller buffers must be written to fd() before it.
 */
#include "output_destination.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace signal_file::detail {
namespace {

mode_t new_file_mode() {
  // umask gives the mask only by replacing it, so the next call puts it back. A mask of 022 yields
  // mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Sentence OutputDestination::open(std::string_view noun, std::string_view name, bool name_quoted) {
  abandon();
  // Only a view is kept: the noun's text must last as long as messages may use it.
  noun_ = noun;
  name_quoted_ = name_quoted;
  std::copy(name.begin(), name.end(), name_.begin());
  name_[name.size()] = '\0';
  target_ = {};
  // output() reads the noun and name stored above, so a failure here can already name the output.
  if (Sentence failure = resolve_output_target(output(), name_.data(), target_); !failure.empty()) return failure;
  return target_.kind == TargetKind::in_place ? open_in_place() : open_new_file();
}

Sentence OutputDestination::open_new_file() {
  // A file the run may not write is not replaced either, though its directory would allow it.
  const bool replaces = target_.kind == TargetKind::regular;
  if (replaces && ::faccessat(target_.directory_fd, target_.base.data(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    // Saved first, as close may change errno.
    const int error = errno;
    ::close(target_.directory_fd);
    return cannot_write(output(), error);
  }
  // new_file_ takes over the directory descriptor and closes it on failure too, so it is not
  // closed here.
  if (const int error = new_file_.open(target_.directory_fd, target_.base.data(), replaces); error != 0) {
    if (new_file_.append_only()) {
      return cannot_write_because(output(), replaces ? "its directory is append-only, so the earlier file cannot be "
                                                       "replaced"
                                                     : "its directory is append-only, and no unnamed file can be "
                                                       "made there, so the file could not appear whole");
    }
    return cannot_write(output(), error);
  }
  kind_ = Kind::new_file;
  fd_ = new_file_.fd();
  return {};
}

Sentence OutputDestination::open_in_place() {
  const int fd = detail::open_in_place(target_);
  const int error = errno;
  ::close(target_.directory_fd);
  // Tested before the general failure, as this case has its own reason instead of errno's text.
  if (fd == target_replaced)
    return cannot_write_because(output(), "it was replaced by another file while it was opened");
  if (fd < 0) return cannot_write(output(), error);
  kind_ = Kind::in_place;
  fd_ = fd;
  return {};
}

Sentence OutputDestination::commit() {
  // The state is cleared before anything can fail, so a later abandon does not close the
  // descriptor again.
  const Kind kind = kind_;
  const int fd = fd_;
  kind_ = Kind::none;
  fd_ = -1;
  if (kind == Kind::in_place) {
    if (::close(fd) != 0 && errno != EINTR) return cannot_write(output(), errno);
    return {};
  }
  const bool replaces = target_.kind == TargetKind::regular;
  // A replaced file passes on its owner and mode; otherwise the mode comes from the umask.
  const int error = new_file_.commit(replaces ? &target_.existing : nullptr, new_file_mode());
  if (error == 0) return {};
  if (!new_file_.left_behind().empty()) {
    return cannot_write_because(output(), Sentence() << std::strerror(error) << "; the complete new file is left as "
                                                     << quoted(new_file_.left_behind(), quoted_name_length)
                                                     << " beside it, as its directory does not let it be removed");
  }
  return cannot_write(output(), error);
}

void OutputDestination::abandon() {
  if (kind_ == Kind::new_file) new_file_.discard();
  if (kind_ == Kind::in_place) ::close(fd_);
  kind_ = Kind::none;
  fd_ = -1;
}

}  // namespace signal_file::detail
