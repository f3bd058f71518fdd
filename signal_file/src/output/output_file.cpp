#include "output_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "output_channel.hpp"
#include "output_file_failure.hpp"
#include "output_new_file.hpp"
#include "output_target.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

enum class Target {
  none,      // no file open
  new_file,  // writing a new file that is named, or renamed over the earlier one, when closed
  direct,    // writing a device, a FIFO or a socket in place
};

// The one open signal file; fixed storage, as it is used while a signal is written.
struct OpenFile {
  Target target = Target::none;
  int fd = -1;
  bool replaces = false;
  struct stat earlier {};
  mode_t new_mode = 0;
  std::array<char, max_path_length + 1> name{};
};

OpenFile open_file;

std::string_view target_name() { return open_file.name.data(); }

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void open_new_file(const detail::OutputTarget& target) {
  const int directory_fd = detail::open_target_directory(target);
  if (directory_fd < 0) detail::fail_to_write(target_name(), errno);
  // A file the run may not write is not replaced either, though its directory would allow it.
  if (target.kind == detail::TargetKind::regular &&
      ::faccessat(directory_fd, target.base.data(), W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    ::close(directory_fd);
    detail::fail_to_write(target_name(), error);
  }
  const int fd = detail::open_new_file(directory_fd, target.base.data());
  if (fd < 0) detail::fail_to_write(target_name(), errno);
  open_file.target = Target::new_file;
  open_file.fd = fd;
  open_file.replaces = target.kind == detail::TargetKind::regular;
  open_file.earlier = target.existing;
  open_file.new_mode = new_file_mode();
}

// Neither made nor truncated: what is written in place is what the name already is.
void open_direct() {
  const int fd = ::open(open_file.name.data(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) detail::fail_to_write(target_name(), errno);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode)) {
    ::close(fd);
    detail::fail_to_write_because(target_name(), "it became a regular file while it was opened");
  }
  open_file.target = Target::direct;
  open_file.fd = fd;
}

}  // namespace

void open_output_file(std::string_view name) {
  if (open_file.target != Target::none) report_failed_check("a signal file was opened while another was open.");
  const std::size_t end = name.find_last_not_of(' ');
  if (end == std::string_view::npos) {
    fail_run(ExitStatus::write_failed, "the file name is blank: a signal file needs a name.");
  }
  name = name.substr(0, end + 1);
  if (name.find('\0') != std::string_view::npos) {
    fail_run(ExitStatus::write_failed, "the file name holds a NUL character.");
  }
  if (name.size() > max_path_length) {
    fail_run(ExitStatus::write_failed, Sentence()
                                           << "the file name of " << name.size() << " characters is longer than the "
                                           << max_path_length << " allowed.");
  }
  std::copy(name.begin(), name.end(), open_file.name.begin());
  open_file.name[name.size()] = '\0';

  // A write beyond the file size limit then fails and the run says so, where the signal would end
  // it at once.
  ::signal(SIGXFSZ, SIG_IGN);
  // Devices, FIFOs and sockets are written in place: replacing them would change what they are.
  // A regular file is replaced by a new file or not at all, as writing it in place would lose it
  // to a failure half-way; a symbolic link is followed to the file it names, and stays a link.
  const detail::OutputTarget& target = detail::resolve_output_target(open_file.name.data());
  if (target.kind == detail::TargetKind::in_place) {
    open_direct();
  } else {
    open_new_file(target);
  }
  detail::signal_file_channel().connect(open_file.fd);
}

void close_output_file() {
  if (open_file.target == Target::none) report_failed_check("the signal file was closed while none was open.");
  detail::OutputChannel& channel = detail::signal_file_channel();
  channel.flush();
  if (channel.error() != 0) detail::fail_to_write(target_name(), channel.error());
  const Target target = open_file.target;
  const int fd = open_file.fd;
  open_file.target = Target::none;
  open_file.fd = -1;
  channel.connect(-1);
  // Whatever fails, nothing of the new file is left.
  const int error = target == Target::new_file
                        ? detail::commit_new_file(open_file.replaces ? &open_file.earlier : nullptr, open_file.new_mode)
                        : (::close(fd) != 0 && errno != EINTR ? errno : 0);
  if (error != 0) detail::fail_to_write(target_name(), error);
}

namespace detail {

void abandon_output_file() {
  if (open_file.target == Target::new_file) discard_new_file();
  if (open_file.target == Target::direct) ::close(open_file.fd);
  open_file.target = Target::none;
  open_file.fd = -1;
}

}  // namespace detail
}  // namespace signal_file
