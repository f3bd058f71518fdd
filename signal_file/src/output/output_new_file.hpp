#pragma once
// The new file that becomes an output file when it is complete. Where the file system allows it,
// it is an unnamed file (O_TMPFILE) in the target's directory: no end of the run, SIGKILL and a
// power loss included, leaves any of it behind. It is given a name only once its data and its
// metadata are written and synced: the target's name itself for a new file, else a hidden name
// beside it that is renamed over the target at once, with signals held back in between. Where the
// file system has no unnamed files, or /proc/self/fd, by which one is named, is missing, it is a
// hidden temporary ".<name>.XXXXXX" from the start, removed by every failure and every signal
// that ends the run (output_signal_guard.hpp), and renamed over the target when complete. Hidden
// names keep within NAME_MAX: of a long name only its start is kept.
//
// In an append-only directory (chattr +a) no name can be taken away: the earlier file could not
// be replaced, nor a hidden temporary renamed or removed, so no new file is begun there but an
// unnamed one under a name that nothing has.

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <climits>
#include <string_view>

namespace signal_file::detail {

class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() { discard(); }

  // Begins the file for `base` in the directory `directory_fd`, which it takes over (closed at
  // commit or discard, or here on failure); `replaces`: an earlier file has the name. 0, or an
  // errno: EPERM with append_only() where the directory's append-only flag forbids the file.
  int open(int directory_fd, const char* base, bool replaces);
  int fd() const { return fd_; }
  bool append_only() const { return append_only_; }

  // Names the complete file `base`: with the owner, the group and the permission bits of the
  // earlier file (owner and group where the run may set them; a set-user-ID or set-group-ID bit
  // only where its owner or group was kept), or with `new_mode` when there was none. 0, or the
  // errno of the step that failed, when the file is discarded.
  int commit(const struct stat* earlier, mode_t new_mode);
  // After a failed commit: the hidden name of the complete file that could not be removed, or "".
  std::string_view left_behind() const { return left_behind_ ? hidden_.data() : ""; }

  // Gives the file up: nothing of it is left. Nothing happens when none is open.
  void discard();

 private:
  void make_hidden_name();
  int open_unnamed();
  int open_named();
  int refuse_append_only();
  void close_directory();
  int close_file();
  int fail_and_discard(int error);
  void remove_hidden();
  int set_owner_and_mode(const struct stat* earlier, mode_t new_mode) const;
  int link_hidden();
  int name_unnamed(bool replaces);
  int rename_named();
  void finish();

  bool open_ = false;
  int directory_fd_ = -1;
  int fd_ = -1;
  bool unnamed_ = false;
  bool named_temporary_ = false;  // the hidden temporary exists
  int guard_ = -1;                // of the hidden temporary
  bool append_only_ = false;
  bool left_behind_ = false;
  std::array<char, NAME_MAX + 1> base_{};
  std::array<char, NAME_MAX + 1> hidden_{};
  std::array<char, 32> proc_path_{};  // /proc/self/fd/<fd>, by which an unnamed file is named
};

}  // namespace signal_file::detail
