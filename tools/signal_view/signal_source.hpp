#pragma once
// A signal file named on the command line, "-" being standard input, read whole or refused
// with a message that names the file, the line and the column. Fields of asterisks, values that
// did not fit when they were written, read as gaps, with one warning per file.

#include <string>
#include <string_view>

#include "signal.hpp"

namespace signal_view {

struct SignalReading {
  Signal signal;
  std::string failure;  // the refusal's message; "" when the file was read
  std::string warning;  // of the gaps; "" for none
};

SignalReading read_signal(std::string_view name);

}  // namespace signal_view
