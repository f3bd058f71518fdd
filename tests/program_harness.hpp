#pragma once
// Runs a built program end to end, the way an operator would, and records what it leaves.
//
//   ProgramRun run = run_program(PROGRAM_PATH, "sig.dat\n10\n...", {.files = {{"sig.dat", "old"}}});
//
// run_program starts the program in a fresh temporary directory, with standard input read from
// the given bytes, and waits for it to end (a program still running after a minute is killed by
// SIGALRM). Before the start, the directories and files of `before` are made there (parents as
// needed), so a case can give a file name that is a path or check that an earlier file survives.
// Afterwards the run holds standard output, standard error, the exit status and every regular
// file left anywhere under the directory (a leftover temporary file shows up here), keyed by its
// path relative to the directory, and every symbolic link with its text; the directory itself
// is then removed.
//
// RunOptions start the program as a caller may: with signals ignored, without unnamed files
// (unnamed_files.hpp), or sent a signal while it writes its signal file.
//
// A case that needs other standard streams gives them in RunOptions: a descriptor of its own for
// standard input or output (a pipe, a device), or none at all, and work to do while the program
// runs, such as feeding or draining that pipe.
//
// records() writes expected text readably: each line ends in the sentinel '|', which makes
// trailing blanks visible and becomes the line end.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace program_harness {

using FileMap = std::map<std::string, std::string>;

// A tmpfs of `size` bytes mounted on a directory made before the run, and unmounted after it.
// Mounting needs a private mount namespace: see can_mount_small_file_systems.
struct SmallFileSystem {
  std::string directory = {};  // relative path
  std::string size = {};       // as the tmpfs option size= takes it, e.g. "64k"
  std::string inodes = {};     // for nr_inodes=; empty for tmpfs's default
  bool read_only = false;      // remounted read-only once the files are made
};

struct DirectoryContents {
  std::vector<std::string> directories = {};            // relative paths, made before the run
  FileMap files = {};                                   // relative path -> exact bytes, made before the run
  std::vector<SmallFileSystem> file_systems = {};       // mounted before the files are made
  std::vector<std::string> read_only_directories = {};  // made mode 0555 once the files are made
  std::vector<std::string> fifos = {};                  // relative paths, made once the files are made
  // relative path -> the link's text, made once the files are made
  std::map<std::string, std::string> symlinks = {};
};

// Stands for a standard stream the program starts without.
inline constexpr int closed_stream = -1;

// Moves this process into a mount namespace of its own, so that the mounts of SmallFileSystem
// are seen by it and its children only, and tries one. False where the system does not allow
// it (not root, or no tmpfs); then a case that needs one skips.
bool can_mount_small_file_systems();

// Whether a directory of mode 0555 keeps this process from making a file in it (not for root).
bool read_only_directories_hold();

// Whether refuse_unnamed_files works here; a case that needs it skips otherwise.
bool can_refuse_unnamed_files();

struct RunOptions {
  // The program's standard input and output where they are not the given bytes and a recorded
  // file: a descriptor of the caller's, which run_program closes once the program started, or
  // closed_stream. The output is then not recorded.
  std::optional<int> input = {};
  std::optional<int> output = {};
  // Runs in the caller once the program started, before its end is awaited.
  std::function<void(pid_t program, const std::filesystem::path& work)> while_running = {};
  std::vector<int> ignored_signals = {};  // set to SIG_IGN for the program, as by nohup or a script
  bool without_unnamed_files = false;     // the program sees no unnamed files (unnamed_files.hpp)
  // When not 0: once the program holds a file of the directory open with at least
  // `bytes_before_signal` bytes in it, it is stopped (SIGSTOP), sent this signal, and let go on
  // (SIGCONT), so that the signal finds it writing.
  int signal_while_writing = 0;
  std::size_t bytes_before_signal = 256 << 10;
  std::vector<std::string> arguments = {};  // after the program's name
};

struct ProgramRun {
  std::string standard_output;
  std::string standard_error;
  int exit_status = -1;  // the status passed to exit, or 128 + the signal that ended the program
  FileMap files;         // every regular file left in the directory
  // every symbolic link left in the directory, with its text
  std::map<std::string, std::string> symlinks;
  // With signal_while_writing: the size of the open file when the stopped program was sent the
  // signal, or -1 if it was never seen writing.
  long long bytes_at_signal = -1;
};

ProgramRun run_program(const std::string& program_path, std::string_view input, const DirectoryContents& before = {},
                       const RunOptions& options = {});
// The same with command-line arguments after the program's name.
ProgramRun run_program(const std::string& program_path, const std::vector<std::string>& arguments,
                       std::string_view input, const DirectoryContents& before = {});

// The lines joined, each one's final '|' replaced by a line end: records({"ab  |", "|"}) is "ab  \n\n".
std::string records(std::initializer_list<std::string_view> lines);

}  // namespace program_harness
