#pragma once
// Waiting on a descriptor that was handed over non-blocking (O_NONBLOCK on a shared pipe), for
// which a read or write gives EAGAIN instead of waiting. The flag is left as it is: the process
// that shares the descriptor may rely on it.

namespace signal_file::detail {

// Waits until the descriptor is ready for the poll events (POLLIN or POLLOUT), or has an error
// or hang-up for the next read or write to report. 0, or the errno of a failed poll.
int wait_until_ready(int fd, short events);

// Whether a read or write failed only because the descriptor does not block.
bool would_block(int error);

}  // namespace signal_file::detail
