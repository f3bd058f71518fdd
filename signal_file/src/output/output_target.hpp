#pragma once
// Where a signal file goes. The name is followed one component at a time, as the kernel follows
// it, in fixed storage (it is resolved while a signal is written): a symbolic link is replaced by
// what it says, so that the file it names is the one written, and the link stays a link. A link
// in a sticky, world-writable directory is followed only if it belongs to this user or to the
// directory's owner (the rule of fs.protected_symlinks, whatever the machine sets).

#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstddef>

#include "signal_file/limits.hpp"

namespace signal_file::detail {

enum class TargetKind {
  new_file,  // nothing has the name (a dangling link's target included): a file is made
  regular,   // an earlier regular file, which is replaced
  in_place,  // a device, a FIFO or a socket, written in place through the name as given
};

struct OutputTarget {
  TargetKind kind = TargetKind::new_file;
  // For a new or a replaced file: its directory, reached without a symbolic link ("." for the
  // working directory), and its name there.
  std::array<char, PATH_MAX> directory{};
  std::array<char, NAME_MAX + 1> base{};
  struct stat existing {};  // the earlier regular file
};

// Resolves a name of at most max_path_length characters without NUL. A name that cannot be
// written (a directory, a missing directory, a link that may not be followed...) ends the run
// with status 2 and a diagnostic naming it.
const OutputTarget& resolve_output_target(const char* name);

// The target's directory as a path descriptor, opened so that no symbolic link is followed on the
// way (where the system can tell); -1 with errno on failure.
int open_target_directory(const OutputTarget& directory_of);

}  // namespace signal_file::detail
