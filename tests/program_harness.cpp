#include "program_harness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "scratch_directory.hpp"

namespace program_harness {
namespace {

namespace fs = std::filesystem;

constexpr unsigned time_limit_seconds = 60;

using test_files::file_contents;

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
}

// The child: the descriptors as its standard streams (closed_stream closes one), no other
// descriptor of the test, the work directory as current directory.
[[noreturn]] void exec_program(const char* program, const char* work, int in_fd, int out_fd, int err_fd) {
  const int streams[] = {in_fd, out_fd, err_fd};
  for (const int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (streams[target] != closed_stream && ::dup2(streams[target], target) < 0) ::_exit(127);
  }
  for (const int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (streams[target] == closed_stream) ::close(target);
  }
  ::close_range(STDERR_FILENO + 1, ~0U, 0);
  if (::chdir(work) != 0) ::_exit(127);
  ::alarm(time_limit_seconds);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  ::execv(program, argv);
  ::_exit(127);
}

int open_stream_file(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  return fd;
}

int wait_for(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

FileMap files_under(const fs::path& root) {
  FileMap files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = file_contents(entry.path());
  }
  return files;
}

void mount_small_file_system(const fs::path& directory, const SmallFileSystem& file_system) {
  std::string options = "size=" + file_system.size;
  if (!file_system.inodes.empty()) options += ",nr_inodes=" + file_system.inodes;
  if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(), "mount tmpfs on " + directory.string());
  }
}

void make_read_only(const fs::path& directory) {
  if (::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "remount read-only " + directory.string());
  }
}

}  // namespace

bool can_mount_small_file_systems() {
  static const bool can = [] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const test_files::ScratchDirectory trial("mount_trial");
    const bool mounted = ::mount("tmpfs", trial.path().c_str(), "tmpfs", 0, "size=64k") == 0;
    if (mounted) ::umount2(trial.path().c_str(), MNT_DETACH);
    return mounted;
  }();
  return can;
}

bool read_only_directories_hold() {
  const test_files::ScratchDirectory trial("read_only_trial");
  ::chmod(trial.path().c_str(), 0555);
  const int fd = ::open((trial.path() / "probe").c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd >= 0) ::close(fd);
  return fd < 0;
}

ProgramRun run_program(const std::string& program_path, std::string_view input, const DirectoryContents& before,
                       const StandardStreams& streams) {
  const test_files::ScratchDirectory scratch_directory("program_run");
  const fs::path& scratch = scratch_directory.path();
  const fs::path work = scratch / "work";
  fs::create_directory(work);
  for (const auto& directory : before.directories) fs::create_directories(work / directory);
  for (const SmallFileSystem& file_system : before.file_systems) {
    fs::create_directories(work / file_system.directory);
    mount_small_file_system(work / file_system.directory, file_system);
  }
  for (const auto& [name, bytes] : before.files) {
    fs::create_directories((work / name).parent_path());
    write_file(work / name, bytes);
  }
  for (const SmallFileSystem& file_system : before.file_systems) {
    if (file_system.read_only) make_read_only(work / file_system.directory);
  }
  for (const auto& directory : before.read_only_directories) ::chmod((work / directory).c_str(), 0555);
  for (const auto& fifo : before.fifos) {
    if (::mkfifo((work / fifo).c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
  }
  const std::string in = (scratch / "stdin").string();
  const std::string out = (scratch / "stdout").string();
  const std::string err = (scratch / "stderr").string();
  const std::string work_text = work.string();
  write_file(in, input);
  const int in_fd = streams.input ? *streams.input : open_stream_file(in, O_RDONLY);
  const int out_fd = streams.output ? *streams.output : open_stream_file(out, O_WRONLY | O_CREAT | O_TRUNC);
  const int err_fd = open_stream_file(err, O_WRONLY | O_CREAT | O_TRUNC);

  const pid_t child = ::fork();
  if (child == 0) exec_program(program_path.c_str(), work_text.c_str(), in_fd, out_fd, err_fd);
  for (const int fd : {in_fd, out_fd, err_fd}) {
    if (fd != closed_stream) ::close(fd);
  }
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (streams.while_running) {
    // A pipe the caller writes after the program ended then fails as EPIPE instead of ending the test.
    const sighandler_t previous = ::signal(SIGPIPE, SIG_IGN);
    streams.while_running(child, work);
    ::signal(SIGPIPE, previous);
  }

  ProgramRun run;
  run.exit_status = wait_for(child);
  if (!streams.output) run.standard_output = file_contents(out);
  run.standard_error = file_contents(err);
  run.files = files_under(work);
  for (const auto& directory : before.read_only_directories) ::chmod((work / directory).c_str(), 0755);
  for (const SmallFileSystem& file_system : before.file_systems) {
    ::umount2((work / file_system.directory).c_str(), MNT_DETACH);
  }
  return run;
}

std::string records(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    if (line.empty() || line.back() != '|') {
      ADD_FAILURE() << "an expected record must end in '|': \"" << line << '"';
      continue;
    }
    line.remove_suffix(1);
    text.append(line);
    text.push_back('\n');
  }
  return text;
}

}  // namespace program_harness
