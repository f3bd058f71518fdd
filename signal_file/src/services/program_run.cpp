#include "program_run.hpp"

#include "console_output.hpp"

namespace signal_file::detail {
namespace {

// Initialized as the program is loaded: its buffers and transfer, some 0.5 MB, cost nothing until
// they are used.
constinit ProgramRun the_program_run;
// Before main, so that every end of the run settles them.
[[maybe_unused]] const bool outputs_handed_over = (hand_over_run_outputs(the_program_run), true);

}  // namespace

void ProgramRun::flush_console() { flush_console_output(console_output); }

void ProgramRun::flush_console_unreported() { console_output.flush(); }

void ProgramRun::abandon_output_file() { signal_file.abandon(); }

ProgramRun& program_run() { return the_program_run; }

}  // namespace signal_file::detail
