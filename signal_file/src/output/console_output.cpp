/*
 * Flushes the console channel and turns the error it recorded into the end of the run.
 */
#include "console_output.hpp"

#include <cstring>

#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {

void flush_console_output(OutputChannel& console) {
  console.flush();
  // An error from an earlier flush is still held and counts too.
  if (console.error() != 0) {
    fail_run(ExitStatus::write_failed,
             Sentence() << "the console output could not be written: " << std::strerror(console.error()) << ".");
  }
}

}  // namespace signal_file::detail
