/*
 * Lays out a scratch directory, runs one program in it as a child process and reads back what the
 * child left. run_program makes the contents in the parent, forks, and exec_program turns the
 * child into the program; the parent then runs the caller's hook, may interrupt the child in
 * mid-write, reaps it and collects the streams and files. Raw wait statuses pass between the
 * helpers, with -1 meaning that the child is not reaped yet, and exit_status_of decodes the last
 * one. Failed setup calls that are checked throw in the parent but end the child with status 127.
 */
#include "program_harness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "scratch_directory.hpp"
#include "unnamed_files.hpp"

namespace program_harness {
namespace {

namespace fs = std::filesystem;

// The alarm set with this is kept across execv, so it counts against the program itself. A run
// that SIGALRM (14) ends reports 128 + 14 = 142.
constexpr unsigned time_limit_seconds = 60;

using test_files::file_contents;

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
}

// The child: the descriptors as its standard streams (closed_stream closes one), no other
// descriptor of the test, the work directory as current directory. A signal that ends it leaves
// no core file among the files it made.
[[noreturn]] void exec_program(const char* program, const char* work, int in_fd, int out_fd, int err_fd,
                               const RunOptions& options) {
  const int streams[] = {in_fd, out_fd, err_fd};
  // The copies made by dup2 do not carry O_CLOEXEC, so they stay open across execv although
  // open_stream_file sets that flag on the originals.
  for (const int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (streams[target] != closed_stream && ::dup2(streams[target], target) < 0) ::_exit(127);
  }
  // Closing waits until the copies are made, so that it cannot take away a descriptor that a later
  // dup2 still reads from.
  for (const int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (streams[target] == closed_stream) ::close(target);
  }
  ::close_range(STDERR_FILENO + 1, ~0U, 0);
  // The directory changes before execv, so a relative program path would be looked up under the
  // work directory, not the caller's.
  if (::chdir(work) != 0) ::_exit(127);
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  // An ignored signal stays ignored across execv, whereas a handler would be reset to the default.
  for (const int signal_number : options.ignored_signals) ::signal(signal_number, SIG_IGN);
  if (options.without_unnamed_files && !test_files::refuse_unnamed_files()) ::_exit(127);
  ::alarm(time_limit_seconds);
  // argv borrows the strings of `program` and `options`, which last until execv replaces the
  // process; execv needs the null pointer at the end.
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program, argv.data());
  ::_exit(127);
}

int open_stream_file(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  return fd;
}

// Returns the raw status, or -1 when WNOHANG finds the child still running. A wait broken off by a
// signal (EINTR) is taken up again.
int wait_status(pid_t child, int options) {
  int status = 0;
  pid_t got = 0;
  while ((got = ::waitpid(child, &status, options)) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  return got == 0 ? -1 : status;
}

// Needs the status of a child that has ended, not of a stopped one. Exit 3 gives 3 and death by
// signal 9 gives 137, the same as a plain exit 137.
int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// The size of a file under `work` that the process holds open, or -1 if it holds none (the text
// of an unnamed file's /proc link is its directory and "#<inode> (deleted)").
long long size_of_open_file(pid_t process, const fs::path& work) {
  const fs::path descriptors = "/proc/" + std::to_string(process) + "/fd";
  // The /proc links show resolved paths, hence canonical; the closing slash keeps a sibling such
  // as "work2" from matching "work".
  const std::string prefix = fs::canonical(work).string() + "/";
  std::error_code error;
  // The process may close descriptors or end during the walk, so errors go into error codes and
  // count as nothing found instead of throwing.
  for (fs::directory_iterator it(descriptors, error), end; !error && it != end; it.increment(error)) {
    std::error_code link_error;
    const std::string text = fs::read_symlink(it->path(), link_error).string();
    struct stat file {};
    // stat follows the /proc link to the open file itself, so it works for a file that has no name
    // in the directory.
    if (!link_error && text.starts_with(prefix) && ::stat(it->path().c_str(), &file) == 0 && S_ISREG(file.st_mode)) {
      return file.st_size;
    }
  }
  return -1;
}

// Waits until the child writes a file of `work` past the given size, then stops it, sends it the
// signal and lets it go on; the size at the signal, or -1 when it ended first (*status is then
// its status).
long long signal_while_writing(pid_t child, const fs::path& work, const RunOptions& options, int* status) {
  for (;;) {
    *status = wait_status(child, WNOHANG);
    if (*status != -1) return -1;
    // The cast keeps the comparison signed: as an unsigned number, the -1 for "no open file" would
    // pass any threshold.
    if (size_of_open_file(child, work) >= static_cast<long long>(options.bytes_before_signal)) break;
    ::usleep(200);
  }
  ::kill(child, SIGSTOP);
  *status = wait_status(child, WUNTRACED);
  // WUNTRACED reports a stop or an end. If the child ended before the stop took hold, it is reaped
  // here and *status keeps its end for run_program.
  if (!WIFSTOPPED(*status)) return -1;
  *status = -1;
  // Still open once it is stopped: the signal is taken before it writes another byte.
  const long long size = size_of_open_file(child, work);
  ::kill(child, options.signal_while_writing);
  ::kill(child, SIGCONT);
  return size;
}

FileMap files_under(const fs::path& root) {
  FileMap files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // is_regular_file follows links, so links are ruled out first. FIFOs are passed over too;
    // opening one to read could block.
    if (!entry.is_symlink() && entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = file_contents(entry.path());
    }
  }
  return files;
}

std::map<std::string, std::string> symlinks_under(const fs::path& root) {
  std::map<std::string, std::string> links;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink()) {
      // lexically_relative works on the path text alone; fs::relative would resolve the link and
      // give the path of its target.
      links[entry.path().lexically_relative(root).string()] = fs::read_symlink(entry.path()).string();
    }
  }
  return links;
}

void mount_small_file_system(const fs::path& directory, const SmallFileSystem& file_system) {
  // Size "64k" with inodes "10" gives "size=64k,nr_inodes=10".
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
    // The new namespace stays in force after the trial, and children forked later inherit it.
    // Without MS_PRIVATE, mounts could still spread to the namespace it was copied from.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const test_files::ScratchDirectory trial("mount_trial");
    const bool mounted = ::mount("tmpfs", trial.path().c_str(), "tmpfs", 0, "size=64k") == 0;
    if (mounted) ::umount2(trial.path().c_str(), MNT_DETACH);
    return mounted;
  }();
  return can;
}

bool can_refuse_unnamed_files() {
  static const bool can = [] {
    // The trial runs in a forked child, so that what refuse_unnamed_files does to its process ends
    // with that child.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
      const bool refused = test_files::refuse_unnamed_files() && !test_files::has_unnamed_files("/tmp");
      ::_exit(refused ? 0 : 1);
    }
    const int status = wait_status(child, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return can;
}

bool read_only_directories_hold() {
  const test_files::ScratchDirectory trial("read_only_trial");
  ::chmod(trial.path().c_str(), 0555);
  // A real attempt to create a file decides, so a process that may override permissions without
  // being root is also answered correctly.
  const int fd = ::open((trial.path() / "probe").c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd >= 0) ::close(fd);
  return fd < 0;
}

ProgramRun run_program(const std::string& program_path, const std::vector<std::string>& arguments,
                       std::string_view input, const DirectoryContents& before) {
  RunOptions options;
  options.arguments = arguments;
  return run_program(program_path, input, before, options);
}

ProgramRun run_program(const std::string& program_path, std::string_view input, const DirectoryContents& before,
                       const RunOptions& options) {
  // The stream files lie beside "work", not in it, so they neither clash with the program's files
  // nor appear in run.files.
  const test_files::ScratchDirectory scratch_directory("program_run");
  const fs::path& scratch = scratch_directory.path();
  const fs::path work = scratch / "work";
  fs::create_directory(work);
  for (const auto& directory : before.directories) fs::create_directories(work / directory);
  // Mounting comes before the files are written, since a mount hides whatever its directory
  // already held.
  for (const SmallFileSystem& file_system : before.file_systems) {
    fs::create_directories(work / file_system.directory);
    mount_small_file_system(work / file_system.directory, file_system);
  }
  for (const auto& [name, bytes] : before.files) {
    fs::create_directories((work / name).parent_path());
    write_file(work / name, bytes);
  }
  for (const auto& [name, text] : before.symlinks) {
    fs::create_directories((work / name).parent_path());
    fs::create_symlink(text, work / name);
  }
  // This waits until files and links are in place, because nothing can be created in a read-only
  // file system afterwards.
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
  const int in_fd = options.input ? *options.input : open_stream_file(in, O_RDONLY);
  const int out_fd = options.output ? *options.output : open_stream_file(out, O_WRONLY | O_CREAT | O_TRUNC);
  const int err_fd = open_stream_file(err, O_WRONLY | O_CREAT | O_TRUNC);

  const pid_t child = ::fork();
  if (child == 0) exec_program(program_path.c_str(), work_text.c_str(), in_fd, out_fd, err_fd, options);
  // The parent drops its copies at once: while it held the write end of a pipe, the reader would
  // never see end of input.
  for (const int fd : {in_fd, out_fd, err_fd}) {
    if (fd != closed_stream) ::close(fd);
  }
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (options.while_running) {
    // A pipe the caller writes after the program ended then fails as EPIPE instead of ending the test.
    const sighandler_t previous = ::signal(SIGPIPE, SIG_IGN);
    options.while_running(child, work);
    ::signal(SIGPIPE, previous);
  }

  ProgramRun run;
  int status = -1;
  if (options.signal_while_writing != 0) run.bytes_at_signal = signal_while_writing(child, work, options, &status);
  // A status other than -1 means signal_while_writing already reaped the child, and a second
  // waitpid would fail.
  run.exit_status = exit_status_of(status != -1 ? status : wait_status(child, 0));
  if (!options.output) run.standard_output = file_contents(out);
  run.standard_error = file_contents(err);
  // Collecting must come before the unmounting below, which discards what a tmpfs holds.
  run.files = files_under(work);
  run.symlinks = symlinks_under(work);
  // Write permission is given back so that the entries in these directories can be removed with
  // the scratch directory.
  for (const auto& directory : before.read_only_directories) ::chmod((work / directory).c_str(), 0755);
  for (const SmallFileSystem& file_system : before.file_systems) {
    ::umount2((work / file_system.directory).c_str(), MNT_DETACH);
  }
  return run;
}

std::string records(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    // A line without the sentinel marks the test as failed and is left out, while the remaining
    // lines are still joined.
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
