#pragma once
// Runs a built program as an operator at a terminal would: its standard input and output are a
// pseudo-terminal, on which the input is typed, while standard error, the exit status and the
// files are recorded as run_program records them.
//
//   ProgramRun run = run_at_terminal(PROGRAM_PATH, "sig.dat\nabc\n12\n...");
//
// The terminal reads lines as a terminal does (canonical mode) but echoes nothing and leaves the
// program's line ends alone, so that standard output holds exactly the bytes the program wrote.
// end_of_input_key at the start of a line ends the input as Ctrl-D does: the read that meets it
// finds the end of input, and a later one would wait for more.

#include <string>
#include <string_view>

#include "program_harness.hpp"

namespace program_harness {

inline constexpr char end_of_input_key = '\x04';

// Where the program's standard output goes: the terminal, or a pipe (as to tee) whose bytes the
// run records.
enum class TerminalOutput { terminal, pipe };

ProgramRun run_at_terminal(const std::string& program_path, std::string_view typed,
                           TerminalOutput output = TerminalOutput::terminal);

}  // namespace program_harness
