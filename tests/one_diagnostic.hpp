#pragma once
// The failure contract of every program as seen from outside: the status, and exactly one line
// "<program>: <sentence>" on standard error.

#include <gtest/gtest.h>

#include <string>

#include "program_harness.hpp"

namespace program_harness {

inline void expect_one_diagnostic(const ProgramRun& run, int status, const std::string& program) {
  EXPECT_EQ(run.exit_status, status);
  const std::string& error = run.standard_error;
  EXPECT_EQ(error.rfind(program + ": ", 0), 0u) << error;
  EXPECT_GT(error.size(), program.size() + 3) << error;
  EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

}  // namespace program_harness
