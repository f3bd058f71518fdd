#pragma once
// What a program's run holds while it goes: its console, its signal file, and the one transfer
// that each formatted output goes through in turn, in fixed storage, as a signal makes no heap
// allocation. The services name their channels as a Fortran program names its units, and a run
// ends from wherever a check fails, so the run is the process's own: program_run() is the one
// place that holds it.

#include <unistd.h>

#include "console_reader.hpp"
#include "output_channel.hpp"
#include "run_outputs.hpp"
#include "signal_file_output.hpp"
#include "transfer.hpp"

namespace signal_file::detail {

class ProgramRun final : public RunOutputs {
 public:
  constexpr ProgramRun() : console_output(STDOUT_FILENO, true), console_input(STDIN_FILENO) {}
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun() = default;

  OutputChannel console_output;
  ConsoleReader console_input;
  SignalFileOutput signal_file;
  Transfer transfer;
  // The records of a check that learns which samples are written as asterisks go here, and are
  // kept nowhere.
  OutputChannel discarded{-1};

  void flush_console() override;
  void flush_console_unreported() override;
  void abandon_output_file() override;
};

// The run, whose outputs the run's end settles.
ProgramRun& program_run();

}  // namespace signal_file::detail
