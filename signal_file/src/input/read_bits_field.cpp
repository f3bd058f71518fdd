#include "read_bits_field.hpp"

#include <bit>
#include <cstddef>
#include <limits>

namespace signal_file::detail {
namespace {

// The value of a hexadecimal digit in either case, or -1.
constexpr int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

RealInput read_bits_field(std::string_view present, const BitsInputEdit& edit) {
  present = present.substr(0, static_cast<std::size_t>(edit.width));
  std::size_t at = present.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  if (present.find_first_not_of(" *") == std::string_view::npos) return {RealInput::Kind::asterisks};
  constexpr RealInput bad{RealInput::Kind::bad};

  const int digit_bits = edit.descriptor == DataDescriptor::b ? 1 : edit.descriptor == DataDescriptor::o ? 3 : 4;
  const bool negative = present[at] == '-';
  if (present[at] == '+' || present[at] == '-') {
    ++at;
    // A sign and blanks of the record read as 0, as GNU Fortran reads them whatever BZ says; a
    // sign that ends the record's characters has no digits.
    if (at < present.size() && present.find_first_not_of(' ', at) == std::string_view::npos) return {};
  }
  std::uint64_t number = 0;
  bool has_digits = false;
  for (; at < present.size(); ++at) {
    char c = present[at];
    if (c == ' ') {
      if (!edit.blank_zero) continue;
      c = '0';
    }
    const int digit = digit_value(c);
    if (digit < 0 || digit >= (1 << digit_bits)) return bad;
    number = number << digit_bits | static_cast<std::uint64_t>(digit);
    if (number > std::numeric_limits<std::uint32_t>::max()) return bad;
    has_digits = true;
  }
  if (!has_digits) return bad;
  const auto magnitude = static_cast<std::uint32_t>(number);
  return {RealInput::Kind::number, std::bit_cast<float>(negative ? 0u - magnitude : magnitude)};
}

}  // namespace signal_file::detail
