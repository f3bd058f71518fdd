#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "output_channel.hpp"
#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

namespace fs = std::filesystem;

using test_files::file_contents;

void write_signal(const std::string& name, std::string_view record) {
  open_output_file(name);
  detail::signal_file_channel().write_record(record);
  close_output_file();
}

class OutputFile : public testing::Test {
 protected:

  std::string path(std::string_view name) const { return (dir_ / name).string(); }
  void make_file(std::string_view name, std::string_view bytes) const { std::ofstream(dir_ / name) << bytes; }

  // Every entry of the directory with its bytes ("<dir>" for a directory).
  std::map<std::string, std::string> entries() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      found[entry.path().filename().string()] = entry.is_directory() ? "<dir>" : file_contents(entry.path());
    }
    return found;
  }

  test_files::ScratchDirectory scratch_{"output_file"};
  const fs::path& dir_ = scratch_.path();
};

using Entries = std::map<std::string, std::string>;

TEST_F(OutputFile, TheFileAppearsWholeOnlyWhenClosed) {
  open_output_file(path("sig.dat") + "   ");
  detail::signal_file_channel().write_record("first");
  detail::signal_file_channel().flush();
  const Entries while_open = entries();
  ASSERT_EQ(while_open.size(), 1u);
  EXPECT_EQ(while_open.begin()->first.rfind(".sig.dat.", 0), 0u) << while_open.begin()->first;
  EXPECT_EQ(while_open.begin()->second, "first\n");
  close_output_file();
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "first\n"}}));

  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path("sig.dat")).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(OutputFile, AReplacedFileKeepsItsPermissionBits) {
  make_file("sig.dat", "old contents\n");
  fs::permissions(path("sig.dat"), static_cast<fs::perms>(0604));
  write_signal(path("sig.dat"), "new");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "new\n"}}));
  EXPECT_EQ(fs::status(path("sig.dat")).permissions(), static_cast<fs::perms>(0604));
}

TEST_F(OutputFile, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  make_file("sig.dat", "protected\n");
  fs::permissions(path("sig.dat"), static_cast<fs::perms>(0444));
  EXPECT_EXIT(write_signal(path("sig.dat"), "new"), testing::ExitedWithCode(2), "could not be written: Permission denied");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "protected\n"}}));
}

TEST_F(OutputFile, ASymbolicLinkIsWrittenThroughNotReplaced) {
  make_file("real.dat", "old\n");
  fs::create_symlink("real.dat", dir_ / "link.dat");
  write_signal(path("link.dat"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
  EXPECT_EQ(entries(), (Entries{{"link.dat", "new\n"}, {"real.dat", "new\n"}}));
}

TEST_F(OutputFile, ADeviceIsWrittenInPlace) {
  write_signal("/dev/null", "discarded");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFile, ALongNameIsReplacedThroughATemporaryOfAShorterName) {
  const std::string longest(250, 'n');  // ".<name>.XXXXXX" would pass the 255-byte limit
  make_file(longest, "old\n");
  // A hard link keeps the earlier bytes only if the file is replaced, not written in place.
  fs::create_hard_link(dir_ / longest, dir_ / "link");
  write_signal(path(longest), "new");
  EXPECT_EQ(entries(), (Entries{{longest, "new\n"}, {"link", "old\n"}}));
}

TEST_F(OutputFile, InADirectoryThatMayNotBeWrittenAWritableEarlierFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any directory";
  make_file("sig.dat", "old\n");
  fs::permissions(path("sig.dat"), static_cast<fs::perms>(0666));
  fs::permissions(dir_, static_cast<fs::perms>(0555));
  EXPECT_EXIT(write_signal(path("sig.dat"), "new"), testing::ExitedWithCode(2), "could not be written: Permission denied");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "old\n"}}));
}

TEST_F(OutputFile, AnEndOfTheRunWhileWritingRemovesTheTemporaryAndKeepsTheEarlierFile) {
  make_file("sig.dat", "earlier\n");
  EXPECT_EXIT(
      {
        open_output_file(path("sig.dat"));
        detail::signal_file_channel().write_record("partial");
        fail_run(ExitStatus::reply_refused, "stopped while writing.");
      },
      testing::ExitedWithCode(1), "stopped while writing");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}}));
}

TEST_F(OutputFile, ASignalThatEndsTheRunWhileWritingRemovesTheTemporary) {
  make_file("sig.dat", "earlier\n");
  EXPECT_EXIT(
      {
        open_output_file(path("sig.dat"));
        detail::signal_file_channel().write_record("partial");
        detail::signal_file_channel().flush();
        ::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(entries(), (Entries{{"sig.dat", "earlier\n"}}));
}

TEST_F(OutputFile, AFailedWriteEndsTheRunWithStatus2) {
  EXPECT_EXIT(write_signal("/dev/full", "lost"), testing::ExitedWithCode(2),
              "^: the signal file \"/dev/full\" could not be written: No space left on device\\.\n$");
}

TEST_F(OutputFile, ANameThatCannotBeMadeIsRefusedWithStatus2AndLeavesNothing) {
  fs::create_directory(dir_ / "sub");
  make_file("sub/sig.dat", "earlier\n");
  struct Refusal {
    std::string name;
    std::string message;
  };
  const Refusal refusals[] = {
      {"          ", "the file name is blank: a signal file needs a name\\."},
      {"", "the file name is blank"},
      {path("none/sig.dat"), "could not be written: No such file or directory\\."},
      {path("sub"), "the signal file \".*/sub\" could not be written: Is a directory\\."},
      {path("sub/sig.dat/"), "sig.dat/\" could not be written: Is a directory\\."},
      {path("sub/sig.dat") + std::string(1, '\0'), "the file name holds a NUL character\\."},
      {std::string(5000, 'x'), "the file name of 5000 characters is longer than the 4095 allowed\\."},
  };
  for (const Refusal& refusal : refusals) {
    EXPECT_EXIT(write_signal(refusal.name, "never"), testing::ExitedWithCode(2), refusal.message) << refusal.name;
  }
  EXPECT_EQ(entries(), (Entries{{"sub", "<dir>"}}));
  EXPECT_EQ(file_contents(dir_ / "sub/sig.dat"), "earlier\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "sub"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace signal_file
