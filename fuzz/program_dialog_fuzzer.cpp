// A program's whole dialog driven from arbitrary input bytes. The sanitized program (PROGRAM_PATH)
// runs in a scratch directory of its own. Whenever it waits for console input, the prompt it
// showed last decides the reply: the file-name prompt always gets the same short name, so that no
// input can name a real path; any other prompt gets the next line of the input. When the input
// runs out, console input is closed. Aborts on a hang, a signal, a sanitizer report, a diagnostic
// or warning that breaks the failure contract, or any file left but that one.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view program_name = PROGRAM_NAME;
constexpr std::string_view file_name_prompt = " Filename for the test signal?";
constexpr std::string_view file_name = "sig.dat";
constexpr auto time_limit = std::chrono::seconds(10);
// Far above any signal file of the programs, far below what would fill a disk.
constexpr rlim_t file_size_limit = rlim_t{16} << 20;
// The exit status the child's sanitizers report with, apart from every status of a program.
constexpr int sanitizer_status = 86;

[[noreturn]] void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "%s: %.*s\n%.*s\n", PROGRAM_NAME, static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The directory's name, kept apart from the path object so that it outlives every destructor.
char scratch_name[4096];

// Emptied after every input, so that it is removed when the fuzzer ends.
extern "C" void remove_scratch_directory() { ::rmdir(scratch_name); }

const fs::path& scratch_directory() {
  static const fs::path directory = [] {
    std::string pattern = (fs::temp_directory_path() / "dialog_fuzz_XXXXXX").string();
    if (pattern.size() >= sizeof scratch_name || ::mkdtemp(pattern.data()) == nullptr) {
      fail("cannot make a scratch directory");
    }
    pattern.copy(scratch_name, pattern.size());
    std::atexit(remove_scratch_directory);
    return fs::path(pattern);
  }();
  return directory;
}

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) fail("cannot make a pipe");
  return {fds[0], fds[1]};
}

[[noreturn]] void exec_program(const Pipe& in, const Pipe& out, const Pipe& err) {
  const rlimit size{file_size_limit, file_size_limit};
  ::setrlimit(RLIMIT_FSIZE, &size);  // the writer makes a write beyond it fail, with status 2
  if (::dup2(in.read, STDIN_FILENO) < 0 || ::dup2(out.write, STDOUT_FILENO) < 0 ||
      ::dup2(err.write, STDERR_FILENO) < 0 || ::chdir(scratch_directory().c_str()) != 0) {
    ::_exit(127);
  }
  char asan[] = "ASAN_OPTIONS=exitcode=86:detect_leaks=0";
  char ubsan[] = "UBSAN_OPTIONS=exitcode=86:halt_on_error=1:print_stacktrace=1";
  char* const env[] = {asan, ubsan, nullptr};
  char* const argv[] = {const_cast<char*>(PROGRAM_PATH), nullptr};
  ::execve(PROGRAM_PATH, argv, env);
  ::_exit(127);
}

// Whether the child sleeps in a read of its standard input; false once it has ended.
bool waits_for_input(pid_t child) {
  static const bool visible = std::ifstream("/proc/self/syscall").good();
  if (!visible) fail("cannot see whether the program waits for input: /proc/<pid>/syscall is missing");
  std::ifstream in("/proc/" + std::to_string(child) + "/syscall");
  std::string number;
  std::string first_argument;
  in >> number >> first_argument;
  return number == std::to_string(SYS_read) && first_argument == "0x0";
}

std::size_t unread_bytes(int fd) {
  int count = 0;
  if (::ioctl(fd, FIONREAD, &count) != 0) fail("cannot see the unread input");
  return static_cast<std::size_t>(count);
}

// Moves what the descriptor holds now into text; false once it is closed.
bool drain(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    return got < 0 && errno == EAGAIN;
  }
}

std::string_view last_line(std::string_view output) {
  if (!output.ends_with('\n')) return {};
  output.remove_suffix(1);
  return output.substr(output.rfind('\n') + 1);
}

class Dialog {
 public:
  explicit Dialog(std::string_view input) : input_(input) {
    scratch_directory();  // made by this process, before the child needs it
    in_ = make_pipe();
    out_ = make_pipe();
    err_ = make_pipe();
    child_ = ::fork();
    if (child_ < 0) fail("cannot fork");
    if (child_ == 0) exec_program(in_, out_, err_);
    ::close(out_.write);
    ::close(err_.write);
    for (const int fd : {out_.read, err_.read, in_.write}) ::fcntl(fd, F_SETFL, O_NONBLOCK);
  }

  // Runs the dialog to the end of the program; its exit status, or a failure.
  int run() {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    for (;;) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        fail("the program did not end within the time limit", output_);
      }
      pollfd fds[] = {{out_.read, POLLIN, 0}, {err_.read, POLLIN, 0}};
      ::poll(fds, 2, 1);
      drain(out_.read, output_);
      drain(err_.read, errors_);
      if (ended()) return finish();
      if (in_.write >= 0 && unread_bytes(in_.read) == 0 && waits_for_input(child_)) {
        drain(out_.read, output_);
        answer(deadline);
      }
    }
  }

 private:
  void answer(std::chrono::steady_clock::time_point deadline) {
    if (last_line(output_) == file_name_prompt) return send(std::string(file_name) + "\n", deadline);
    if (input_.empty()) {
      ::close(in_.write);
      in_.write = -1;
      return;
    }
    const std::size_t end = input_.find('\n');
    const std::size_t length = end == std::string_view::npos ? input_.size() : end + 1;
    send(input_.substr(0, length), deadline);
    input_.remove_prefix(length);
  }

  // Writes the whole line, taking the program's output meanwhile, so that neither side blocks.
  void send(std::string_view line, std::chrono::steady_clock::time_point deadline) {
    while (!line.empty()) {
      const ssize_t written = ::write(in_.write, line.data(), line.size());
      if (written > 0) {
        line.remove_prefix(static_cast<std::size_t>(written));
        continue;
      }
      if (errno != EAGAIN || ended() || std::chrono::steady_clock::now() > deadline) return;
      pollfd fds[] = {{in_.write, POLLOUT, 0}, {out_.read, POLLIN, 0}, {err_.read, POLLIN, 0}};
      ::poll(fds, 3, 1);
      drain(out_.read, output_);
      drain(err_.read, errors_);
    }
  }

  bool ended() {
    int status = 0;
    if (!status_ && ::waitpid(child_, &status, WNOHANG) == child_) status_ = status;
    return status_.has_value();
  }

  int finish() {
    const int status = *status_;
    while (drain(out_.read, output_) || drain(err_.read, errors_)) {
    }
    for (const int fd : {in_.read, in_.write, out_.read, err_.read}) {
      if (fd >= 0) ::close(fd);
    }
    if (WIFSIGNALED(status)) fail("the program was ended by a signal", errors_);
    const int code = WEXITSTATUS(status);
    // A report of the sanitizers also breaks the one-line rule below, whatever the status.
    if (code == sanitizer_status) fail("a sanitizer found a fault", errors_);
    if (code == 127) fail("the program could not be started", PROGRAM_PATH);
    if (code > 3) fail("the exit status " + std::to_string(code) + " is none of 0 to 3", errors_);
    // Standard error holds whole lines, each naming the program: the warnings of replies taken
    // otherwise than typed, then, after a failed end, the one diagnostic.
    if (code != 0 && errors_.empty()) fail("a failed end wrote no diagnostic", errors_);
    const std::string lead = std::string(program_name) + ": ";
    for (std::size_t line = 0; line < errors_.size(); line = errors_.find('\n', line) + 1) {
      const std::size_t end = errors_.find('\n', line);
      if (end == std::string::npos || errors_.compare(line, lead.size(), lead) != 0 || end - line <= lead.size()) {
        fail("a line on standard error does not name the program", errors_);
      }
    }
    return code;
  }

  std::string_view input_;
  Pipe in_;
  Pipe out_;
  Pipe err_;
  pid_t child_ = -1;
  std::optional<int> status_;  // as waitpid gives it, once the child has ended
  std::string output_;
  std::string errors_;
};

// Only the signal file may be left, and nothing else: no temporary, no file of another name.
void check_and_clear_scratch_directory() {
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_directory())) {
    if (entry.path().filename() != file_name || !entry.is_regular_file()) {
      fail("the program left a file other than the signal file", entry.path().filename().string());
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_directory())) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Dialog(std::string_view(reinterpret_cast<const char*>(data), size)).run();
  check_and_clear_scratch_directory();
  return 0;
}
