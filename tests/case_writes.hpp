#pragma once
// Cases written one after another into one file through formatted_write, each followed by a
// record of its own, then cut apart again: what each case wrote, its line ends included.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_directory.hpp"
#include "signal_file/text_io.hpp"

namespace test_files {

// write_case(i) writes case i into Channel::signal_file.
template <typename WriteCase>
std::vector<std::string> writes_of_cases(const std::string& path, std::size_t count, WriteCase write_case) {
  constexpr std::string_view separator = "<end of case>";
  signal_file::open_output_file(path);
  for (std::size_t i = 0; i < count; ++i) {
    write_case(i);
    signal_file::formatted_write(signal_file::Channel::signal_file, "(a)", {separator});
  }
  signal_file::close_output_file();
  const std::string bytes = file_contents(path);
  std::vector<std::string> written;
  for (std::size_t from = 0; written.size() < count;) {
    const std::size_t end = bytes.find(std::string(separator) + "\n", from);
    written.push_back(bytes.substr(from, end - from));
    from = end == std::string::npos ? bytes.size() : end + separator.size() + 1;
  }
  return written;
}

}  // namespace test_files
