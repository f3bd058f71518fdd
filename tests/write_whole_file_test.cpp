// write_whole_file: a whole file written with the signal-file writer's promises (output_file_test
// holds them one by one), its failures returned as sentences while this process goes on.

#include "signal_file/write_whole_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_harness.hpp"
#include "scratch_directory.hpp"
#include "signal_file/limits.hpp"
#include "unnamed_files.hpp"

namespace signal_file {
namespace {

namespace fs = std::filesystem;

using test_files::file_contents;

class WriteWholeFile : public testing::Test {
 protected:
  std::string path(std::string_view name) const { return (scratch_.path() / name).string(); }

  test_files::ScratchDirectory scratch_{"write_whole_file"};
};

TEST_F(WriteWholeFile, WritesANewFileAndReplacesAnEarlierOneKeepingItsMode) {
  EXPECT_FALSE(write_whole_file(path("out.csv"), "time,value\n"));
  EXPECT_EQ(file_contents(path("out.csv")), "time,value\n");
  ASSERT_EQ(::chmod(path("out.csv").c_str(), 0640), 0);
  fs::create_hard_link(path("out.csv"), path("other"));
  EXPECT_FALSE(write_whole_file(path("out.csv"), "new\n"));
  EXPECT_EQ(file_contents(path("out.csv")), "new\n");
  EXPECT_EQ(file_contents(path("other")), "time,value\n");
  EXPECT_EQ(fs::status(path("out.csv")).permissions(), static_cast<fs::perms>(0640));

  // A name of 250 bytes: the hidden name of its replacement keeps within 255.
  const std::string longest = path(std::string(250, 'n'));
  EXPECT_FALSE(write_whole_file(longest, "first\n"));
  EXPECT_FALSE(write_whole_file(longest, "second\n"));
  EXPECT_EQ(file_contents(longest), "second\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 3);
}

TEST_F(WriteWholeFile, AFailureIsASentenceNamingTheFileAndNothingIsLeft) {
  fs::create_directory(path("sub"));
  struct Failure {
    std::string name;
    std::string reason;
  };
  const Failure failures[] = {
      {path("none/out.csv"), "No such file or directory"},
      {path("sub"), "Is a directory"},
      {"", "No such file or directory"},
      {path("a") + std::string(1, '\0'), "its name holds a NUL character"},
      {"/dev/full", "No space left on device"},
      {std::string(5000, 'x'), "File name too long"},
  };
  for (const Failure& failure : failures) {
    const WriteFailure written = write_whole_file(failure.name, "bytes\n");
    EXPECT_TRUE(written);
    const std::string name = std::string(Sentence() << quoted(failure.name, quoted_name_length));
    EXPECT_EQ(written.reason.view(), "the file " + name + " could not be written: " + failure.reason + ".");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1);
}

// A pipe whose reader has gone and a file beyond the size limit fail as writes: SIGPIPE and
// SIGXFSZ, left at their default here, do not end the process, and none is left pending.
// 0 where both fail with the system's reason and leave no signal pending.
int write_into_a_broken_pipe_and_past_the_size_limit(const std::string& large_file) {
  int ends[2];
  if (::pipe(ends) != 0) return 9;
  ::close(ends[0]);
  const WriteFailure broken = write_whole_file("/proc/self/fd/" + std::to_string(ends[1]), "lost\n");
  const rlimit small{4, 4};
  ::setrlimit(RLIMIT_FSIZE, &small);
  const WriteFailure large = write_whole_file(large_file, "more than four bytes\n");
  sigset_t pending;
  ::sigpending(&pending);
  const bool none_pending = sigismember(&pending, SIGPIPE) == 0 && sigismember(&pending, SIGXFSZ) == 0;
  const bool as_failures =
      broken.reason.view().ends_with(": Broken pipe.") && large.reason.view().ends_with(": File too large.");
  return none_pending && as_failures ? 0 : 7;
}

TEST_F(WriteWholeFile, ABrokenPipeOrAFileTooLargeEndsNoProcess) {
  EXPECT_EXIT(std::_Exit(write_into_a_broken_pipe_and_past_the_size_limit(path("large"))), testing::ExitedWithCode(0),
              "");
  EXPECT_FALSE(fs::exists(path("large")));
}

// Where the new file must be a named temporary (no unnamed files), a signal that ends the process
// while 64 MB are written removes it: the alarm goes off 2 ms into a write of some 30 ms.
[[noreturn]] void write_until_an_alarm_ends_the_process(const std::string& name) {
  if (!test_files::refuse_unnamed_files()) std::_Exit(9);
  const std::string bytes(64 << 20, 'x');
  const itimerval soon{{0, 0}, {0, 2000}};
  ::setitimer(ITIMER_REAL, &soon, nullptr);
  (void)write_whole_file(name, bytes);
  std::_Exit(0);
}

TEST_F(WriteWholeFile, ASignalThatEndsTheProcessLeavesNothingOfANamedTemporary) {
  if (!program_harness::can_refuse_unnamed_files()) GTEST_SKIP() << "unnamed files cannot be refused here";
  EXPECT_EXIT(write_until_an_alarm_ends_the_process(path("out.csv")), testing::KilledBySignal(SIGALRM), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace signal_file
