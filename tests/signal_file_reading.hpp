#pragma once
// Reading a signal file back in the end-to-end tests of the programs: its lines, and the samples
// of its data records as numbers.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace program_harness {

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
