#include "signal_file_layout.hpp"

namespace signal_file::detail {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_header_record(std::string_view record) {
  if (record.size() <= format_start || record[format_start] != '(' || !is_digit(record[count_width - 1])) return false;
  std::size_t i = 0;
  while (record[i] == ' ') ++i;
  if (record[i] == '+' || record[i] == '-') ++i;
  while (i < count_width && is_digit(record[i])) ++i;
  return i == count_width;
}

}  // namespace signal_file::detail
