#pragma once
// The new file that becomes a signal file when it is complete. Where the file system allows it,
// it is an unnamed file (O_TMPFILE) in the target's directory: no end of the run, SIGKILL and a
// power loss included, leaves any of it behind. It is given a name only once its data and its
// metadata are written and synced: the target's name itself for a new file, else a hidden name
// beside it that is renamed over the target at once, with signals held back in between. Where the
// file system has no unnamed files, or /proc/self/fd, by which one is named, is missing, it is a
// hidden temporary ".<name>.XXXXXX" from the start, removed by every failure and every signal
// that ends the run (output_signal_guard.hpp), and renamed over the target when complete.

#include <sys/stat.h>
#include <sys/types.h>

namespace signal_file::detail {

// The file for `base` in the directory `directory_fd`, which it takes over (the descriptor is
// closed at commit or discard, or here on failure): its descriptor, or -1 with errno.
int open_new_file(int directory_fd, const char* base);

// Names the complete file `base`: with the owner, the group and the permission bits of the
// earlier file (owner and group where the run may set them; a set-user-ID or set-group-ID bit
// only where its owner or group was kept), or with `new_mode` when there was none. 0, or the
// errno of the step that failed, when the file is discarded and nothing of it is left.
int commit_new_file(const struct stat* earlier, mode_t new_mode);

// Gives the file up: nothing of it is left. Nothing happens when none is open.
void discard_new_file();

}  // namespace signal_file::detail
