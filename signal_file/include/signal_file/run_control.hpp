#pragma once
// How a run starts, and how it ends: in order, on a refused reply, on a failed write (of the signal
// file or the console), or on a failed internal check.
// Every diagnostic is one line on standard error: "<program>: <sentence>".

#include <cstdint>
#include <string_view>

namespace signal_file {

enum class ExitStatus : int {
  in_order = 0,
  reply_refused = 1,
  write_failed = 2,
  check_failed = 3,
};

// Called first in main: names the program in every diagnostic, and makes every failed write a
// reported one: a broken pipe fails with EPIPE instead of ending the process, and a standard
// stream closed at start keeps failing as closed while no file the run opens takes its number.
// It also settles, once, whether a refused reply is asked again (see ask_again).
void start_run(std::string_view name);

// Names the program in every diagnostic.
void set_program_name(std::string_view name);

// Ends the run: console output is flushed, then the process exits with the status; a console
// output that cannot be written ends it with status 2 instead.
[[noreturn]] void stop_run(ExitStatus status = ExitStatus::in_order);

// Writes "<program>: <sentence>" to standard error, then ends the run with the status. The
// console output is flushed first; a failure of that is not reported, as the run fails already.
[[noreturn]] void fail_run(ExitStatus status, std::string_view sentence);

// Writes "<program>: <sentence>" to standard error, after the console output shown so far, and
// the run goes on: a warning that a reply was taken otherwise than it was typed.
void warn(std::string_view sentence);

// Whether standard input was a terminal at start_run: a person answers, who can answer again,
// where a script's input cannot.
bool replies_asked_again();

// What follows a reply refused for the reason `refusal`; an empty one refuses nothing, and false
// is returned. Where replies_asked_again(), the refusal is written as a warning and true is
// returned: the caller asks the same question again. Anywhere else the run ends with status 1,
// so that a script fails fast.
bool ask_again(std::string_view refusal);

// The run-time error report: a check of the program itself failed.
[[noreturn]] void report_failed_check(std::string_view sentence);

// The run-time error report for an index outside its declared bounds.
[[noreturn]] void report_index_out_of_bounds(std::int64_t index, std::int64_t low, std::int64_t high,
                                             std::string_view what);

// Ends the run with the run-time error report unless low <= index <= high.
inline void check_index(std::int64_t index, std::int64_t low, std::int64_t high, std::string_view what) {
  if (index < low || index > high) report_index_out_of_bounds(index, low, high, what);
}

}  // namespace signal_file
