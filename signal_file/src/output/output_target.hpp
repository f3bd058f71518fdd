#pragma once
// Where an output file goes. The name is walked one component at a time by descriptors, as the
// kernel walks it, in fixed storage (it is resolved while a signal is written): each component is
// opened without following it, in the directory the walk holds, so that no part of the name is
// looked up twice and what was checked is what is written. A symbolic link is replaced by what it
// says, so that the file it names is the one written, and the link stays a link. A link in a
// sticky, world-writable directory is followed only if it belongs to this user or to the
// directory's owner (the rule of fs.protected_symlinks, whatever the machine sets). A link of
// /proc whose text names no path (/dev/stdout to "pipe:[1234]") is followed by the kernel, which
// jumps to what it stands for.

#include <sys/stat.h>

#include <array>
#include <climits>

#include "output_failure.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {

enum class TargetKind {
  new_file,  // nothing has the name (a dangling link's target included): a file is made
  regular,   // an earlier regular file, which is replaced
  in_place,  // a device, a FIFO or a socket, written in place
};

struct OutputTarget {
  TargetKind kind = TargetKind::new_file;
  // The directory that holds `base`, as a path descriptor (O_PATH) that the caller closes.
  int directory_fd = -1;
  std::array<char, NAME_MAX + 1> base{};
  // in_place: base is a link of /proc that only the kernel can follow to the target.
  bool follow_base = false;
  // regular and in_place: what the walk found, which open_in_place and a replacement hold to.
  struct stat existing {};
};

// Resolves a name of at most max_path_length characters without NUL into the target; a name
// that cannot be written (a directory, a missing directory, a link that may not be followed...)
// gives the sentence that says why, and no descriptor is left open.
Sentence resolve_output_target(const OutputName& output, const char* name, OutputTarget& target);

// What open_in_place gives where the name meanwhile leads to another file than the walk found.
inline constexpr int target_replaced = -2;

// Opens an in_place target for writing, neither made nor truncated: a descriptor of the file the
// walk found, -1 with errno, or target_replaced (nothing is then open).
int open_in_place(const OutputTarget& target);

}  // namespace signal_file::detail
