/*
 * Holds the help text of table_motion_signal as a constant that is fixed at compile time.
 */
#pragma once
// What `table_motion_signal --help` (or -h) shows, before the exit statuses that every program shares.

#include <string_view>

// A raw string, so the \n and the quotes of the example show as typed. The questions and the limit
// of 66000 are written out by hand and must be changed along with the dialog. In the example, 5 /
// 0.05 gives 100 samples between events and 0.5 / 0.05 a pulse of 10, so 600 samples hold (600 -
// 100) / 100 = 5 pulses.
inline constexpr std::string_view table_motion_usage =
    R"(Usage: table_motion_signal [-h | --help | --version]

Makes simulated table-motion test signals: zero but for a half-sine pulse of the given half-period
every 5 seconds, alternating in sign, the first at half amplitude. Each pass of the dialog writes
one signal file; every parameter comes from the dialog, asked on standard output and answered on
standard input.

Questions, in order:
  Filename for the test signal?     the file to write, named by the whole reply
  Number of samples?                a whole number up to 66000
  Sampling interval?                a real other than 0, in seconds
  simulated table motion, every 5 s. half-period?
                                    a real, in seconds, shorter than 5 s
  Amplitude?                        a real
  format? <cr>=(8f9.3):             a Fortran format for the samples, such as (5f12.5), at most
                                    20 characters; an empty reply takes (8f9.3)
  Done. Another signal? (y/n)       y asks for another signal; anything else ends the run

From an answer file, one reply per line:
  printf '%s\n' table1.dat 600 0.05 0.5 2 '' n | table_motion_signal
)";
