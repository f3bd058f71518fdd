/*
 * Reports a signal file that cannot be written and ends the run. Each function hands its reason to
 * fail_to_write_because, the one place that calls fail_run, so control does not come back and
 * callers need no path after it.
 */
#include "output_file_failure.hpp"

#include <cstring>

#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file::detail {

// The longest: a name and a link, both quoted whole, and the words around them.
static_assert(2 * Quoted::longest(quoted_name_length) + 200 <= Sentence::capacity, "a write's failure fits whole");

void fail_to_write_because(std::string_view name, std::string_view reason) {
  fail_run(ExitStatus::write_failed, Sentence() << "the signal file " << quoted(name, quoted_name_length)
                                                << " could not be written: " << reason << ".");
}

// The error is passed as a number, so a caller must save errno before any cleanup that could
// change it.
void fail_to_write(std::string_view name, int error) { fail_to_write_because(name, std::strerror(error)); }

void fail_not_a_directory(std::string_view name, std::string_view not_directory) {
  // No period here, as the shared sentence adds it.
  fail_to_write_because(name, Sentence() << quoted(not_directory, quoted_name_length) << " is not a directory");
}

void fail_untrusted_link(std::string_view name, std::string_view link) {
  fail_to_write_because(name, Sentence() << "the symbolic link " << quoted(link, quoted_name_length)
                                         << " is in a sticky, world-writable directory and belongs to neither this "
                                            "user nor the directory's owner, so it is not followed");
}

}  // namespace signal_file::detail
