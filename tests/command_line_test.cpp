// The dialog programs on the command line: --help (or -h) and --version answer and end the run in order,
// any other argument is refused with one line on standard error and status 1, and neither starts
// the dialog.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
  std::string output;
  int status = -1;
};

// Runs the command through the shell, standard input empty, standard error joined to the output.
Outcome run(const std::string& command) {
  Outcome outcome;
  FILE* pipe = ::popen((command + " </dev/null 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, got);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

struct Program {
  const char* name;
  const char* path;
  const char* first_question;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class CommandLine : public ::testing::TestWithParam<Program> {};

TEST_P(CommandLine, HelpListsTheQuestionsAndTheStatusesWithoutStartingTheDialog) {
  const Outcome help = run(std::string(GetParam().path) + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind(std::string("Usage: ") + GetParam().name + " [-h | --help | --version]\n", 0), 0u)
      << help.output;
  EXPECT_NE(help.output.find(std::string("  ") + GetParam().first_question), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("  2  an output could not be written"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find("\n " + std::string(GetParam().first_question)), std::string::npos)
      << "the dialog started: " << help.output;
  const Outcome short_help = run(std::string(GetParam().path) + " -h");
  EXPECT_EQ(short_help.status, 0);
  EXPECT_EQ(short_help.output, help.output);
}

TEST_P(CommandLine, VersionIsTheNameAndTheProjectVersion) {
  const Outcome version = run(std::string(GetParam().path) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string(GetParam().name) + " " + SIGNAL_FILE_VERSION + "\n");
}

TEST_P(CommandLine, AnyOtherArgumentIsRefusedInOneLine) {
  for (const std::string arguments : {"-x", "-help", "sig.dat", "--help --version", "-h -h", "''"}) {
    const Outcome refused = run(std::string(GetParam().path) + " " + arguments);
    EXPECT_EQ(refused.status, 1) << arguments;
    EXPECT_EQ(refused.output.rfind(std::string(GetParam().name) + ": the argument \"", 0), 0u) << refused.output;
    EXPECT_EQ(refused.output.find('\n'), refused.output.size() - 1) << refused.output;
  }
}

// A build's four programs are in one folder, bin/, which one line puts on the PATH.
TEST(Build, PutsTheFourProgramsInOneBinFolder) {
  const std::filesystem::path bin = std::filesystem::path(TRIANGLE_SIGNAL_PATH).parent_path();
  EXPECT_EQ(bin.filename(), "bin");
  for (const char* program : {TELEGRAPH_SIGNAL_PATH, TABLE_MOTION_SIGNAL_PATH, SIGNAL_VIEW_PATH}) {
    EXPECT_EQ(std::filesystem::path(program).parent_path(), bin) << program;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, CommandLine,
    ::testing::Values(Program{"triangle_signal", TRIANGLE_SIGNAL_PATH, "Filename for the test signal?"},
                      Program{"telegraph_signal", TELEGRAPH_SIGNAL_PATH, "Number of samples?"},
                      Program{"table_motion_signal", TABLE_MOTION_SIGNAL_PATH, "Filename for the test signal?"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
