// How a run ends when its console output cannot be written, and what start_run readies: a
// standard stream closed at start keeps failing as closed while no file takes its number, and a
// pipe whose reader has gone is a failed write rather than the end of the process.

#include "signal_file/run_control.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console_input_fixture.hpp"
#include "program_run.hpp"

namespace signal_file {
namespace {

using console_input_fixture::whole_line;

// For the child of a death test: the console output goes to a device that takes nothing.
void console_to_full_device() {
  const int fd = ::open("/dev/full", O_WRONLY);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  set_program_name("run_control_test");
}

TEST(RunControlDeathTest, AConsoleThatCannotBeWrittenEndsTheRunWithStatusTwo) {
  struct Case {
    std::string name;
    std::function<void()> end;
    int status;
    std::string line;  // on standard error; empty for none
  };
  const std::string console_failed =
      "run_control_test: the console output could not be written: No space left on device.";
  const std::vector<Case> cases{
      {"an orderly end whose last output fails",
       [] {
         detail::program_run().console_output.write_record("shown last");
         stop_run();
       },
       2, console_failed},
      {"an orderly end with nothing left to show", [] { stop_run(); }, 0, ""},
      // The run already fails for another reason: that status and sentence stay, alone.
      {"a refusal while the console fails",
       [] {
         detail::program_run().console_output.write_record(" impossible clock interval");
         fail_run(ExitStatus::reply_refused, "the clock interval 0 is refused.");
       },
       1, "run_control_test: the clock interval 0 is refused."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          console_to_full_device();
          c.end();
        },
        testing::ExitedWithCode(c.status), c.line.empty() ? "^$" : whole_line(c.line));
  }
}

TEST(StartRunDeathTest, AClosedStandardStreamStaysClosedButKeepsItsNumber) {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(stream);
    EXPECT_EXIT(
        {
          ::close(stream);
          start_run("run_control_test");
          char byte = 'x';
          const ssize_t moved = stream == STDIN_FILENO ? ::read(stream, &byte, 1) : ::write(stream, &byte, 1);
          const bool fails_as_closed = moved == -1 && errno == EBADF;
          const int file = ::open("/dev/null", O_RDONLY);
          std::_Exit(fails_as_closed && file > STDERR_FILENO ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(StartRunDeathTest, AWriteToAPipeWithoutReaderFails) {
  EXPECT_EXIT(
      {
        start_run("run_control_test");
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(5);
        ::close(ends[0]);
        const bool failed = ::write(ends[1], "x", 1) == -1 && errno == EPIPE;
        std::_Exit(failed ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace signal_file
