#include "edit_bits.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace signal_file::detail {

EditedField edit_bits(std::span<char> out, const DataEdit& edit, std::uint64_t bits) {
  const std::int32_t width = edit.width;
  if (edit.digits == 0 && bits == 0) {
    const std::size_t blanks = width == 0 ? 1 : static_cast<std::size_t>(width);
    std::fill_n(out.begin(), blanks, ' ');
    return {blanks};
  }
  const int digit_bits = edit.descriptor == DataDescriptor::b ? 1 : edit.descriptor == DataDescriptor::o ? 3 : 4;
  constexpr std::string_view digit_of = "0123456789ABCDEF";
  std::array<char, 64> digits{};  // the last digit_count of them
  std::size_t digit_count = 0;
  do {
    digits[digits.size() - ++digit_count] = digit_of[bits & ((std::uint64_t{1} << digit_bits) - 1)];
    bits >>= digit_bits;
  } while (bits != 0);
  const auto min_digits = static_cast<std::size_t>(std::max(edit.digits, std::int32_t{0}));
  const std::size_t zeros = min_digits > digit_count ? min_digits - digit_count : 0;
  const std::size_t needed = zeros + digit_count;
  const std::size_t length = width == 0 ? needed : static_cast<std::size_t>(width);
  if (needed > length) {
    std::fill_n(out.begin(), length, '*');
    return {length, true};
  }
  auto next = std::fill_n(out.begin(), length - needed, ' ');
  next = std::fill_n(next, zeros, '0');
  std::copy_n(digits.end() - static_cast<std::ptrdiff_t>(digit_count), digit_count, next);
  return {length};
}

}  // namespace signal_file::detail
