/*
 * Holds the help text as one compile-time string view, usable without allocation or initialisation
 * at run time.
 */
#pragma once
// What `triangle_signal --help` (or -h) shows, before the exit statuses that every program shares.

#include <string_view>

// The raw literal keeps the backslash in the printf example as typed, and its text starts right
// after the parenthesis so that no blank line comes first. In that example, period 2 at interval
// 0.05 makes 40 intervals, so 200 samples span five periods.
inline constexpr std::string_view triangle_usage =
    R"(Usage: triangle_signal [-h | --help | --version]

Makes triangle-wave test signals: a ramp from zero over the first quarter period, then a
triangle between plus and minus the amplitude. Each pass of the dialog writes one signal file;
every parameter comes from the dialog, asked on standard output and answered on standard input.

Questions, in order:
  Filename for the test signal?     the file to write, named by the whole reply
  Number of samples?                a whole number up to 66000
  Sampling interval?                a real other than 0, in seconds
  Triangle. Period? [0=no more]:    a real in the unit of the sampling interval; 0 ends the run
  Amplitude?                        a real
  format? <cr>=(8f9.3):             a Fortran format for the samples, such as (5f12.5), at most
                                    20 characters; an empty reply takes (8f9.3)
  Done. Another signal? (y/n)       y asks for another signal; anything else ends the run

From an answer file, one reply per line:
  printf '%s\n' tri.dat 200 0.05 2 2.5 '' n | triangle_signal
)";
