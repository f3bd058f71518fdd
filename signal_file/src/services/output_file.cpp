// The signal_file channel's file, the run's own.

#include "program_run.hpp"
#include "signal_file/text_io.hpp"

namespace signal_file {

void open_output_file(std::string_view name) { detail::program_run().signal_file.open(name); }

void close_output_file() { detail::program_run().signal_file.close(); }

}  // namespace signal_file
