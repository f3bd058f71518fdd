/*
 * Ends the run with a status and, on failure, one line on standard error that starts with the
 * program's name. The failure reports all pass through fail_run, which ends in stop_run, so none
 * of them returns to its caller.
 */
#include "signal_file/run_control.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "output_channel.hpp"
#include "output_file.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file {
namespace {

std::array<char, 64> program_name{};
std::size_t program_name_length = 0;

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // Nothing is left to report an error to, so the rest of the message is given up.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void set_program_name(std::string_view name) {
  // A name of 70 characters is cut to the 64 that the line in fail_run has room for.
  program_name_length = std::min(name.size(), program_name.size());
  std::copy_n(name.begin(), program_name_length, program_name.begin());
}

void stop_run(ExitStatus status) {
  detail::console_output_channel().flush();
  detail::abandon_output_file();
  // _Exit runs no destructors or exit handlers, hence the explicit flush and abandon before it.
  std::_Exit(static_cast<int>(status));
}

void fail_run(ExitStatus status, std::string_view sentence) {
  // Console output goes out before the message; the second flush, in stop_run, then finds the
  // buffer empty.
  detail::console_output_channel().flush();
  // One write of the whole line, which a sentence cut to its storage cannot outgrow.
  FixedSentence<program_name.size() + 2 + Sentence::capacity + 1> line;
  line << std::string_view(program_name.data(), program_name_length) << ": "
       << sentence.substr(0, Sentence::capacity) << "\n";
  write_all(STDERR_FILENO, line);
  stop_run(status);
}

void report_failed_check(std::string_view sentence) { fail_run(ExitStatus::check_failed, sentence); }

void report_index_out_of_bounds(std::int64_t index, std::int64_t low, std::int64_t high, std::string_view what) {
  report_failed_check(Sentence() << "index " << index << " of " << what << " is outside the bounds " << low << " to "
                                 << high << ".");
}

}  // namespace signal_file
