#pragma once
// The dialog programs take every parameter from the dialog; on the command line they answer only
// --help or -h (the usage text on standard output) and --version, and refuse anything else.

#include <span>
#include <string_view>

namespace signal_file {

// The project's version, as CMake's project() gives it.
std::string_view project_version();

// Called at the start of main, after set_program_name. With no argument it returns and the dialog
// starts. "--help" (or "-h") writes the usage text, then the exit statuses, and "--version" the program's name and
// version to standard output, and end the run in order; any other argument ends it with status 1.
void take_command_line(std::span<char* const> arguments, std::string_view usage);

}  // namespace signal_file
