// telegraph_signal is sent a signal while it writes a signal file of 12 MB over an earlier one:
// stopped once the file it writes holds 256 kB, sent the signal, and let go on. A signal that ends
// it leaves the earlier file as it was and nothing else, whether the writer could make its new
// file unnamed or had to use a named temporary (unnamed_files.hpp); a signal that the caller set
// to be ignored lets it finish.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "program_harness.hpp"
#include "signal_names.hpp"

namespace program_harness {
namespace {

const std::string earlier = "an earlier signal file\n";

// 120000 samples of 100 characters, 8 to a record: 15000 records after a header of 128 bytes.
std::string answers() { return "120000\n0.01\n2\n1.5\nsig.dat\nn\n(8f100.3)\n"; }

constexpr long long complete_size = 128 + 15000 * 801;

enum class Files { unnamed, named };

struct Case {
  int signal_number;
  Files files;
};

using test_signals::signal_name;

void PrintTo(const Case& c, std::ostream* out) {
  *out << signal_name(c.signal_number) << (c.files == Files::named ? " named" : " unnamed");
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  return signal_name(info.param.signal_number) + (info.param.files == Files::named ? "_named" : "_unnamed");
}

void skip_unless_possible(Files files) {
  if (files == Files::named && !can_refuse_unnamed_files()) {
    GTEST_SKIP() << "this system cannot hide unnamed files from a program";
  }
}

// Every signal whose default action ends the process, but SIGPIPE, which the programs ignore.
// SIGKILL cannot be caught: only an unnamed file survives it. A sanitized program reports a fault's
// signal and exits.
std::vector<Case> ending_cases() {
  const std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP,  SIGABRT,      SIGBUS,    SIGFPE,
                                 SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM,  SIGXCPU,      SIGVTALRM, SIGPROF,
                                 SIGIO,   SIGPWR,  SIGSYS,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  std::vector<Case> cases;
  for (const int signal_number : signals) {
    cases.push_back({signal_number, Files::unnamed});
    cases.push_back({signal_number, Files::named});
  }
  cases.push_back({SIGKILL, Files::unnamed});
  return cases;
}

bool reported_by_sanitizers(int signal_number) {
#ifdef __SANITIZE_ADDRESS__
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE;
#else
  (void)signal_number;
  return false;
#endif
}

// On a loaded machine the program may write its whole file before it is seen and stopped; such a
// run shows nothing of a signal taken mid-write, so it is made again, a few times at most.
ProgramRun run_interrupted(int signal_number, Files files, const std::vector<int>& ignored = {}) {
  ProgramRun run;
  for (int attempt = 0; attempt < 5; ++attempt) {
    run = run_program(PROGRAM_PATH, answers(), {.files = {{"sig.dat", earlier}}},
                      {.ignored_signals = ignored,
                       .without_unnamed_files = files == Files::named,
                       .signal_while_writing = signal_number});
    if (run.bytes_at_signal < complete_size) break;
  }
  return run;
}

class WriteInterrupted : public testing::TestWithParam<Case> {};

TEST_P(WriteInterrupted, LeavesOnlyTheEarlierFile) {
  const Case& c = GetParam();
  skip_unless_possible(c.files);
  const ProgramRun run = run_interrupted(c.signal_number, c.files);
  EXPECT_GE(run.bytes_at_signal, 0) << "the program was not seen writing";
  EXPECT_LT(run.bytes_at_signal, complete_size);
  if (reported_by_sanitizers(c.signal_number)) {
    EXPECT_NE(run.exit_status, 0);
  } else {
    EXPECT_EQ(run.exit_status, 128 + c.signal_number) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
  }
  EXPECT_EQ(run.files, (FileMap{{"sig.dat", earlier}}));
}

INSTANTIATE_TEST_SUITE_P(EverySignal, WriteInterrupted, testing::ValuesIn(ending_cases()), case_name);

struct IgnoredCase {
  std::string name;
  std::vector<int> ignored;
  int signal_number;
  Files files;
};

void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.name; }

class WriteUnderIgnoredSignal : public testing::TestWithParam<IgnoredCase> {};

TEST_P(WriteUnderIgnoredSignal, FinishesTheFile) {
  const IgnoredCase& c = GetParam();
  skip_unless_possible(c.files);
  static const ProgramRun reference = run_program(PROGRAM_PATH, answers());
  ASSERT_EQ(reference.exit_status, 0) << reference.standard_error;
  ASSERT_EQ(reference.files.at("sig.dat").size(), static_cast<std::size_t>(complete_size));
  const ProgramRun run = run_interrupted(c.signal_number, c.files, c.ignored);
  EXPECT_GE(run.bytes_at_signal, 0) << "the program was not seen writing";
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.standard_output, reference.standard_output);
  EXPECT_TRUE(run.files == reference.files) << "the file is not the one an undisturbed run writes";
}

std::string ignored_case_name(const testing::TestParamInfo<IgnoredCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    NohupAndBackgroundJobs, WriteUnderIgnoredSignal,
    testing::Values(IgnoredCase{"NohupHangup_unnamed", {SIGHUP}, SIGHUP, Files::unnamed},
                    IgnoredCase{"NohupHangup_named", {SIGHUP}, SIGHUP, Files::named},
                    IgnoredCase{"BackgroundJobInterrupt_unnamed", {SIGINT, SIGQUIT}, SIGINT, Files::unnamed},
                    IgnoredCase{"BackgroundJobInterrupt_named", {SIGINT, SIGQUIT}, SIGINT, Files::named},
                    IgnoredCase{"BackgroundJobQuit_named", {SIGINT, SIGQUIT}, SIGQUIT, Files::named}),
    ignored_case_name);

}  // namespace
}  // namespace program_harness
