/*
 * Settles a program's arguments: it returns only when there are none, and otherwise ends the run,
 * in order after showing the help or version, or as refused.
 */
#include "signal_file/command_line.hpp"

#include "program_run.hpp"
#include "signal_file/limits.hpp"
#include "signal_file/run_control.hpp"
#include "signal_file/sentence.hpp"

namespace signal_file {
namespace {

// Every dialog program ends its usage text with these.
constexpr std::string_view exit_statuses = R"(
Exit status:
  0  the run ended in order
  1  a reply was refused or could not be read
  2  an output could not be written: the signal file, or the console
  3  an internal check failed)";

}  // namespace

std::string_view project_version() { return SIGNAL_FILE_VERSION; }

void take_command_line(std::span<char* const> arguments, std::string_view usage) {
  // An empty span also returns here, so arguments[0] and arguments[1] exist below.
  if (arguments.size() <= 1) return;
  const std::string_view program(arguments[0]);
  const std::string_view option(arguments[1]);
  detail::OutputChannel& console = detail::program_run().console_output;
  if (arguments.size() == 2 && (option == "--help" || option == "-h")) {
    console.write_record(usage, exit_statuses);
    // stop_run flushes the console before it exits, so the usage text gets out.
    stop_run();
  }
  if (arguments.size() == 2 && option == "--version") {
    // For /usr/bin/tool the last slash is at 8 and the name starts at 9; without a slash the whole
    // text is taken.
    const std::size_t slash = program.rfind('/');
    console.write_record(program.substr(slash == std::string_view::npos ? 0 : slash + 1),
                         Sentence() << " " << project_version());
    stop_run();
  }
  fail_run(ExitStatus::reply_refused,
           Sentence() << "the argument " << quoted(option, quoted_reply_length)
                      << " is not known: the program takes its parameters from the dialog (see --help).");
}

}  // namespace signal_file
