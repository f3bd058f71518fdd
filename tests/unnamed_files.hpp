#pragma once
// A way to meet a file system without unnamed files where every file system has them (tmpfs and
// ext4 both do): after refuse_unnamed_files, open and openat with O_TMPFILE fail with EOPNOTSUPP
// in this process and every process it starts, as they do on such a file system, so that the
// writer falls back to its named temporary. It cannot be undone. A seccomp filter does it, so
// nothing in the writer knows about the tests.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace test_files {

// False where the system cannot do it (an architecture this does not know, or no seccomp).
inline bool refuse_unnamed_files() {
#if defined(__x86_64__)
  constexpr unsigned architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned architecture = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
#ifdef __NR_open
  constexpr unsigned open_call = __NR_open;
#else
  constexpr unsigned open_call = ~0u;  // no such call on this architecture
#endif
  // The low half of an argument, on a little-endian machine.
  constexpr auto argument = [](std::size_t index) {
    return static_cast<unsigned>(offsetof(seccomp_data, args) + index * sizeof(__u64));
  };
  sock_filter filter[] = {
      /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 0, 9),  // else 11
      /* 2 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      /* 3 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 3, 0),  // to 7
      /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, open_call, 0, 6),    // else 11
      /* 5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(1)),         // open's flags
      /* 6 */ BPF_JUMP(BPF_JMP | BPF_JA | BPF_K, 1, 0, 0),             // to 8
      /* 7 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(2)),         // openat's flags
      /* 8 */ BPF_STMT(BPF_ALU | BPF_AND | BPF_K, __O_TMPFILE),
      /* 9 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __O_TMPFILE, 0, 1),  // else 11
      /* 10 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
      /* 11 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// Whether a directory has unnamed files for this process: false once they are refused.
inline bool has_unnamed_files(const char* directory) {
  const int fd = ::open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace test_files
