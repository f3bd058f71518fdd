#pragma once
// Keeps named temporary files from outliving the run. While one is guarded, every signal whose
// default action ends the process removes the temporaries first, then takes the course it had
// before: a signal that was ignored when the guard was set stays ignored (nohup, a background job
// of a script). SIGPIPE is not among them: the programs ignore it from their start, so that a
// broken pipe is a failed write. SIGKILL and a power loss cannot be caught: hence the unnamed file
// wherever the file system has one (output_new_file.hpp).

#include <signal.h>

namespace signal_file::detail {

// As many temporaries as may be written at once: a signal file and a whole file besides.
inline constexpr int max_guarded_temporaries = 4;

// Guards the temporary `name` in the directory `directory_fd`; both must stay valid until
// release. The handlers are set with the first guard. The guard's number, or -1 when all are
// taken. Nothing is removed until the temporary is marked as existing.
int guard_temporary(int directory_fd, const char* name);
void mark_temporary_existing(int guard, bool existing);
// Gives the guard up; the handlers are restored with the last.
void release_temporary_guard(int guard);

// Every signal that can be blocked is held back for the life of the object: the few steps between
// making a name and recording it cannot be cut apart.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace signal_file::detail
