#pragma once
// Keeps a named temporary file from outliving the run. While it is guarded, every signal whose
// default action ends the process removes the temporary first, then takes the course it had
// before: a signal that was ignored when the guard was set stays ignored (nohup, a background job
// of a script). SIGPIPE is not among them: it is ignored from the program's start, so that a
// broken pipe is a failed write. SIGKILL and a power loss cannot be caught: hence the unnamed file
// wherever the file system has one (output_new_file.hpp).

#include <signal.h>

namespace signal_file::detail {

// Sets the handlers for the temporary `name` in the directory `directory_fd`; both must stay
// valid until release. Nothing is removed until the temporary is marked as existing.
void guard_temporary(int directory_fd, const char* name);
void mark_temporary_existing(bool existing);
// Restores the handlers the guard replaced; nothing happens when none are set.
void release_temporary_guard();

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
