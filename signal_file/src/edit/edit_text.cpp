#include "edit_text.hpp"

#include <algorithm>

namespace signal_file::detail {

std::size_t edit_text(std::span<char> out, bool has_width, std::int32_t width, std::string_view text) {
  const std::size_t length = has_width ? static_cast<std::size_t>(width) : text.size();
  const std::size_t kept = std::min(length, text.size());
  const auto next = std::fill_n(out.begin(), length - kept, ' ');
  std::copy_n(text.begin(), kept, next);
  return length;
}

}  // namespace signal_file::detail
