#include "read_bits_field.hpp"

#include <bit>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "character_class.hpp"

namespace signal_file::detail {
namespace {

// The value of a hexadecimal digit in either case, or -1.
constexpr int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

template <typename Real>
RealInputOf<Real> read_bits_field(std::string_view present, const BitsInputEdit& edit) {
  using Input = RealInputOf<Real>;
  using Bits = std::conditional_t<std::is_same_v<Real, float>, std::uint32_t, std::uint64_t>;
  present = present.substr(0, static_cast<std::size_t>(edit.width));
  std::size_t at = present.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  if (present.find_first_not_of(" *") == std::string_view::npos) return {Input::Kind::asterisks};
  constexpr Input bad{Input::Kind::bad};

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
    // A digit that would push a bit past the top is refused before it is shifted in.
    if ((number >> (std::numeric_limits<Bits>::digits - digit_bits)) != 0) return bad;
    number = number << digit_bits | static_cast<std::uint64_t>(digit);
    has_digits = true;
  }
  if (!has_digits) return bad;
  const auto magnitude = static_cast<Bits>(number);
  return {Input::Kind::number, std::bit_cast<Real>(static_cast<Bits>(negative ? Bits{0} - magnitude : magnitude))};
}

template RealInputOf<float> read_bits_field(std::string_view present, const BitsInputEdit& edit);
template RealInputOf<double> read_bits_field(std::string_view present, const BitsInputEdit& edit);

}  // namespace signal_file::detail
