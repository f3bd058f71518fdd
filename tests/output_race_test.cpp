// Another user swaps a directory of theirs with a link to root's directory, as fast as they can,
// while runs of root's write through that name in a sticky, world-writable directory: whichever
// way each run sees the name, no run may write into root's FIFO behind the link. Needs root and
// the user nobody; runs for a few seconds.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "program_run.hpp"
#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

constexpr auto race_time = std::chrono::seconds(3);

// Reads what the FIFO holds without waiting: the bytes read.
long drain(int reader) {
  long total = 0;
  std::array<char, 4096> bytes{};
  for (ssize_t got = 0; (got = ::read(reader, bytes.data(), bytes.size())) > 0;) total += got;
  return total;
}

TEST(OutputRace, ASwappedLinkOfAnotherUserNeverLeadsAWriteIntoRootsFifo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  const passwd* const nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "there is no user nobody";
  const uid_t user = nobody->pw_uid;
  const gid_t group = nobody->pw_gid;

  const test_files::ScratchDirectory scratch("output_race");
  const std::string dir = scratch.path().string();
  const std::string victim = dir + "/victim";
  const std::string shared = dir + "/public";
  const std::string theirs = shared + "/d";      // swapped between a directory and a link
  const std::string swapped = shared + "/link";  // the other side of each swap
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(victim.c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo((victim + "/sig.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((theirs + "/sig.dat").c_str(), 0666), 0);
  ASSERT_EQ(::symlink("../victim", swapped.c_str()), 0);
  for (const std::string& path : {theirs, theirs + "/sig.dat", swapped}) {
    ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
  }
  // Readers on both FIFOs, so that no run waits for one.
  const int victim_reader = ::open((victim + "/sig.dat").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int their_reader = ::open((theirs + "/sig.dat").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(victim_reader, 0);
  ASSERT_GE(their_reader, 0);

  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (::setgid(group) != 0 || ::setuid(user) != 0) std::_Exit(9);
    for (;;) ::renameat2(AT_FDCWD, theirs.c_str(), AT_FDCWD, swapped.c_str(), RENAME_EXCHANGE);
  }
  // The swapper ends with the test, however the test ends.
  struct Stop {
    pid_t process;
    ~Stop() {
      ::kill(process, SIGKILL);
      ::waitpid(process, nullptr, 0);
    }
  } stop_swapper{swapper};

  int runs = 0;
  int written = 0;
  long victim_bytes = 0;
  long their_bytes = 0;
  const auto end = std::chrono::steady_clock::now() + race_time;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDERR_FILENO);
      open_output_file(theirs + "/sig.dat");
      detail::program_run().signal_file.channel().write_record("signal");
      close_output_file();
      std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ++runs;
    if (WEXITSTATUS(status) == 0) ++written;
    victim_bytes += drain(victim_reader);
    their_bytes += drain(their_reader);
  }
  ::close(victim_reader);
  ::close(their_reader);

  EXPECT_EQ(victim_bytes, 0) << "root's FIFO got signal files in " << runs << " runs";
  // The race was run: some runs wrote through the directory, others refused the link.
  EXPECT_GT(their_bytes, 0) << runs << " runs";
  EXPECT_LT(written, runs);
}

}  // namespace
}  // namespace signal_file
