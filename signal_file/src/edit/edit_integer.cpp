/*
 * Converts the magnitude alone to decimal digits and hands the sign over separately, since
 * write_digits_field may have to put zeros between the two.
 */
#include "edit_integer.hpp"

#include <array>
#include <charconv>
#include <string_view>

#include "digits_field.hpp"

namespace signal_file::detail {

EditedField edit_integer(std::span<char> out, const DataEdit& edit, std::int32_t value) {
  // Of G, d is no minimum digit count.
  const std::int32_t min_digits = edit.descriptor == DataDescriptor::i ? edit.digits : -1;
  std::array<char, 10> magnitude{};
  // Negating in unsigned arithmetic keeps the least value defined: -2147483648 gives 2147483648,
  // whose ten digits just fill magnitude.
  const std::uint32_t absolute = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const char* const end = std::to_chars(magnitude.data(), magnitude.data() + magnitude.size(), absolute).ptr;
  const char sign = value < 0 ? '-' : edit.plus_sign ? '+' : '\0';
  return write_digits_field(out, edit.width, min_digits,
                            std::string_view(magnitude.data(), static_cast<std::size_t>(end - magnitude.data())), sign);
}

}  // namespace signal_file::detail
