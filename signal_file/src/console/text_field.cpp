/*
 * The width parsed from a format decides which characters of a field reach the fixed-length
 * target.
 */
#include "text_field.hpp"

#include <charconv>

namespace signal_file::detail {

std::optional<std::size_t> text_field_width(std::string_view format, std::size_t target_length) {
  // Three characters at least, so format.front() after stripping the parentheses has one to read.
  if (format.size() < 3 || format.front() != '(' || format.back() != ')') return std::nullopt;
  format = format.substr(1, format.size() - 2);
  if (format.front() != 'a' && format.front() != 'A') return std::nullopt;
  format.remove_prefix(1);
  if (format.empty()) return target_length;
  std::size_t width = 0;
  const auto [end, error] = std::from_chars(format.data(), format.data() + format.size(), width);
  // Refuses overflow, a zero width and trailing text, as in "(a5x)".
  if (error != std::errc{} || end != format.data() + format.size() || width == 0) return std::nullopt;
  return width;
}

void store_text_field(std::string_view kept, std::size_t width, std::span<char> target) {
  // Width 10 into 4 characters skips 6 and stores positions 6 to 9, blank where kept ends sooner.
  const std::size_t skipped = width > target.size() ? width - target.size() : 0;
  for (std::size_t i = 0; i < target.size(); ++i) {
    const std::size_t position = skipped + i;
    target[i] = position < kept.size() ? kept[position] : ' ';
  }
}

}  // namespace signal_file::detail
