/*
 * Fills a text's field with leading blanks, then the characters that fit.
 */
#include "edit_text.hpp"

#include <algorithm>

namespace signal_file::detail {

std::size_t edit_text(std::span<char> out, const DataEdit& edit, std::string_view text) {
  const std::size_t length = text_field_length(edit, text);
  const std::size_t kept = std::min(length, text.size());
  // "abc" under width 5 gets two blanks, "abcde" under width 3 none.
  const auto next = std::fill_n(out.begin(), length - kept, ' ');
  std::copy_n(text.begin(), kept, next);
  return length;
}

}  // namespace signal_file::detail
