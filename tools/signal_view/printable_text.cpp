/*
 * Escapes byte by byte, so a character of several bytes is not judged as a whole.
 */
#include "printable_text.hpp"

#include "signal_file/sentence.hpp"

namespace signal_view {

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) shown += signal_file::escaped_byte(c).view();
  return shown;
}

}  // namespace signal_view
