/*
 * Recognises a header record by its first eleven columns, without converting the count.
 */
#include "signal_file_layout.hpp"

#include "character_class.hpp"

namespace signal_file::detail {

bool is_header_record(std::string_view record) {
  if (record.size() <= format_start || record[format_start] != '(' || !is_digit(record[count_width - 1])) return false;
  // Column 10 is known to hold a digit, so neither scan runs past it.
  std::size_t i = 0;
  while (record[i] == ' ') ++i;
  if (record[i] == '+' || record[i] == '-') ++i;
  while (i < count_width && is_digit(record[i])) ++i;
  return i == count_width;
}

}  // namespace signal_file::detail
