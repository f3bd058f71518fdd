#include "edit_integer.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace signal_file::detail {

EditedField edit_integer(std::span<char> out, const DataEdit& edit, std::int32_t value) {
  const std::int32_t width = edit.width;
  // Of G, d is no minimum digit count.
  const std::int32_t min_digits = edit.descriptor == DataDescriptor::i ? edit.digits : -1;
  std::array<char, 10> magnitude{};
  const std::uint32_t absolute = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::size_t digit_count = static_cast<std::size_t>(
      std::to_chars(magnitude.data(), magnitude.data() + magnitude.size(), absolute).ptr - magnitude.data());
  // Under Iw.0 a zero has no digits and no sign: the field is blank (one blank for I0.0).
  if (min_digits == 0 && value == 0) {
    const std::size_t blanks = width == 0 ? 1 : static_cast<std::size_t>(width);
    std::fill_n(out.begin(), blanks, ' ');
    return {blanks};
  }
  const std::size_t zeros =
      min_digits > static_cast<std::int32_t>(digit_count) ? static_cast<std::size_t>(min_digits) - digit_count : 0;
  const bool has_sign = value < 0 || edit.plus_sign;
  const std::size_t needed = (has_sign ? 1 : 0) + zeros + digit_count;
  const std::size_t length = width == 0 ? needed : static_cast<std::size_t>(width);
  if (needed > length) {
    std::fill_n(out.begin(), length, '*');
    return {length, true};
  }
  auto next = std::fill_n(out.begin(), length - needed, ' ');
  if (has_sign) *next++ = value < 0 ? '-' : '+';
  next = std::fill_n(next, zeros, '0');
  std::copy_n(magnitude.begin(), digit_count, next);
  return {length};
}

}  // namespace signal_file::detail
