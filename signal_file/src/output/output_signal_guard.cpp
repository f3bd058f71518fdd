/*
 * Keeps a small table of temporary files and, while any slot is taken, a handler on the ending
 * signals that unlinks the files marked as existing and raises the signal again under its former
 * action. A caller takes a guard, marks the file once it exists, unmarks it when the name is gone,
 * and releases the guard. Guards are taken and released with signals blocked, so the handler meets
 * no half-filled slot.
 */
#include "output_signal_guard.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace signal_file::detail {
namespace {

// The signals whose default action ends the process, but SIGKILL, which cannot be caught, and
// SIGPIPE (see the header); the real-time signals are added at run time.
constexpr std::array fixed_ending_signals{
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

struct Temporary {
  bool taken = false;
  int directory_fd = -1;
  const char* name = nullptr;
  // Written by normal code and by the handler, hence volatile sig_atomic_t: a store that a signal
  // cannot split.
  volatile sig_atomic_t exists = 0;
};

struct Handlers {
  int guards = 0;
  // True only where the handler here stands in for `previous`; a signal left ignored stays false,
  // and restoring skips it.
  std::array<bool, NSIG> replaced{};
  std::array<struct sigaction, NSIG> previous{};
};

// The process's own, as the signal handler must reach them and is handed nothing: the one state
// of output/.
std::array<Temporary, max_guarded_temporaries> temporaries;
Handlers handlers;

extern "C" void remove_temporaries_and_reraise(int signal_number) {
  for (Temporary& temporary : temporaries) {
    if (temporary.exists != 0) {
      ::unlinkat(temporary.directory_fd, temporary.name, 0);
      temporary.exists = 0;
    }
  }
  // Blocked while this handler runs, the signal is taken as before once it returns.
  ::sigaction(signal_number, &handlers.previous[static_cast<std::size_t>(signal_number)], nullptr);
  // The former action is back already, so restore_handlers leaves this signal alone if that action
  // lets the run go on.
  handlers.replaced[static_cast<std::size_t>(signal_number)] = false;
  ::raise(signal_number);
}

void replace(int signal_number, const struct sigaction& action) {
  const auto index = static_cast<std::size_t>(signal_number);
  struct sigaction& previous = handlers.previous[index];
  if (::sigaction(signal_number, nullptr, &previous) != 0) return;
  // sa_handler has a meaning only without SA_SIGINFO, as both kinds of handler may share storage.
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
  handlers.replaced[index] = ::sigaction(signal_number, &action, nullptr) == 0;
}

void set_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_temporaries_and_reraise;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (const int signal_number : fixed_ending_signals) replace(signal_number, action);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) replace(signal_number, action);
}

void restore_handlers() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const auto index = static_cast<std::size_t>(signal_number);
    if (handlers.replaced[index]) ::sigaction(signal_number, &handlers.previous[index], nullptr);
    handlers.replaced[index] = false;
  }
}

}  // namespace

int guard_temporary(int directory_fd, const char* name) {
  const SignalsBlocked blocked;
  for (int guard = 0; guard < max_guarded_temporaries; ++guard) {
    Temporary& temporary = temporaries[static_cast<std::size_t>(guard)];
    if (temporary.taken) continue;
    temporary.taken = true;
    temporary.directory_fd = directory_fd;
    temporary.name = name;
    temporary.exists = 0;
    // With two guards the count goes from 0 to 2 and the handlers are set once; the release that
    // brings it back to 0 restores them.
    if (handlers.guards++ == 0) set_handlers();
    return guard;
  }
  return -1;
}

// The guard is used as an index unchecked, so -1 must not be passed here, though release accepts
// it.
void mark_temporary_existing(int guard, bool existing) {
  temporaries[static_cast<std::size_t>(guard)].exists = existing ? 1 : 0;
}

void release_temporary_guard(int guard) {
  if (guard < 0) return;
  const SignalsBlocked blocked;
  Temporary& temporary = temporaries[static_cast<std::size_t>(guard)];
  if (!temporary.taken) return;
  temporary.exists = 0;
  temporary.taken = false;
  if (--handlers.guards == 0) restore_handlers();
}

// Saving the former mask lets blocks nest: the inner object gives back the outer one's full mask,
// and signals held back arrive when the outer one ends.
SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsBlocked::~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace signal_file::detail
