#include "program_harness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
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

// The child: standard streams from and to files, the work directory as current directory.
[[noreturn]] void exec_program(const char* program, const std::vector<std::string>& arguments, const char* work,
                               const char* in, const char* out, const char* err) {
  const int in_fd = ::open(in, O_RDONLY);
  const int out_fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, STDIN_FILENO) < 0 || ::dup2(out_fd, STDOUT_FILENO) < 0 ||
      ::dup2(err_fd, STDERR_FILENO) < 0 || ::chdir(work) != 0) {
    ::_exit(127);
  }
  ::alarm(time_limit_seconds);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program, argv.data());
  ::_exit(127);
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

ProgramRun run_program(const std::string& program_path, std::string_view input, const DirectoryContents& before) {
  return run_program(program_path, {}, input, before);
}

ProgramRun run_program(const std::string& program_path, const std::vector<std::string>& arguments,
                       std::string_view input, const DirectoryContents& before) {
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
  const std::string in = (scratch / "stdin").string();
  const std::string out = (scratch / "stdout").string();
  const std::string err = (scratch / "stderr").string();
  const std::string work_text = work.string();
  write_file(in, input);

  const pid_t child = ::fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) exec_program(program_path.c_str(), arguments, work_text.c_str(), in.c_str(), out.c_str(), err.c_str());

  ProgramRun run;
  run.exit_status = wait_for(child);
  run.standard_output = file_contents(out);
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
