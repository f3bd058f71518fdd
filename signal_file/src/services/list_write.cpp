
/*
 * Writes one text as a console record with a blank in front, and reports any channel but the
 * console's output.
 */
#include "program_run.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {

void list_write(Channel channel, std::string_view text) {
  if (channel != Channel::console_output && channel != Channel::default_output) {
    report_failed_check("list_write was asked to write a channel other than the console output.");
  }
  detail::program_run().console_output.write_record(" ", text);
}

}  // namespace signal_file
