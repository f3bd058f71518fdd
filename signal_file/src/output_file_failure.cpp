/*
 * Builds the sentences for a signal file that could not be written and ends the run with them. The
 * specific reports all go through fail_to_write_because, so none returns.
 */
#include "output_file_failure.hpp"

#include <cstring>
#include <string>

#include "reply_refusal.hpp"
#include "signal_file/run_control.hpp"

namespace signal_file::detail {

// The reason comes without a full stop, which is added here.
void fail_to_write_because(std::string_view name, std::string_view reason) {
  fail_run(ExitStatus::write_failed, "the signal file " + quoted(name, shown_name_length) +
                                         " could not be written: " + std::string(reason) + ".");
}

// The error is an errno value: ENOSPC gives "No space left on device" as the reason.
void fail_to_write(std::string_view name, int error) { fail_to_write_because(name, std::strerror(error)); }

void fail_not_a_directory(std::string_view name, std::string_view not_directory) {
  fail_to_write_because(name, quoted(not_directory, shown_name_length) + " is not a directory");
}

void fail_untrusted_link(std::string_view name, std::string_view link) {
  fail_to_write_because(name, "the symbolic link " + quoted(link, shown_name_length) +
                                  " is in a sticky, world-writable directory and belongs to neither this user nor "
                                  "the directory's owner, so it is not followed");
}

}  // namespace signal_file::detail
