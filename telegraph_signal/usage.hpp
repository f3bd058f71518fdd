/*
 * Holds the help text as one compile-time constant, which lists the dialog's questions in the
 * order they are asked and ends with an answer file that replies to each of them.
 */
#pragma once
// What `telegraph_signal --help` (or -h) shows, before the exit statuses that every program shares.

#include <string_view>

// The text starts right after the opening parenthesis, because the command-line test expects
// "Usage:" as the first bytes. The raw string keeps the backslashes of the printf line as typed.
// In that example a clock interval of 25 at 0.01 s gives a tick every 0.25 s.
inline constexpr std::string_view telegraph_usage =
    R"(Usage: telegraph_signal [-h | --help | --version]

Makes one random-telegraph test signal: a square signal of the given amplitude whose sign may flip
at every clock tick, optionally shaped by a half-sine taper over the whole record, and writes it
into one signal file. The random sequence is the same in every run. Every parameter comes from
the dialog, asked on standard output and answered on standard input.

Questions, in order:
  Number of samples?                a whole number up to 120000
  Sampling interval?                a real, in seconds
  clock interval as a multiple of the sampling interval:
                                    a whole number of at least 1
  Amplitude?                        a real
  Filename for the test signal?     the file to write, named by the whole reply
  Apply sine taper? (y/n):          y applies the taper
  Fortran format, default <cr>= (8f9.3) :
                                    a Fortran format for the samples, such as (5f12.5), at most
                                    20 characters; an empty reply takes (8f9.3)

From an answer file, one reply per line:
  printf '%s\n' 1000 0.01 25 1.5 telegr.dat y '' | telegraph_signal
)";
