#pragma once
// The outputs that a run holds open and that its end must settle: the console's buffer, written
// out, and a signal file not yet whole, given up. They belong to the layers above, which hand them
// over as they make them, so that a run can end from wherever a check fails.

namespace signal_file::detail {

class RunOutputs {
 public:
  // Writes out the console output; a write that fails ends the run with status 2.
  virtual void flush_console() = 0;
  // Writes out the console output, a failure unreported: the run fails already.
  virtual void flush_console_unreported() = 0;
  // Gives up a signal file still open, so that only a whole one is ever left.
  virtual void abandon_output_file() = 0;

 protected:
  RunOutputs() = default;
  RunOutputs(const RunOutputs&) = default;
  RunOutputs& operator=(const RunOutputs&) = default;
  ~RunOutputs() = default;
};

// The outputs the run's end settles from now on, which must live until the run ends.
void hand_over_run_outputs(RunOutputs& outputs);

}  // namespace signal_file::detail
