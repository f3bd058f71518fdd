// Each program meets a signal file that cannot be written: a missing or unwritable directory, a
// name that is a directory or goes on beyond a file, a full device or file system, a read-only
// file system, a file size limit, some of them through a symbolic link. The run ends at the
// writer with status 2 and one diagnostic naming the file and the reason; an earlier file of the
// same name, or that a link names, survives byte for byte, a link stays as it was, and no
// temporary file is left.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "one_diagnostic.hpp"
#include "program_dialogs.hpp"
#include "program_harness.hpp"
#include "scratch_directory.hpp"

namespace program_harness {
namespace {

namespace fs = std::filesystem;

const std::string earlier = "an earlier signal file\n";

enum class Needs { nothing, mounts, read_only_directories, file_size_limit };

// The program runs with a file size limit of 64 KiB for the time of the object.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit limit{64 << 10, previous_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
};

struct Fault {
  std::string name;
  std::string file_name;  // the reply to the file-name prompt
  DirectoryContents before;
  Needs needs = Needs::nothing;
  std::string reason;              // what the diagnostic says after the quoted file name
  std::string format = "(8f9.3)";  // the reply to the format prompt
};

// 66000 samples make a file of some 600 kB, more than the small file systems hold.
const std::vector<Fault>& faults() {
  static const std::vector<Fault> list{
      {"missing_directory",
       "nodir/x",
       {},
       Needs::nothing,
       "\"nodir/x\" could not be written: No such file or directory."},
      {"name_is_a_directory",
       "adir",
       {.directories = {"adir"}},
       Needs::nothing,
       "\"adir\" could not be written: Is a directory."},
      {"full_device", "/dev/full", {}, Needs::nothing, "\"/dev/full\" could not be written: No space left on device."},
      // The widest records of 66000 samples that a signal file may hold, 256 MiB of which none can
      // be written: the run ends at the first failed write.
      {"full_device_under_wide_records",
       "/dev/full",
       {},
       Needs::nothing,
       "\"/dev/full\" could not be written: No space left on device.",
       "(f4066.3)"},
      {"unwritable_directory",
       "ro/sig.dat",
       {.files = {{"ro/sig.dat", earlier}}, .read_only_directories = {"ro"}},
       Needs::read_only_directories,
       "\"ro/sig.dat\" could not be written: Permission denied."},
      {"read_only_file_system",
       "ro/sig.dat",
       {.files = {{"ro/sig.dat", earlier}}, .file_systems = {{.directory = "ro", .size = "64k", .read_only = true}}},
       Needs::mounts,
       "\"ro/sig.dat\" could not be written: Read-only file system."},
      {"full_file_system",
       "fs/sig.dat",
       {.files = {{"fs/sig.dat", earlier}}, .file_systems = {{.directory = "fs", .size = "64k"}}},
       Needs::mounts,
       "\"fs/sig.dat\" could not be written: No space left on device."},
      // The limit's signal would end the run at once and leave the temporary behind.
      {"file_size_limit",
       "sig.dat",
       {.files = {{"sig.dat", earlier}}},
       Needs::file_size_limit,
       "\"sig.dat\" could not be written: File too large."},
      // No inode is left for a temporary, so the earlier file could only be written in place.
      {"no_inode_left",
       "fs/sig.dat",
       {.files = {{"fs/sig.dat", earlier}}, .file_systems = {{.directory = "fs", .size = "64k", .inodes = "2"}}},
       Needs::mounts,
       "\"fs/sig.dat\" could not be written: No space left on device."},
      // A symbolic link is followed, and the file it names is replaced beside it, or kept whole.
      {"file_size_limit_through_a_link",
       "link",
       {.files = {{"sig.dat", earlier}}, .symlinks = {{"link", "sig.dat"}}},
       Needs::file_size_limit,
       "\"link\" could not be written: File too large."},
      {"full_file_system_through_a_link",
       "link",
       {.files = {{"fs/sig.dat", earlier}},
        .file_systems = {{.directory = "fs", .size = "64k"}},
        .symlinks = {{"link", "fs/sig.dat"}}},
       Needs::mounts,
       "\"link\" could not be written: No space left on device."},
      {"dangling_link_into_a_missing_directory",
       "link",
       {.symlinks = {{"link", "nodir/sig.dat"}}},
       Needs::nothing,
       "\"link\" could not be written: No such file or directory."},
      {"name_beyond_a_file",
       "sig.dat/",
       {.files = {{"sig.dat", earlier}}},
       Needs::nothing,
       R"("sig.dat/" could not be written: "sig.dat" is not a directory.)"},
  };
  return list;
}

// Each fault where the writer's new file is unnamed, and again where the program sees no unnamed
// files and the writer uses a named temporary (unnamed_files.hpp).
struct Case {
  const ProgramDialog* dialog;
  const Fault* fault;
  bool without_unnamed_files;
};

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const ProgramDialog& dialog : program_dialogs()) {
    for (const Fault& fault : faults()) {
      cases.push_back({&dialog, &fault, false});
      cases.push_back({&dialog, &fault, true});
    }
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.dialog->name << " " << c.fault->name << (c.without_unnamed_files ? " without unnamed files" : "");
}

class WriteFault : public testing::TestWithParam<Case> {};

TEST_P(WriteFault, EndsWithStatusTwoAndKeepsTheEarlierFile) {
  const ProgramDialog& dialog = *GetParam().dialog;
  const Fault& fault = *GetParam().fault;
  if (fault.needs == Needs::mounts && !can_mount_small_file_systems()) {
    GTEST_SKIP() << "a small tmpfs needs a mount namespace of its own, which this system does not allow";
  }
  if (fault.needs == Needs::read_only_directories && !read_only_directories_hold()) {
    GTEST_SKIP() << "this user (root) may write a directory of mode 0555";
  }
  if (GetParam().without_unnamed_files && !can_refuse_unnamed_files()) {
    GTEST_SKIP() << "this system cannot hide unnamed files from a program";
  }
  std::optional<FileSizeLimit> limit;
  if (fault.needs == Needs::file_size_limit) limit.emplace();
  const ProgramRun run = run_program(dialog.path,
                                     dialog.answers_with({{ReplyKind::file_name, fault.file_name},
                                                          {ReplyKind::whole_number, "66000"},
                                                          {ReplyKind::format, fault.format}}),
                                     fault.before, {.without_unnamed_files = GetParam().without_unnamed_files});
  limit.reset();
  expect_one_diagnostic(run, 2, std::string(dialog.name));
  EXPECT_EQ(run.standard_error, std::string(dialog.name) + ": the signal file " + fault.reason + "\n");
  const std::string format_line = "\n format: " + fault.format + std::string(20 - fault.format.size(), ' ') + "\n";
  EXPECT_TRUE(run.standard_output.ends_with(format_line)) << run.standard_output;
  EXPECT_EQ(run.files, fault.before.files);
  EXPECT_EQ(run.symlinks, fault.before.symlinks);
}

std::string name_of(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.dialog->name) + "_" + info.param.fault->name +
         (info.param.without_unnamed_files ? "_without_unnamed_files" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, WriteFault, testing::ValuesIn(all_cases()), name_of);

// The console's reader goes away while the file is written, and the write fails: the diagnostic's
// flush of the console then meets a broken pipe, which ends the run, and the temporary must go too.
TEST(WriteFaultWithBrokenConsole, LeavesNoTemporaryBehind) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    const test_files::ScratchDirectory scratch_directory("broken_console");
    const fs::path& scratch = scratch_directory.path();
    { std::ofstream(scratch / "sig.dat") << earlier; }
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{64 << 10, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      if (::chdir(scratch.c_str()) != 0) ::_exit(127);
      ::execl(dialog.path.c_str(), dialog.path.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Every answer up to the format prompt, whose good answer is the only empty one; 66000
    // samples are more than the limit lets through.
    const std::string answers = dialog.answers_with({{ReplyKind::whole_number, "66000"}});
    const std::string up_to_format = answers.substr(0, answers.rfind("\n\n") + 1);
    ASSERT_EQ(::write(in[1], up_to_format.data(), up_to_format.size()), static_cast<ssize_t>(up_to_format.size()));
    std::string shown;
    const std::string format_prompt = dialog.name == "telegraph_signal" ? "Fortran format" : "format?";
    while (shown.find(format_prompt) == std::string::npos) {
      char buffer[256];
      const ssize_t got = ::read(out[0], buffer, sizeof buffer);
      ASSERT_GT(got, 0) << shown;
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    ASSERT_EQ(::write(in[1], "\n", 1), 1);
    ::close(in[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"sig.dat"});
    EXPECT_EQ(test_files::file_contents(scratch / "sig.dat"), earlier);
  }
}

TEST(WriteToDevNull, SucceedsAndLeavesTheDeviceAsItWas) {
  for (const ProgramDialog& dialog : program_dialogs()) {
    SCOPED_TRACE(dialog.name);
    const ProgramRun run = run_program(dialog.path, dialog.answers_with({{ReplyKind::file_name, "/dev/null"}}));
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_TRUE(run.files.empty());
    struct stat device {};
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
  }
}

}  // namespace
}  // namespace program_harness
