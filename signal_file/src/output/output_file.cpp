#include "output_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "output_channel.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

constexpr std::size_t max_name_length = 4095;
constexpr std::string_view temporary_suffix = ".XXXXXX";

enum class Target {
  none,       // no file open
  temporary,  // writing a temporary file that is renamed over the target when closed
  direct,     // writing the target itself
};

// The one open signal file; fixed storage, as it is used while a signal is written.
struct OpenFile {
  Target target = Target::none;
  int fd = -1;
  std::array<char, max_name_length + 1> name{};
  std::array<char, max_name_length + 1 + 2 + temporary_suffix.size()> temporary_name{};
};

OpenFile open_file;

std::string_view target_name() { return open_file.name.data(); }

// A message shows at most this much of a name, so that the reason after it always fits.
constexpr std::size_t shown_name_length = 100;

[[noreturn]] void fail_to_write(std::string_view name, int error) {
  fail_run(ExitStatus::write_failed, Sentence() << "the signal file \"" << name.substr(0, shown_name_length)
                                                << (name.size() > shown_name_length ? "..." : "")
                                                << "\" could not be written: " << std::strerror(error) << ".");
}

void copy_terminated(std::string_view text, std::span<char> out) {
  std::copy(text.begin(), text.end(), out.begin());
  out[text.size()] = '\0';
}

// A temporary's name is no longer than any file name may be.
constexpr std::size_t max_temporary_base = NAME_MAX - 1 - temporary_suffix.size();

// "dir/sig.dat" gives "dir/.sig.dat.XXXXXX": a hidden name beside the target, for mkstemp. Of a
// long base name only the first characters are kept.
void make_temporary_pattern(std::string_view name, std::span<char> out) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t used = 0;
  for (std::string_view part : {name.substr(0, base), std::string_view("."),
                                name.substr(base).substr(0, max_temporary_base), temporary_suffix}) {
    std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(used));
    used += part.size();
  }
  out[used] = '\0';
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A run ended by one of these signals while the temporary exists removes it, then ends as the
// signal would have ended it. A broken pipe is among them: a failed write's diagnostic flushes the
// console first, whose reader may have gone.
constexpr std::array ending_signals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};
std::array<struct sigaction, ending_signals.size()> previous_actions{};

extern "C" void remove_temporary_and_reraise(int signal_number) {
  ::unlink(open_file.temporary_name.data());
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void guard_temporary() {
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_reraise;
  sigfillset(&action.sa_mask);
  for (std::size_t i = 0; i < ending_signals.size(); ++i) ::sigaction(ending_signals[i], &action, &previous_actions[i]);
}

void release_temporary() {
  for (std::size_t i = 0; i < ending_signals.size(); ++i) ::sigaction(ending_signals[i], &previous_actions[i], nullptr);
}

void open_temporary(const struct stat* existing) {
  make_temporary_pattern(target_name(), open_file.temporary_name);
  guard_temporary();
  const int fd = ::mkostemp(open_file.temporary_name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    release_temporary();
    fail_to_write(target_name(), error);
  }
  open_file.target = Target::temporary;
  open_file.fd = fd;
  const mode_t mode = existing != nullptr ? existing->st_mode & 07777 : new_file_mode();
  if (::fchmod(fd, mode) != 0) fail_to_write(target_name(), errno);
}

void open_direct() {
  const int fd = ::open(open_file.name.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail_to_write(target_name(), errno);
  open_file.target = Target::direct;
  open_file.fd = fd;
}

void close_descriptor() {
  const int fd = open_file.fd;
  open_file.fd = -1;
  detail::signal_file_channel().connect(-1);
  if (::close(fd) != 0 && errno != EINTR) fail_to_write(target_name(), errno);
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
  if (name.size() > max_name_length) {
    fail_run(ExitStatus::write_failed, Sentence() << "the file name of " << static_cast<std::int32_t>(name.size())
                                                  << " characters is longer than the "
                                                  << static_cast<std::int32_t>(max_name_length) << " allowed.");
  }
  copy_terminated(name, open_file.name);

  // Devices, FIFOs and symbolic links are written in place: replacing them would change what they
  // are. Any other target is written through a temporary beside it or not at all, as writing an
  // earlier file in place would lose it to a failure half-way.
  struct stat existing {};
  const bool exists = ::lstat(open_file.name.data(), &existing) == 0;
  // A file the run may not write is not replaced either, though its directory would allow it.
  if (exists && ::faccessat(AT_FDCWD, open_file.name.data(), W_OK, AT_EACCESS) != 0) fail_to_write(target_name(), errno);
  const bool replaceable = !exists || S_ISREG(existing.st_mode);
  // A write beyond the file size limit then fails and the run says so, where the signal would end
  // it at once and leave the temporary behind.
  ::signal(SIGXFSZ, SIG_IGN);
  if (replaceable && name.back() != '/') {
    open_temporary(exists ? &existing : nullptr);
  } else {
    open_direct();
  }
  detail::signal_file_channel().connect(open_file.fd);
}

void close_output_file() {
  if (open_file.target == Target::none) report_failed_check("the signal file was closed while none was open.");
  detail::OutputChannel& channel = detail::signal_file_channel();
  channel.flush();
  if (channel.error() != 0) fail_to_write(target_name(), channel.error());
  if (open_file.target == Target::temporary) {
    if (::fsync(open_file.fd) != 0) fail_to_write(target_name(), errno);
    close_descriptor();
    if (std::rename(open_file.temporary_name.data(), open_file.name.data()) != 0) {
      fail_to_write(target_name(), errno);
    }
    release_temporary();
  } else {
    close_descriptor();
  }
  open_file.target = Target::none;
}

namespace detail {

void abandon_output_file() {
  if (open_file.target == Target::none) return;
  if (open_file.fd >= 0) ::close(open_file.fd);
  if (open_file.target == Target::temporary) {
    ::unlink(open_file.temporary_name.data());
    release_temporary();
  }
  open_file.target = Target::none;
  open_file.fd = -1;
}

}  // namespace detail
}  // namespace signal_file
