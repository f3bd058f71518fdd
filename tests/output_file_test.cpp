// The signal-file writer in this process. These tests run twice (tests/CMakeLists.txt): as the
// file systems here are, with unnamed files, and once more under
// SIGNAL_FILE_TEST_WITHOUT_UNNAMED_FILES, where this process sees none (unnamed_files.hpp) and the
// writer falls back to its named temporary. Cases that make files of another owner need root
// and skip otherwise.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_run.hpp"
#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"
#include "signal_names.hpp"
#include "unnamed_files.hpp"

namespace signal_file {
namespace {

namespace fs = std::filesystem;

using test_files::file_contents;

// Initialized before main, so that a refusal asked for is in force before the first test opens a
// file. The presence of the variable decides, not its value: set to "0" it still asks for the
// refusal.
const bool unnamed_files_refused = [] {
  if (std::getenv("SIGNAL_FILE_TEST_WITHOUT_UNNAMED_FILES") == nullptr) return false;
  if (test_files::refuse_unnamed_files()) return true;
  std::fprintf(stderr, "unnamed files cannot be refused here: the tests run with them\n");
  return false;
}();

// The customary numbers of the unprivileged user and group on Linux. They are given as numbers, so
// the tests need no entry in the user database.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// One complete write. The open file is held in detail::program_run() and not in a handle, so the
// three steps must follow in this order. The record gains a newline: "new" is stored as "new\n". A
// step that fails ends the process, which is why calls expected to fail stand inside EXPECT_EXIT.
void write_signal(const std::string& name, std::string_view record) {
  open_output_file(name);
  detail::program_run().signal_file.channel().write_record(record);
  close_output_file();
}

// The text as a POSIX extended regular expression that matches just it.
std::string literally(std::string_view text) {
  // Puts a backslash before each metacharacter, so "a.b" becomes "a\.b". Unescaped, a dot in a
  // path would match any character, and a "[" in a quoted name would open a bracket expression.
  std::string pattern;
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  // The pattern is not anchored: a caller that wants nothing to follow the text appends "$".
  return pattern;
}

// With a null new action sigaction just reports the current one.
bool handler_is_default(int signal_number) {
  struct sigaction action {};
  ::sigaction(signal_number, nullptr, &action);
  // The flag is tested first because sa_handler and sa_sigaction may share storage, so sa_handler
  // means something only while SA_SIGINFO is clear.
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Each test works in a scratch directory of its own and compares its full listing afterwards, so a
// temporary left behind fails a test just as wrong contents do.
class OutputFile : public testing::Test {
 protected:
  std::string path(std::string_view name) const { return (dir_ / name).string(); }
  // The stream is a temporary, so the file is closed, and its bytes are written, before the
  // function returns. An existing file is truncated and keeps its inode and mode.
  void make_file(std::string_view name, std::string_view bytes) const { std::ofstream(dir_ / name) << bytes; }
  // The text is stored as given, so a relative one is resolved from the directory that holds the
  // link.
  void make_link(std::string_view name, std::string_view text) const { fs::create_symlink(text, dir_ / name); }

  // Every entry of the directory with its bytes ("<dir>" for a directory, "-> text" for a link).
  std::map<std::string, std::string> entries(const fs::path& directory) const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      // Links are tested first, since is_directory follows them: a link to a directory would be
      // listed as "<dir>", and a dangling one would be opened as a file.
      if (entry.is_symlink()) {
        found[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else {
        found[name] = entry.is_directory() ? "<dir>" : file_contents(entry.path());
      }
    }
    return found;
  }
  std::map<std::string, std::string> entries() const { return entries(dir_); }

  // The order of these members matters: dir_ refers into scratch_, and unnamed_ is found by trying
  // dir_, so each needs the one before it.
  test_files::ScratchDirectory scratch_{"output_file"};
  const fs::path& dir_ = scratch_.path();
  // Whether the writer can make its new file unnamed here.
  const bool unnamed_ = test_files::has_unnamed_files(dir_.c_str());
};

using Entries = std::map<std::string, std::string>;

// If the refusal failed, the other tests would silently repeat the first run. This one fails
// instead.
TEST(OutputFileMode, TheSecondRunReallyHasNoUnnamedFiles) {
  if (std::getenv("SIGNAL_FILE_TEST_WITHOUT_UNNAMED_FILES") == nullptr) GTEST_SKIP() << "the run with unnamed files";
  EXPECT_TRUE(unnamed_files_refused);
  EXPECT_FALSE(test_files::has_unnamed_files(fs::temp_directory_path().c_str()));
}

TEST_F(OutputFile, TheFileAppearsWholeOnlyWhenClosed) {
  // The trailing blanks are not part of the name: the closed file is listed as "sig.dat".
  open_output_file(path("sig.dat") + "   ");
  detail::program_run().signal_file.channel().write_record("first");
  // Sends the record out of the buffer, so that the named temporary can be seen to hold it before
  // the close.
  detail::program_run().signal_file.channel().flush();
  const Entries while_open = entries();
  if (unnamed_) {
    // No name at all: the open file is an inode of the directory's file system without one.
    EXPECT_EQ(while_open, Entries{});
    // For an open file without a name, the link under /proc/self/fd ends in " (deleted)". This
    // shows that the file really exists and is not merely put off until the close.
    const std::string open_as =
        fs::read_symlink("/proc/self/fd/" + std::to_string(detail::program_run().signal_file.channel().fd())).string();
    EXPECT_TRUE(open_as.ends_with(" (deleted)")) << open_as;
  } else {
    // Fatal when it fails, because the lines below dereference begin(), which an empty map does
    // not allow.
    ASSERT_EQ(while_open.size(), 1u);
    EXPECT_EQ(while_open.begin()->first.rfind(".sig.dat.", 0), 0u) << while_open.begin()->first;
    // A dot, the file's name, a dot and six varying characters: 15 characters for "sig.dat".
    EXPECT_EQ(while_open.begin()->first.size(), std::string(".sig.dat.XXXXXX").size());
    EXPECT_EQ(while_open.begin()->second, "first\n");
  }
  close_output_file();
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "first\n"}}));

  // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the new file must have mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path("sig.dat")).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(OutputFile, AnEarlierFileIsReplacedNotWrittenInPlace) {
  make_file("sig.dat", "old\n");
  // A hard link keeps the earlier bytes only if the file is replaced, not written in place.
  fs::create_hard_link(dir_ / "sig.dat", dir_ / "other");
  write_signal(path("sig.dat"), "new");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "new\n"}, {"other", "old\n"}}));
}

TEST_F(OutputFile, AReplacedFileKeepsItsPermissionBits) {
  // Longer than the new contents, so a write over the old bytes without truncation would leave a
  // tail to be seen.
  make_file("sig.dat", "old contents\n");
  // A mode that a new file would not get under a common mask such as 022, which gives 0644, so it
  // must have been copied from the earlier file.
  fs::permissions(path("sig.dat"), static_cast<fs::perms>(0604));
  write_signal(path("sig.dat"), "new");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "new\n"}}));
  EXPECT_EQ(fs::status(path("sig.dat")).permissions(), static_cast<fs::perms>(0604));
}

TEST_F(OutputFile, AReplacedFileKeepsItsOwnerGroupAndSetIdBitsWhereTheRunMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  make_file("sig.dat", "old\n");
  ASSERT_EQ(::chown(path("sig.dat").c_str(), nobody, nogroup), 0);
  // After the chown, since Linux clears the set-ID bits of an executable file when its owner or
  // group changes.
  ASSERT_EQ(::chmod(path("sig.dat").c_str(), 06755), 0);
  write_signal(path("sig.dat"), "new");
  struct stat replaced {};
  ASSERT_EQ(::stat(path("sig.dat").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_uid, nobody);
  EXPECT_EQ(replaced.st_gid, nogroup);
  EXPECT_EQ(replaced.st_mode & 07777, 06755u);
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "new\n"}}));
}

// A run of `nobody` replaces files of root that it may write, in a directory it may write.
class OutputFileOfAnotherOwner : public OutputFile {
 protected:
  // The directory opens to everyone, as `nobody` must be able to create and rename files in it.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
    ::chmod(dir_.c_str(), 0777);
  }

  // Replaces the file as `nobody` with the given supplementary groups; its owner, group and mode.
  struct stat replace_as_nobody(const std::string& name, mode_t mode, std::vector<gid_t> groups) {
    make_file(name, "old\n");
    ::chmod(path(name).c_str(), mode);
    // The change of user happens in the child, so the test itself stays root. Groups go first and
    // the user last, because after setuid the process may no longer change its groups. Status 9
    // means the change failed, which keeps it apart from a failure of the writer.
    EXPECT_EXIT(
        {
          if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0) {
            std::_Exit(9);
          }
          write_signal(path(name), "new");
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_contents(dir_ / name), "new\n");
    struct stat replaced {};
    EXPECT_EQ(::stat(path(name).c_str(), &replaced), 0);
    return replaced;
  }
};

// The earlier file belongs to root in both user and group, and `nobody` can give its new file
// neither. A set-ID bit lends the rights of the file's owner or group, so kept here it would lend
// those of another one: 06777 becomes 0777.
TEST_F(OutputFileOfAnotherOwner, WithNeitherOwnerNorGroupKeptBothSetIdBitsAreDropped) {
  const struct stat replaced = replace_as_nobody("sig.dat", 06777, {});
  EXPECT_EQ(replaced.st_uid, nobody);
  EXPECT_EQ(replaced.st_gid, nogroup);
  EXPECT_EQ(replaced.st_mode & 07777, 0777u);
}

TEST_F(OutputFileOfAnotherOwner, WithTheGroupKeptItsSetGroupIdBitStays) {
  // nobody may give its file the group root, of which it is a member here.
  const struct stat replaced = replace_as_nobody("sig.dat", 06777, {0});
  EXPECT_EQ(replaced.st_uid, nobody);
  EXPECT_EQ(replaced.st_gid, 0u);
  // 06777 without the set-user-ID bit 04000: the owner changed, the group did not.
  EXPECT_EQ(replaced.st_mode & 07777, 02777u);
}

TEST_F(OutputFile, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  make_file("sig.dat", "protected\n");
  fs::permissions(path("sig.dat"), static_cast<fs::perms>(0444));
  // A rename needs write permission on the directory alone, which this user has, so the writer
  // must check the file's own permission or the read-only file would be replaced.
  EXPECT_EXIT(write_signal(path("sig.dat"), "new"), testing::ExitedWithCode(2),
              "could not be written: Permission denied");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "protected\n"}}));
}

TEST_F(OutputFile, ASymbolicLinkIsFollowedAndTheFileItNamesReplaced) {
  make_file("real.dat", "old\n");
  fs::create_hard_link(dir_ / "real.dat", dir_ / "other");
  make_link("link.dat", "real.dat");
  write_signal(path("link.dat"), "new");
  // The link is still a link, and "other" keeps the old bytes, so the file behind the link was
  // replaced and not overwritten.
  EXPECT_EQ(entries(), (Entries{{"link.dat", "-> real.dat"}, {"real.dat", "new\n"}, {"other", "old\n"}}));
}

TEST_F(OutputFile, AChainOfLinksIsFollowedEachRelativeToItsOwnDirectory) {
  fs::create_directories(dir_ / "a/b");
  fs::create_directories(dir_ / "data");
  make_file("data/real.dat", "old\n");
  make_link("first", "a/b/second");                            // relative to dir_
  make_link("a/b/second", "../../data/third");                 // relative to a/b
  make_link("data/third", (dir_ / "data/real.dat").string());  // absolute
  // The path runs through first, a/b/second and data/third to data/real.dat. Resolved from dir_
  // instead of a/b, "../../data/third" would lead out of the scratch directory.
  write_signal(path("first"), "new");
  EXPECT_EQ(entries(dir_ / "data"), (Entries{{"real.dat", "new\n"}, {"third", "-> " + path("data/real.dat")}}));
  EXPECT_EQ(entries(dir_ / "a/b"), (Entries{{"second", "-> ../../data/third"}}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "first"));
}

TEST_F(OutputFile, ALinkAsADirectoryOfTheNameIsFollowed) {
  fs::create_directories(dir_ / "data");
  make_file("data/sig.dat", "old\n");
  make_link("to_data", "data");
  // to_data leads to data, whose parent is dir_, so this long form and the short one below name
  // the same file. The second write replaces the first.
  write_signal(path("to_data/../data/./sig.dat"), "new");
  write_signal(path("to_data/sig.dat"), "newer");
  EXPECT_EQ(entries(dir_ / "data"), (Entries{{"sig.dat", "newer\n"}}));
  EXPECT_EQ(entries(), (Entries{{"data", "<dir>"}, {"to_data", "-> data"}}));
}

TEST_F(OutputFile, ADanglingLinkMakesTheFileItNames) {
  make_link("link.dat", "made.dat");
  write_signal(path("link.dat"), "new");
  // The link keeps its text and now leads to a file. A regular file in place of link.dat would
  // mean the link had been replaced.
  EXPECT_EQ(entries(), (Entries{{"link.dat", "-> made.dat"}, {"made.dat", "new\n"}}));
}

TEST_F(OutputFile, AWriteThatFailsThroughALinkKeepsTheLinkAndItsTarget) {
  make_file("real.dat", "earlier\n");
  make_link("link.dat", "real.dat");
  // The run ends between open and close, with a record already written. Neither the link nor its
  // target may show a trace of it.
  EXPECT_EXIT(
      {
        open_output_file(path("link.dat"));
        detail::program_run().signal_file.channel().write_record("partial");
        fail_run(ExitStatus::write_failed, "stopped while writing.");
      },
      testing::ExitedWithCode(2), "stopped while writing");
  EXPECT_EQ(entries(), (Entries{{"link.dat", "-> real.dat"}, {"real.dat", "earlier\n"}}));
}

TEST_F(OutputFile, ADeviceIsWrittenInPlaceThroughALinkToo) {
  // The superuser writes a null device of the test's own, so that a fault replaces no device of
  // the machine's; another user could not replace /dev/null.
  const std::string device =
      ::mknod(path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 ? path("null") : "/dev/null";
  make_link("link", device);
  write_signal(device, "discarded");
  write_signal(path("link"), "discarded");
  // Replacing the device would leave a regular file holding "discarded\n" under its name.
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_EQ(fs::read_symlink(dir_ / "link"), device);
}

TEST_F(OutputFile, AFifoIsWrittenInPlace) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // A reader already there, so that the writer's open does not wait for one.
  const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  // Opened non-blocking, because a read-only open of a fifo otherwise waits for a writer, and the
  // writer here is this same process.
  ASSERT_GE(reader, 0);
  write_signal(path("fifo"), "through the fifo");
  char got[64] = {};
  // 16 characters and the newline. The buffer starts as zeros, so what is read ends as a C string.
  EXPECT_EQ(::read(reader, got, sizeof got), 17);
  EXPECT_EQ(std::string(got), "through the fifo\n");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
}

// /dev/stdout and its kind are links of /proc whose text ("pipe:[1234]") names no path.
TEST_F(OutputFile, APipeNamedThroughProcIsWrittenInPlace) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  write_signal("/proc/self/fd/" + std::to_string(ends[1]), "through the pipe");
  char got[64] = {};
  // One process can write first and read afterwards because a pipe holds these 17 bytes in its
  // buffer.
  EXPECT_EQ(::read(ends[0], got, sizeof got), 17);
  EXPECT_EQ(std::string(got), "through the pipe\n");
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(OutputFile, ADeletedFileNamedThroughProcIsNotWrittenInPlace) {
  make_file("gone.dat", "earlier\n");
  // The open descriptor keeps the file alive after the unlink below. The child inherits it, so the
  // /proc name still leads to a regular file, but to one that has no path at which it could be
  // replaced.
  const int fd = ::open(path("gone.dat").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::unlink(path("gone.dat").c_str()), 0);
  EXPECT_EXIT(write_signal("/proc/self/fd/" + std::to_string(fd), "new"), testing::ExitedWithCode(2),
              "could not be written: it leads to a regular file by a link that does not give the file's path, so the "
              "file cannot be replaced whole\\.\n$");
  // Nor was the text of the /proc link taken for a path, which would have made a file called
  // "gone.dat (deleted)".
  EXPECT_EQ(entries(), Entries{});
  ::close(fd);
}

TEST_F(OutputFile, ALongNameIsReplacedThroughATemporaryOfAShorterName) {
  // The two dots and six characters add 8 to the 250, giving 258.
  const std::string longest(250, 'n');  // ".<name>.XXXXXX" would pass the 255-byte limit
  make_file(longest, "old\n");
  fs::create_hard_link(dir_ / longest, dir_ / "link");
  write_signal(path(longest), "new");
  EXPECT_EQ(entries(), (Entries{{longest, "new\n"}, {"link", "old\n"}}));
}

TEST_F(OutputFile, InADirectoryThatMayNotBeWrittenAWritableEarlierFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any directory";
  make_file("sig.dat", "old\n");
  fs::permissions(path("sig.dat"), static_cast<fs::perms>(0666));
  // The earlier file itself is writable, but replacing it needs a new entry in the directory. The
  // writer must refuse here and not fall back to writing in place.
  fs::permissions(dir_, static_cast<fs::perms>(0555));
  EXPECT_EXIT(write_signal(path("sig.dat"), "new"), testing::ExitedWithCode(2),
              "could not be written: Permission denied");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "old\n"}}));
}

TEST_F(OutputFile, AnEndOfTheRunWhileWritingRemovesTheTemporaryAndKeepsTheEarlierFile) {
  make_file("sig.dat", "earlier\n");
  // The same ending as through a link, now with status 1: the clean-up must not depend on which
  // status the run ends with.
  EXPECT_EXIT(
      {
        open_output_file(path("sig.dat"));
        detail::program_run().signal_file.channel().write_record("partial");
        fail_run(ExitStatus::reply_refused, "stopped while writing.");
      },
      testing::ExitedWithCode(1), "stopped while writing");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}}));
}

// Every signal whose default action ends the process, but SIGPIPE, which the programs ignore, and
// SIGKILL, which cannot be raised here to any purpose. Where AddressSanitizer reports faults, a
// fault's signal ends the run by its report, not by the signal.
std::vector<int> ending_signals() {
  // Built when called, since SIGRTMIN and SIGRTMAX are values the C library supplies at run time.
  // SIGRTMIN + 5 stands for the real-time signals between the two ends.
  std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,   SIGTRAP,      SIGABRT, SIGUSR1,
                           SIGUSR2, SIGALRM, SIGTERM,   SIGXCPU,  SIGVTALRM,    SIGPROF, SIGIO,
                           SIGSYS,  SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
#ifndef __SANITIZE_ADDRESS__
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
  return signals;
}

class OutputFileSignal : public OutputFile, public testing::WithParamInterface<int> {};

TEST_P(OutputFileSignal, EndingTheRunWhileWritingLeavesOnlyTheEarlierFile) {
  const int signal_number = GetParam();
  make_file("sig.dat", "earlier\n");
  // The flush puts bytes into the file before the signal comes. KilledBySignal requires that the
  // process die of the signal itself, so a handler that cleans up must afterwards let the default
  // action happen; an exit with some status would fail.
  EXPECT_EXIT(
      {
        open_output_file(path("sig.dat"));
        detail::program_run().signal_file.channel().write_record("partial");
        detail::program_run().signal_file.channel().flush();
        ::raise(signal_number);
      },
      testing::KilledBySignal(signal_number), "");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}}));
}

// Gives each instance the name of its signal in the test's name, instead of an index.
std::string signal_name(const testing::TestParamInfo<int>& info) { return test_signals::signal_name(info.param); }

INSTANTIATE_TEST_SUITE_P(EverySignal, OutputFileSignal, testing::ValuesIn(ending_signals()), signal_name);

// As under nohup, or in a background job of a script (SIGINT and SIGQUIT).
TEST_F(OutputFile, ASignalIgnoredBeforeTheWriteStaysIgnored) {
  make_file("sig.dat", "earlier\n");
  // A handler set over an ignored signal would end the run at the raise. Here each raise must have
  // no effect, so the second record and the close still follow. Status 7 means that SIGINT was no
  // longer ignored after the close.
  EXPECT_EXIT(
      {
        for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT}) ::signal(signal_number, SIG_IGN);
        open_output_file(path("sig.dat"));
        detail::program_run().signal_file.channel().write_record("first");
        detail::program_run().signal_file.channel().flush();
        for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT}) ::raise(signal_number);
        detail::program_run().signal_file.channel().write_record("second");
        close_output_file();
        struct sigaction after {};
        ::sigaction(SIGINT, nullptr, &after);
        std::_Exit(after.sa_handler == SIG_IGN ? 0 : 7);
      },
      testing::ExitedWithCode(0), "");
  // Both records are there, so the write went on past the three signals.
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "first\nsecond\n"}}));
}

TEST_F(OutputFile, TheWriterSetsNoHandlerForABrokenPipeAndRestoresThoseItSets) {
  // Opened in the test process itself, where the handlers can be queried while the file is open
  // and again after the close.
  open_output_file(path("sig.dat"));
  // The named temporary is guarded; an unnamed file needs no guard.
  EXPECT_EQ(handler_is_default(SIGTERM), unnamed_);
  EXPECT_TRUE(handler_is_default(SIGPIPE));
  close_output_file();
  // A sample of the signals that end a run, with one real-time signal among them.
  for (const int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGALRM, SIGRTMIN}) {
    EXPECT_TRUE(handler_is_default(signal_number)) << signal_number;
  }
}

TEST_F(OutputFile, AFailedWriteEndsTheRunWithStatus2) {
  // /dev/full can be opened, but a write to it fails with "No space left on device", so this
  // reaches the failure after a successful open. The message starts with a bare colon, as no
  // program name is set here.
  EXPECT_EXIT(write_signal("/dev/full", "lost"), testing::ExitedWithCode(2),
              "^: the signal file \"/dev/full\" could not be written: No space left on device\\.\n$");
}

TEST_F(OutputFile, ANameInADiagnosticIsQuotedAndEscaped) {
  // The directory does not exist, so the name is refused and quoted. Written raw, ESC "[2J" would
  // clear a terminal and the carriage return would let later text overwrite the line; the message
  // must show them as \x1b and \r. The quote gets a backslash, so the end of the name stays plain.
  const std::string name = path("nodir") + "/\x1b[2J\rx\"\xff";
  EXPECT_EXIT(write_signal(name, "never"), testing::ExitedWithCode(2),
              literally(": the signal file \"" + path("nodir") +
                        "/\\x1b[2J\\rx\\\"\\xff\" could not be written: No such file or directory.\n") +
                  "$");
  // A longer name is quoted by its first 100 characters, followed by "...".
  const std::string long_name = path("nodir") + "/" + std::string(200, 'x');
  EXPECT_EXIT(write_signal(long_name, "never"), testing::ExitedWithCode(2),
              literally("\"" + long_name.substr(0, 100) + "...\" could not be written"));
}

// Sets or clears a directory's append-only flag (chattr +a): where it is set, a name can be added
// but not taken away, so neither an earlier file nor a hidden temporary can be renamed or removed.
bool set_append_only(const fs::path& directory, bool append_only) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first, so that changing one bit leaves the others as they are. If
  // the reading fails, && skips the write below, which would otherwise set flags that were never
  // read.
  bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = append_only ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return set;
}

class OutputFileInAnAppendOnlyDirectory : public OutputFile {
 protected:
  void SetUp() override {
    make_file("sig.dat", "earlier\n");
    // A refused flag skips the test instead of failing it, since the flag depends on privilege and
    // on the file system.
    if (!set_append_only(dir_, true)) GTEST_SKIP() << "no append-only directory here (needs root and ext4 or the like)";
  }
  // Runs after a skip too. With the flag still set, nothing in the directory could be removed.
  void TearDown() override { set_append_only(dir_, false); }
};

TEST_F(OutputFileInAnAppendOnlyDirectory, AnEarlierFileIsKeptAndNothingIsLeftBeside) {
  // The refusal has to come before a hidden name is made, as such a name could not be taken away
  // again. The listing below checks that there is none.
  EXPECT_EXIT(write_signal(path("sig.dat"), "new"), testing::ExitedWithCode(2),
              literally("the signal file \"" + path("sig.dat") +
                        "\" could not be written: its directory is append-only, so the earlier file cannot be "
                        "replaced.\n") +
                  "$");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}}));
}

TEST_F(OutputFileInAnAppendOnlyDirectory, ANewFileAppearsWholeOnlyWhereItCanBeUnnamed) {
  // An unnamed file needs just one name added at the end, which the directory permits. A named
  // temporary would need a rename, which it does not, so the writer refuses at once.
  if (unnamed_) {
    write_signal(path("new.dat"), "new");
    EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}, {"new.dat", "new\n"}}));
  } else {
    EXPECT_EXIT(write_signal(path("new.dat"), "new"), testing::ExitedWithCode(2),
                "could not be written: its directory is append-only, and no unnamed file can be made there, so the "
                "file could not appear whole\\.\n$");
    EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}}));
  }
}

// A file that takes the name meanwhile cannot be replaced there either: the complete new file,
// which can no longer be removed, is named in the message.
TEST_F(OutputFileInAnAppendOnlyDirectory, ANewFileThatCannotBeRemovedIsNamed) {
  if (!unnamed_) GTEST_SKIP() << "only an unnamed file is begun in an append-only directory";
  // When the file is opened, "new.dat" is still free, so the writer has no reason to refuse. The
  // name is taken between the record and the close, and the failure therefore appears at the last
  // step, with the new file complete.
  EXPECT_EXIT(
      {
        open_output_file(path("new.dat"));
        detail::program_run().signal_file.channel().write_record("new");
        make_file("new.dat", "taken meanwhile\n");
        close_output_file();
      },
      testing::ExitedWithCode(2),
      "could not be written: Operation not permitted; the complete new file is left as "
      "\"\\.new\\.dat\\.[A-Za-z0-9]{6}\" "
      "beside it, as its directory does not let it be removed\\.\n$");
  // The earlier "sig.dat", the "new.dat" that took the name, and the complete new file under its
  // hidden name.
  const Entries left = entries();
  EXPECT_EQ(left.size(), 3u);
  EXPECT_EQ(left.at("new.dat"), "taken meanwhile\n");
}

// A link in a sticky, world-writable directory is followed only if it belongs to this user or to
// the directory's owner, the rule of fs.protected_symlinks.
struct LinkPlace {
  // Used as the test's name, so it is a single word of letters.
  std::string name;
  mode_t directory_mode;
  uid_t directory_owner;
  uid_t link_owner;
  bool followed;
};

// Without this, the test library would print a parameter as its raw bytes.
void PrintTo(const LinkPlace& place, std::ostream* out) { *out << place.name; }

class OutputFileLinkOwner : public OutputFile, public testing::WithParamInterface<LinkPlace> {};

TEST_P(OutputFileLinkOwner, IsFollowedOnlyWhereTheRuleAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a link to another user";
  const LinkPlace& place = GetParam();
  fs::create_directory(dir_ / "public");
  fs::create_directory(dir_ / "private");
  make_file("private/sig.dat", "earlier\n");
  // The two links cover both places where one can stand in a path: as the last part, naming the
  // file, and as a directory on the way to it.
  make_link("public/file", "../private/sig.dat");
  make_link("public/directory", "../private");
  for (const char* link : {"public/file", "public/directory"}) {
    // lchown changes the link itself, where chown would follow it into "private". The group -1
    // leaves the group as it is.
    ASSERT_EQ(::lchown(path(link).c_str(), place.link_owner, static_cast<gid_t>(-1)), 0);
  }
  ASSERT_EQ(::chown(path("public").c_str(), place.directory_owner, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(::chmod(path("public").c_str(), place.directory_mode), 0);
  for (const std::string name : {"public/file", "public/directory/sig.dat"}) {
    SCOPED_TRACE(name);
    if (place.followed) {
      write_signal(path(name), "new");
      EXPECT_EQ(file_contents(dir_ / "private/sig.dat"), "new\n");
      // Puts the earlier contents back, so the second name starts from the same state and the
      // check after both branches holds for either.
      make_file("private/sig.dat", "earlier\n");
    } else {
      // Cuts the name after the part that is the link. The search starts behind "public/", at
      // index 7: "public/directory/sig.dat" becomes "public/directory", while "public/file" has no
      // further slash and stays whole.
      const std::string link = name.substr(0, name.find('/', std::string("public/").size()));
      EXPECT_EXIT(
          write_signal(path(name), "new"), testing::ExitedWithCode(2),
          literally("the signal file \"" + path(name) + "\" could not be written: the symbolic link \"" + path(link) +
                    "\" is in a sticky, world-writable directory and belongs to neither this user nor the "
                    "directory's owner, so it is not followed.\n") +
              "$");
    }
    EXPECT_EQ(entries(dir_ / "private"), (Entries{{"sig.dat", "earlier\n"}}));
  }
}

std::string place_name(const testing::TestParamInfo<LinkPlace>& info) { return info.param.name; }

// The run is root, so "this user" is 0. The first place meets every condition for refusal. In the
// second the link is root's while the directory is not, and in the third the directory's owner
// owns the link, so each tests one permitted owner alone. The fourth takes away the write
// permission of others, and the fifth the sticky bit.
INSTANTIATE_TEST_SUITE_P(
    Places, OutputFileLinkOwner,
    testing::Values(LinkPlace{"AnotherUsersInAStickyWorldWritableDirectory", 01777, 0, nobody, false},
                    LinkPlace{"ThisUsersInAStickyWorldWritableDirectory", 01777, nobody, 0, true},
                    LinkPlace{"TheDirectoryOwnersInAStickyWorldWritableDirectory", 01777, nobody, nobody, true},
                    LinkPlace{"AnotherUsersInAStickyDirectoryOthersMayNotWrite", 01775, 0, nobody, true},
                    LinkPlace{"AnotherUsersInAWorldWritableDirectoryThatIsNotSticky", 0777, 0, nobody, true}),
    place_name);

TEST_F(OutputFile, ANameThatCannotBeMadeIsRefusedWithStatus2AndLeavesNothing) {
  fs::create_directory(dir_ / "sub");
  make_file("sub/sig.dat", "earlier\n");
  // Two links that name each other, so following them never reaches a file and must stop at a
  // limit.
  make_link("sub/loop1", "loop2");
  make_link("sub/loop2", "loop1");
  make_link("sub/to_file", "sig.dat");
  make_link("sub/to_nowhere", "../none/sig.dat");
  // The message is a regular expression, which is why the table escapes its dots or passes the
  // text through literally.
  struct Refusal {
    std::string name;
    std::string message;
  };
  // A trailing slash asks for a directory, so "sig.dat/" is refused although "sig.dat" exists, and
  // for "to_file/" the message names the link's target. The NUL is added as a one-character
  // string, since appending the literal "\0" would add nothing. The 5000 characters exceed the
  // limit on a whole path, the 300 the limit of 255 on one part of it.
  const Refusal refusals[] = {
      {"          ", "the file name is blank: a signal file needs a name\\."},
      {"", "the file name is blank"},
      {path("none/sig.dat"), "could not be written: No such file or directory\\."},
      {path("sub/to_nowhere"), "could not be written: No such file or directory\\."},
      {path("sub"), R"(the signal file ".*/sub" could not be written: Is a directory\.)"},
      {path("sub/"), R"(the signal file ".*/sub/" could not be written: Is a directory\.)"},
      {path("sub/."), "could not be written: Is a directory\\."},
      {path("sub/sig.dat/"),
       literally("sig.dat/\" could not be written: \"" + path("sub/sig.dat") + "\" is not a directory.")},
      {path("sub/sig.dat/x"),
       literally("sig.dat/x\" could not be written: \"" + path("sub/sig.dat") + "\" is not a directory.")},
      {path("sub/to_file/"),
       literally("to_file/\" could not be written: \"" + path("sub/sig.dat") + "\" is not a directory.")},
      {"/dev/null/", literally(R"("/dev/null/" could not be written: "/dev/null" is not a directory.)")},
      {path("sub/loop1"), "could not be written: Too many levels of symbolic links\\."},
      {path("sub/sig.dat") + std::string(1, '\0'), "the file name holds a NUL character\\."},
      {std::string(5000, 'x'), "the file name of 5000 characters is longer than the 4095 allowed\\."},
      {path(std::string(300, 'x')), "could not be written: File name too long\\."},
  };
  for (const Refusal& refusal : refusals) {
    // The writer must refuse on opening, so the record "never" is not reached. Each name runs in
    // its own child, and one failure does not stop the rest.
    EXPECT_EXIT(write_signal(refusal.name, "never"), testing::ExitedWithCode(2), refusal.message) << refusal.name;
  }
  // Checked once after all the names: no refusal may have left a file, changed the earlier one or
  // replaced a link.
  EXPECT_EQ(entries(), (Entries{{"sub", "<dir>"}}));
  EXPECT_EQ(entries(dir_ / "sub"), (Entries{{"sig.dat", "earlier\n"},
                                            {"loop1", "-> loop2"},
                                            {"loop2", "-> loop1"},
                                            {"to_file", "-> sig.dat"},
                                            {"to_nowhere", "-> ../none/sig.dat"}}));
}

}  // namespace
}  // namespace signal_file
