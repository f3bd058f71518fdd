/*
 * Formats numbers into a 32-character stack buffer: to_chars gives the shortest text that reads
 * back the same, snprintf six significant digits.
 */
#include "number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace signal_view {

std::string shortest_text(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

std::string shortest_double_text(double value) {
  std::array<char, 32> text{};
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

std::string six_digits_text(double value) {
  std::array<char, 32> text{};
  // Negative zero compares equal to 0.0, so it is replaced by plain zero here and prints "0", not
  // "-0".
  const int length = std::snprintf(text.data(), text.size(), "%.6g", value == 0.0 ? 0.0 : value);
  return {text.data(), static_cast<std::size_t>(length)};
}

}  // namespace signal_view
