/*
 * Opens and closes the signal file, joining a destination, which holds the file, to a channel,
 * which buffers its text. Each failure ends the run through fail_run or report_failed_check, so a
 * later step runs only if the earlier ones succeeded.
 */
#include "signal_file_output.hpp"

#include <signal.h>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"

namespace signal_file::detail {
namespace {

// An empty sentence means success.
void fail_if(const Sentence& failure) {
  if (!failure.empty()) fail_run(ExitStatus::write_failed, failure);
}

}  // namespace

void SignalFileOutput::open(std::string_view name) {
  if (destination_.is_open()) report_failed_check("a signal file was opened while another was open.");
  // Trimmed before the checks, so a name of blanks alone counts as empty and trailing blanks do
  // not count towards the length.
  name = without_trailing_blanks(name);
  if (name.empty()) fail_run(ExitStatus::write_failed, "the file name is blank: a signal file needs a name.");
  if (name.find('\0') != std::string_view::npos) {
    fail_run(ExitStatus::write_failed, "the file name holds a NUL character.");
  }
  if (name.size() > max_path_length) {
    fail_run(ExitStatus::write_failed, Sentence()
                                           << "the file name of " << name.size() << " characters is longer than the "
                                           << max_path_length << " allowed.");
  }
  // A write beyond the file size limit then fails and the run says so, where the signal would end
  // it at once.
  ::signal(SIGXFSZ, SIG_IGN);
  fail_if(destination_.open("signal file", name));
  channel_.connect(destination_.fd());
}

void SignalFileOutput::close() {
  if (!destination_.is_open()) report_failed_check("the signal file was closed while none was open.");
  // The order matters: the flush may bring the first write error, connect(-1) would clear it, and
  // the commit must not name a file whose writing failed.
  channel_.flush();
  if (channel_.error() != 0) fail_if(cannot_write(destination_.output(), channel_.error()));
  channel_.connect(-1);
  fail_if(destination_.commit());
}

}  // namespace signal_file::detail
