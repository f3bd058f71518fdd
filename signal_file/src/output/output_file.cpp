#include "output_file.hpp"

#include <signal.h>

#include <string_view>

#include "output_channel.hpp"
#include "output_destination.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"
#include "signal_file/signal_file.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {
namespace {

// The one signal file; fixed storage, as it is used while a signal is written.
detail::Destination signal_file_output;

void fail_if(const Sentence& failure) {
  if (!failure.empty()) fail_run(ExitStatus::write_failed, failure);
}

}  // namespace

void open_output_file(std::string_view name) {
  if (signal_file_output.is_open()) report_failed_check("a signal file was opened while another was open.");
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
  fail_if(signal_file_output.open("signal file", name));
  detail::signal_file_channel().connect(signal_file_output.fd());
}

void close_output_file() {
  if (!signal_file_output.is_open()) report_failed_check("the signal file was closed while none was open.");
  detail::OutputChannel& channel = detail::signal_file_channel();
  channel.flush();
  if (channel.error() != 0) fail_if(detail::cannot_write(signal_file_output.output(), channel.error()));
  channel.connect(-1);
  fail_if(signal_file_output.commit());
}

namespace detail {

void abandon_output_file() { signal_file_output.abandon(); }

}  // namespace detail
}  // namespace signal_file
