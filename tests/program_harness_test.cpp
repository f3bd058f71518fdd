#include "program_harness.hpp"

#include <gtest/gtest.h>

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

TEST(ProgramHarness, ReportsAnEndBySignal) { EXPECT_EQ(run_program(shell, "kill -9 $$\n").exit_status, 128 + 9); }

TEST(ProgramHarness, RecordsTurnSentinelsIntoLineEnds) { EXPECT_EQ(records({"ab  |", "|", " c|"}), "ab  \n\n c\n"); }

}  // namespace
}  // namespace program_harness
