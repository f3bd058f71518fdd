#include "signal_file/run_control.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "run_outputs.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file {
namespace {

constexpr std::size_t program_name_capacity = 64;

// What the run is, settled as it starts. A run is the process's own: it ends with std::_Exit from
// wherever a check fails, even from a bound check of a FixedText that no caller hands a run to,
// so this is the one place that holds it.
struct Run {
  std::array<char, program_name_capacity> program_name{};
  std::size_t program_name_length = 0;
  // An operator at a terminal can answer again; a script's input cannot.
  bool replies_asked_again = false;
  // The console and the signal file, once a layer above has made them; none before.
  detail::RunOutputs* outputs = nullptr;
};

constinit Run the_run;

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A standard stream closed at start is opened on /dev/null the other way round (stdin for
// writing, stdout and stderr for reading), so its reads or writes still fail as on a closed one
// (EBADF), while no signal file the run opens takes its number and gets console text or a
// diagnostic mixed in.
void reserve_closed_standard_streams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // Every lower number is in use, so open takes this one.
    if (::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) < 0) return;
  }
}

// "<program>: <sentence>" on standard error in one write, which a sentence cut to its storage
// cannot outgrow.
void write_diagnostic(std::string_view sentence) {
  FixedSentence<program_name_capacity + 2 + Sentence::capacity + 1> line;
  line << std::string_view(the_run.program_name.data(), the_run.program_name_length) << ": "
       << sentence.substr(0, Sentence::capacity) << "\n";
  write_all(STDERR_FILENO, line);
}

// A signal file still open is given up, so that only a whole one is ever left.
[[noreturn]] void end_run(ExitStatus status) {
  if (the_run.outputs != nullptr) the_run.outputs->abandon_output_file();
  std::_Exit(static_cast<int>(status));
}

}  // namespace

void start_run(std::string_view name) {
  set_program_name(name);
  // Where the dialog's output goes (a terminal, or a pipe to tee) does not matter: who answers does.
  the_run.replies_asked_again = ::isatty(STDIN_FILENO) == 1;
  reserve_closed_standard_streams();
  // A write to a pipe or FIFO whose reader has gone then fails with EPIPE and the run reports it
  // as any failed write, where the signal would end it without a word.
  ::signal(SIGPIPE, SIG_IGN);
}

void set_program_name(std::string_view name) {
  the_run.program_name_length = std::min(name.size(), the_run.program_name.size());
  std::copy_n(name.begin(), the_run.program_name_length, the_run.program_name.begin());
}

void stop_run(ExitStatus status) {
  if (the_run.outputs != nullptr) the_run.outputs->flush_console();
  end_run(status);
}

void fail_run(ExitStatus status, std::string_view sentence) {
  // The run fails already: a console output that fails now is not reported over that.
  if (the_run.outputs != nullptr) the_run.outputs->flush_console_unreported();
  write_diagnostic(sentence);
  end_run(status);
}

void warn(std::string_view sentence) {
  if (the_run.outputs != nullptr) the_run.outputs->flush_console();
  write_diagnostic(sentence);
}

bool replies_asked_again() { return the_run.replies_asked_again; }

bool ask_again(std::string_view refusal) {
  if (refusal.empty()) return false;
  if (!the_run.replies_asked_again) fail_run(ExitStatus::reply_refused, refusal);
  warn(refusal);
  return true;
}

void report_failed_check(std::string_view sentence) { fail_run(ExitStatus::check_failed, sentence); }

void report_index_out_of_bounds(std::int64_t index, std::int64_t low, std::int64_t high, std::string_view what) {
  report_failed_check(Sentence() << "index " << index << " of " << what << " is outside the bounds " << low << " to "
                                 << high << ".");
}

void detail::hand_over_run_outputs(RunOutputs& outputs) { the_run.outputs = &outputs; }

}  // namespace signal_file
