/*
 * Polls one descriptor with no time limit, starting over after a signal interrupts, and recognises
 * the errnos of non-blocking descriptors.
 */
#include "descriptor_wait.hpp"

#include <poll.h>

#include <cerrno>

namespace signal_file::detail {

int wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace signal_file::detail
