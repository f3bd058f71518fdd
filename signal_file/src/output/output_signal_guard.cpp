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

struct Guard {
  bool set = false;
  int directory_fd = -1;
  const char* name = nullptr;
  std::array<bool, NSIG> replaced{};
  std::array<struct sigaction, NSIG> previous{};
};

Guard guard;
volatile sig_atomic_t temporary_exists = 0;

extern "C" void remove_temporary_and_reraise(int signal_number) {
  if (temporary_exists != 0) {
    ::unlinkat(guard.directory_fd, guard.name, 0);
    temporary_exists = 0;
  }
  // Blocked while this handler runs, the signal is taken as before once it returns.
  ::sigaction(signal_number, &guard.previous[static_cast<std::size_t>(signal_number)], nullptr);
  guard.replaced[static_cast<std::size_t>(signal_number)] = false;
  ::raise(signal_number);
}

void replace(int signal_number, const struct sigaction& action) {
  const auto index = static_cast<std::size_t>(signal_number);
  struct sigaction& previous = guard.previous[index];
  if (::sigaction(signal_number, nullptr, &previous) != 0) return;
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
  guard.replaced[index] = ::sigaction(signal_number, &action, nullptr) == 0;
}

}  // namespace

void guard_temporary(int directory_fd, const char* name) {
  guard.directory_fd = directory_fd;
  guard.name = name;
  temporary_exists = 0;
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_reraise;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (const int signal_number : fixed_ending_signals) replace(signal_number, action);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) replace(signal_number, action);
  guard.set = true;
}

void mark_temporary_existing(bool existing) { temporary_exists = existing ? 1 : 0; }

void release_temporary_guard() {
  if (!guard.set) return;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const auto index = static_cast<std::size_t>(signal_number);
    if (guard.replaced[index]) ::sigaction(signal_number, &guard.previous[index], nullptr);
    guard.replaced[index] = false;
  }
  temporary_exists = 0;
  guard.set = false;
}

SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsBlocked::~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace signal_file::detail
