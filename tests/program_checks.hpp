#pragma once
// Checks shared by the end-to-end tests of the programs: the one-line diagnostic of a refused
// run, and the samples of a signal file read back as numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "program_harness.hpp"

namespace program_harness {

// The run ended with the status, and standard error holds exactly one line "<program>: <sentence>".
inline void expect_one_diagnostic(const ProgramRun& run, int status, const std::string& program) {
  EXPECT_EQ(run.exit_status, status);
  const std::string& error = run.standard_error;
  EXPECT_EQ(error.rfind(program + ": ", 0), 0u) << error;
  EXPECT_GT(error.size(), program.size() + 3) << error;
  EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The numbers of a signal file's data records, which start after `header_line` (counted from 1).
inline std::vector<float> samples_of(const std::string& file, std::size_t header_line) {
  const std::vector<std::string> lines = lines_of(file);
  std::vector<float> samples;
  for (std::size_t i = header_line; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    for (std::string field; in >> field;) samples.push_back(std::strtof(field.c_str(), nullptr));
  }
  return samples;
}

}  // namespace program_harness
