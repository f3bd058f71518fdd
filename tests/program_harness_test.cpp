#include "program_harness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace program_harness {
namespace {

// The shell reads its script from standard input, so it stands in for a program under test.
const std::string shell = "/bin/sh";

TEST(ProgramHarness, CapturesStreamsStatusAndFilesLeft) {
  const ProgramRun run = run_program(shell,
                                     "cat old.dat\n"
                                     "echo oops >&2\n"
                                     "printf 'a \\n' > sub/new.dat\n"
                                     "exit 3\n",
                                     {.directories = {"sub"}, .files = {{"old.dat", "kept\n"}}});
  EXPECT_EQ(run.standard_output, "kept\n");
  EXPECT_EQ(run.standard_error, "oops\n");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.files, (FileMap{{"old.dat", "kept\n"}, {"sub/new.dat", "a \n"}}));
}

TEST(ProgramHarness, EachRunStartsInAnEmptyDirectory) {
  const ProgramRun first = run_program(shell, "echo x > left.dat\n");
  EXPECT_EQ(first.files, (FileMap{{"left.dat", "x\n"}}));
  const ProgramRun second = run_program(shell, "ls\n");
  EXPECT_EQ(second.standard_output, "");
  EXPECT_TRUE(second.files.empty());
}

// The script arrives through a pipe of the test's, written while the shell runs; it finds the
// FIFO made before the run in the directory the hook is given.
TEST(ProgramHarness, GivesTheCallersStreamsAndWorksWhileTheProgramRuns) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  pid_t seen = 0;
  const auto feed = [&](pid_t program, const std::filesystem::path& work) {
    seen = program;
    const std::string script = "test -p '" + work.string() + "/f' && echo fed\nexit 4\n";
    EXPECT_EQ(::write(ends[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(ends[1]);
  };
  const ProgramRun run = run_program(shell, "", {.fifos = {"f"}}, {.input = ends[0], .while_running = feed});
  EXPECT_GT(seen, 0);
  EXPECT_EQ(run.standard_output, "fed\n");
  EXPECT_EQ(run.exit_status, 4);
  EXPECT_TRUE(run.files.empty());
}

TEST(ProgramHarness, StartsAProgramWithoutAStream) {
  const ProgramRun run = run_program(shell, "echo lost || exit 5\n", {}, {.output = closed_stream});
  EXPECT_EQ(run.exit_status, 5);
  EXPECT_EQ(run.standard_output, "");
}

TEST(ProgramHarness, ReportsAnEndBySignal) { EXPECT_EQ(run_program(shell, "kill -9 $$\n").exit_status, 128 + 9); }

TEST(ProgramHarness, RecordsTurnSentinelsIntoLineEnds) { EXPECT_EQ(records({"ab  |", "|", " c|"}), "ab  \n\n c\n"); }

}  // namespace
}  // namespace program_harness
