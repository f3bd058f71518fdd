/*
 * Splits the bits into digits from the low end up, filling a buffer from its back, and leaves
 * padding and asterisks to write_digits_field.
 */
#include "edit_bits.hpp"

#include <array>
#include <string_view>

#include "digits_field.hpp"

namespace signal_file::detail {

EditedField edit_bits(std::span<char> out, const DataEdit& edit, std::uint64_t bits) {
  const int digit_bits = edit.descriptor == DataDescriptor::b ? 1 : edit.descriptor == DataDescriptor::o ? 3 : 4;
  constexpr std::string_view digit_of = "0123456789ABCDEF";
  std::array<char, 64> digits{};  // the last digit_count of them
  std::size_t digit_count = 0;
  // The body runs once even for bits of 0, giving the single "0" that write_digits_field looks for
  // under .0.
  do {
    digits[digits.size() - ++digit_count] = digit_of[bits & ((std::uint64_t{1} << digit_bits) - 1)];
    bits >>= digit_bits;
  } while (bits != 0);
  return write_digits_field(out, edit.width, edit.digits,
                            std::string_view(digits.end() - static_cast<std::ptrdiff_t>(digit_count), digit_count),
                            '\0');
}

}  // namespace signal_file::detail
