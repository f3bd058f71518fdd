// Each program with standard streams that are not plain files: a console output that cannot be
// written ends the run with status 2 and one diagnostic, and leaves no signal file of the pass;
// an input that cannot be read is refused with the reason; a pipe handed over non-blocking is
// waited for; a FIFO target whose reader goes away is a failed write of the signal file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "one_diagnostic.hpp"
#include "program_dialogs.hpp"
#include "program_harness.hpp"
#include "scratch_directory.hpp"

namespace program_harness {
namespace {

const std::string earlier = "an earlier signal file\n";

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2 failed";
  return {ends[0], ends[1]};
}

void make_non_blocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Appends what the program writes next; false once its output has ended.
bool read_more(int fd, std::string& shown) {
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  shown.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// Reads until the text shows at or after `from` in what was shown; false if the output ended first.
bool read_until_shown(int fd, std::string& shown, std::string_view text, std::size_t from = 0) {
  while (shown.find(text, from) == std::string::npos) {
    if (!read_more(fd, shown)) return false;
  }
  return true;
}

void read_to_end(int fd, std::string& shown) {
  while (read_more(fd, shown)) {
  }
}

void write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) return;  // the program has ended
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The program sleeps in a system call (waiting for input or for room to write), or has ended.
void wait_until_asleep(pid_t program) {
  for (;;) {
    const std::string stat = test_files::file_contents("/proc/" + std::to_string(program) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= stat.size()) return;
    const char state = stat[name_end + 2];
    if (state == 'S' || state == 'Z') return;
    ::sched_yield();
  }
}

std::size_t format_prompt_index(const ProgramDialog& dialog) {
  std::size_t index = 0;
  while (dialog.prompts[index].kind != ReplyKind::format) ++index;
  return index;
}

// How the console output is broken, and what the diagnostic says of it.
struct OutputFault {
  std::string name;
  std::function<RunOptions(const ProgramDialog&)> streams;
  std::string reason;
};

const std::vector<OutputFault>& output_faults() {
  static const std::vector<OutputFault> list{
      {"full_device",
       [](const ProgramDialog&) { return RunOptions{.output = ::open("/dev/full", O_WRONLY | O_CLOEXEC)}; },
       "No space left on device"},
      {"closed", [](const ProgramDialog&) { return RunOptions{.output = closed_stream}; }, "Bad file descriptor"},
      {"pipe_without_reader",
       [](const ProgramDialog&) {
         const Pipe out = make_pipe();
         ::close(out.read_end);
         return RunOptions{.output = out.write_end};
       },
       "Broken pipe"},
      // The console goes away once the format prompt is shown, before the confirmation lines: the
      // pass fails, so its file must not replace the earlier one.
      {"reader_leaves_at_the_format_prompt",
       [](const ProgramDialog& dialog) {
         const Pipe in = make_pipe();
         const Pipe out = make_pipe();
         const std::size_t format = format_prompt_index(dialog);
         const std::string answers = dialog.answers(0, format);
         return RunOptions{.input = in.read_end,
                           .output = out.write_end,
                           .while_running = [&dialog, in, out, format, answers](pid_t, const std::filesystem::path&) {
                             write_whole(in.write_end, answers);
                             std::string shown;
                             read_until_shown(out.read_end, shown, dialog.prompts[format].shown);
                             ::close(out.read_end);
                             write_whole(in.write_end, "\n");
                             ::close(in.write_end);
                           }};
       },
       "Broken pipe"},
  };
  return list;
}

struct OutputCase {
  const ProgramDialog* dialog;
  const OutputFault* fault;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.dialog->name << " " << c.fault->name; }

class ConsoleOutputFault : public testing::TestWithParam<OutputCase> {};

TEST_P(ConsoleOutputFault, EndsWithStatusTwoAndKeepsTheEarlierFile) {
  const ProgramDialog& dialog = *GetParam().dialog;
  const OutputFault& fault = *GetParam().fault;
  const DirectoryContents before{.files = {{"sig.dat", earlier}}};
  const ProgramRun run =
      run_program(dialog.path, dialog.answers(0, dialog.prompts.size()), before, fault.streams(dialog));
  expect_one_diagnostic(run, 2, std::string(dialog.name));
  EXPECT_EQ(run.standard_error,
            std::string(dialog.name) + ": the console output could not be written: " + fault.reason + ".\n");
  EXPECT_EQ(run.files, before.files);
}

std::vector<OutputCase> output_cases() {
  std::vector<OutputCase> cases;
  for (const ProgramDialog& dialog : program_dialogs()) {
    for (const OutputFault& fault : output_faults()) cases.push_back({&dialog, &fault});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ConsoleOutputFault, testing::ValuesIn(output_cases()),
                         [](const testing::TestParamInfo<OutputCase>& case_info) {
                           return std::string(case_info.param.dialog->name) + "_" + case_info.param.fault->name;
                         });

// Standard input that cannot be read at all: the first reply is refused with the reason.
TEST(UnreadableInput, IsRefusedAtTheFirstPromptWithTheReason) {
  struct Input {
    std::string name;
    std::function<int()> descriptor;
    std::string reason;
  };
  const std::vector<Input> inputs{
      {"directory", [] { return ::open("/", O_RDONLY | O_CLOEXEC); }, "Is a directory"},
      {"closed", [] { return closed_stream; }, "Bad file descriptor"},
  };
  for (const ProgramDialog& dialog : program_dialogs()) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(dialog.name) + " " + input.name);
      const ProgramRun run = run_program(dialog.path, "", {}, {.input = input.descriptor()});
      expect_one_diagnostic(run, 1, std::string(dialog.name));
      const std::string_view prompt = dialog.prompts.front().shown;
      EXPECT_EQ(run.standard_error, std::string(dialog.name) + ": the reply to \"" +
                                        std::string(prompt.substr(prompt.find_first_not_of(' '))) +
                                        "\" could not be read: " + input.reason + ".\n");
      EXPECT_TRUE(run.standard_output.ends_with(std::string(prompt) + "\n")) << run.standard_output;
      EXPECT_TRUE(run.files.empty());
    }
  }
}

// A parent that hands over a pipe with O_NONBLOCK set and feeds it one answer at a time, each
// once the program waits for it: the dialog is the one of a plain file of answers.
TEST(NonBlockingInput, IsWaitedFor) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    const ProgramRun expected = run_program(dialog.path, dialog.answers(0, dialog.prompts.size()));
    const Pipe in = make_pipe();
    const Pipe out = make_pipe();
    make_non_blocking(in.read_end);
    std::string shown;
    const auto feed = [&](pid_t program, const std::filesystem::path&) {
      std::size_t from = 0;
      for (const Prompt& prompt : dialog.prompts) {
        if (!read_until_shown(out.read_end, shown, prompt.shown, from)) break;
        from = shown.find(prompt.shown, from) + prompt.shown.size();
        wait_until_asleep(program);
        write_whole(in.write_end, std::string(prompt.answer) + "\n");
      }
      ::close(in.write_end);
      read_to_end(out.read_end, shown);
      ::close(out.read_end);
    };
    const ProgramRun run =
        run_program(dialog.path, "", {}, {.input = in.read_end, .output = out.write_end, .while_running = feed});
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(shown, expected.standard_output);
    EXPECT_EQ(run.files, expected.files);
  }
}

// An output pipe handed over with O_NONBLOCK set and full at the start: the program waits for
// room, and its output follows what was there.
TEST(NonBlockingOutput, IsWaitedFor) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    const std::string answers = dialog.answers(0, dialog.prompts.size());
    const ProgramRun expected = run_program(dialog.path, answers);
    const Pipe out = make_pipe();
    make_non_blocking(out.write_end);
    std::string filler;
    const std::string block(4096, 'f');
    for (;;) {
      const ssize_t written = ::write(out.write_end, block.data(), block.size());
      if (written <= 0) break;
      filler.append(block, 0, static_cast<std::size_t>(written));
    }
    std::string shown;
    const auto drain = [&](pid_t program, const std::filesystem::path&) {
      wait_until_asleep(program);
      read_to_end(out.read_end, shown);
      ::close(out.read_end);
    };
    const ProgramRun run = run_program(dialog.path, answers, {}, {.output = out.write_end, .while_running = drain});
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_TRUE(shown.starts_with(filler));
    EXPECT_EQ(shown.substr(std::min(filler.size(), shown.size())), expected.standard_output);
    EXPECT_EQ(run.files, expected.files);
  }
}

// The signal file is a FIFO whose reader takes the first bytes and goes away: the writer's next
// write fails, and the run says so.
TEST(FifoTarget, WhoseReaderLeavesIsAFailedWrite) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    const auto read_a_little = [](pid_t program, const std::filesystem::path& work) {
      const int fifo = ::open((work / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      // glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.
      const auto ended = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
      // Until the program writes the FIFO, or ends without.
      pollfd ready[] = {{fifo, POLLIN, 0}, {ended, POLLIN, 0}};
      ::poll(ready, 2, -1);
      char buffer[4096];
      if ((ready[0].revents & POLLIN) != 0 && ::read(fifo, buffer, sizeof buffer) <= 0) ADD_FAILURE() << "no bytes";
      ::close(fifo);
      ::close(ended);
    };
    // 66000 samples are some 600 kB, far more than the FIFO holds.
    const ProgramRun run = run_program(
        dialog.path, dialog.answers_with({{ReplyKind::file_name, "fifo"}, {ReplyKind::whole_number, "66000"}}),
        {.fifos = {"fifo"}}, {.while_running = read_a_little});
    expect_one_diagnostic(run, 2, std::string(dialog.name));
    EXPECT_EQ(run.standard_error,
              std::string(dialog.name) + ": the signal file \"fifo\" could not be written: Broken pipe.\n");
    EXPECT_TRUE(run.files.empty());
  }
}

}  // namespace
}  // namespace program_harness
