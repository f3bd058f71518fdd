#pragma once
// A signal as a test case names it: "HUP", "TERM", and a real-time signal by its place after
// SIGRTMIN, "RTMIN_5", as the C library gives those no abbreviation.

#include <signal.h>
#include <string.h>

#include <string>

namespace test_signals {

inline std::string signal_name(int signal_number) {
  const char* const abbreviation = ::sigabbrev_np(signal_number);
  return abbreviation != nullptr ? abbreviation : "RTMIN_" + std::to_string(signal_number - SIGRTMIN);
}

}  // namespace test_signals
