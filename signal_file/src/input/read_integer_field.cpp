/*
 * Reads one field in a single left-to-right pass, settling blank and asterisk fields first, then
 * gathering the magnitude in 64 bits apart from its sign.
 */
#include "read_integer_field.hpp"

#include <cstddef>
#include <limits>

#include "character_class.hpp"

namespace signal_file::detail {

IntegerInput read_integer_field(std::string_view present, std::int32_t width, bool blank_zero) {
  present = present.substr(0, static_cast<std::size_t>(width));
  std::size_t at = present.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  // Blank fields have already returned, so at least one asterisk is present.
  if (present.find_first_not_of(" *") == std::string_view::npos) return {IntegerInput::Kind::asterisks};
  constexpr IntegerInput bad{IntegerInput::Kind::bad};

  const bool negative = present[at] == '-';
  if (present[at] == '+' || present[at] == '-') ++at;
  // The magnitude of the most negative value is one more than the largest.
  const std::int64_t bound = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  bool has_digits = false;
  for (; at < present.size(); ++at) {
    char c = present[at];
    if (c == ' ') {
      if (!blank_zero) continue;
      c = '0';
    }
    if (!is_digit(c)) return bad;
    magnitude = magnitude * 10 + (c - '0');
    // Testing after each digit keeps the next product within 21474836489, so a long field cannot
    // overflow 64 bits.
    if (magnitude > bound) return bad;
    has_digits = true;
  }
  // Reached by a lone sign, or a sign and blanks unless blank_zero made them digits.
  if (!has_digits) return bad;
  return {IntegerInput::Kind::number, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

}  // namespace signal_file::detail
