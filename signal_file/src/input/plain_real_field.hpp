#pragma once
// The fast path of a real input field: the plain fields every writer makes (blanks, a sign,
// digits with a point, an exponent, trailing blanks) read with one integer parse and one
// correctly rounded conversion. It gives the value only where it is sure to give the general
// reader's (read_real_field) bits, and leaves every other field to it.

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "compiler_attributes.hpp"
#include "read_real_field.hpp"

namespace signal_file::detail {

// The powers of ten that a double holds exactly.
inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The powers of ten that a float holds exactly.
inline constexpr float exact_float_powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The magnitude with the sign, set by its bit (float_sign_bit or 0): signs alternate at random
// in a signal, where a branch on them would be mispredicted half the time.
inline constexpr std::uint32_t float_sign_bit = std::uint32_t{1} << 31;
constexpr float with_sign_bit(float magnitude, std::uint32_t sign_bit) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) | sign_bit);
}
constexpr float with_sign(float magnitude, bool negative) {
  return with_sign_bit(magnitude, std::uint32_t{negative} << 31);
}

// The float nearest to mantissa x 10^exponent, where one operation gives it for sure (Clinger):
// a mantissa of at most 2^24 and a power of ten that a float holds make the float at once; one
// of at most 2^53 and a power of ten that a double holds make a correctly rounded double, whose
// rounding to float is the nearest float unless the double lies exactly halfway between two
// floats, where the double's own rounding may have decided the tie. Normal floats only:
// subnormal and overflowing values are left to the general reader.
inline std::optional<float> nearest_float_at_once(std::uint64_t mantissa, std::int32_t exponent, bool negative) {
  if (mantissa <= (std::uint64_t{1} << 24) && exponent >= -10 && exponent <= 10) {
    const auto whole = static_cast<float>(mantissa);
    const float power = exact_float_powers_of_ten[static_cast<std::size_t>(exponent >= 0 ? exponent : -exponent)];
    const float nearest = exponent >= 0 ? whole * power : whole / power;
    return with_sign(nearest, negative);
  }
  if (mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return std::nullopt;
  const auto whole = static_cast<double>(mantissa);
  const double value = exponent >= 0 ? whole * exact_powers_of_ten[exponent] : whole / exact_powers_of_ten[-exponent];
  if (value < static_cast<double>(std::numeric_limits<float>::min()) ||
      value > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  // The 29 bits a float drops of a double's 52: a halfway double is 1 and 28 zeros there.
  constexpr std::uint64_t dropped = (std::uint64_t{1} << 29) - 1;
  if ((std::bit_cast<std::uint64_t>(value) & dropped) == std::uint64_t{1} << 28) return std::nullopt;
  return with_sign(static_cast<float>(value), negative);
}

// The value of the field whose characters present in the record are `present`, when it is
// blanks, an optional sign, at most 19 digits with at most one point, optionally an exponent
// (a letter E, D or Q in either case and an optional sign, or a sign, then 1 to 4 digits) and
// blanks (not under BZ), and its value one conversion settles; otherwise nothing, and the
// general reader reads the field.
//   "   -1.500" -> -1.5    "  0.12346E-03" -> 1.2346e-4    "  1.50    " -> 1.5    "1 5" -> nothing
SIGNAL_FILE_ALWAYS_INLINE inline std::optional<float> read_plain_real_field(std::string_view present,
                                                                            const RealInputEdit& edit) {
  if (present.size() > static_cast<std::size_t>(edit.width))
    present = present.substr(0, static_cast<std::size_t>(edit.width));
  const char* p = present.data();
  const char* const end = p + present.size();
  while (p < end && *p == ' ') ++p;
  if (p == end) return std::nullopt;
  const bool negative = *p == '-';
  p += (*p == '-') | (*p == '+');

  std::uint64_t mantissa = 0;
  std::int32_t digit_count = 0;
  std::int32_t fraction_digits = 0;
  bool has_point = false;
  for (; p < end; ++p) {
    const auto digit = static_cast<unsigned>(*p) - unsigned{'0'};
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
      ++digit_count;
      fraction_digits += has_point ? 1 : 0;
    } else if (*p == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
  }
  if (digit_count == 0 || digit_count > 19) return std::nullopt;

  std::int32_t exponent = 0;
  const bool has_exponent = p < end && *p != ' ';
  if (has_exponent) {
    switch (*p) {
      case 'E':
      case 'e':
      case 'D':
      case 'd':
      case 'Q':
      case 'q': ++p; break;
      case '+':
      case '-': break;
      default: return std::nullopt;
    }
    const bool exponent_negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    std::int32_t exponent_digits = 0;
    for (; p < end; ++p) {
      const auto digit = static_cast<unsigned>(*p) - unsigned{'0'};
      if (digit >= 10) break;
      if (++exponent_digits > 4) return std::nullopt;
      exponent = exponent * 10 + static_cast<std::int32_t>(digit);
    }
    if (exponent_digits == 0) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  // Blanks of the record after the number; under BZ they would be zeros.
  if (p < end && edit.blank_zero) return std::nullopt;
  for (; p < end; ++p) {
    if (*p != ' ') return std::nullopt;
  }

  // Without a point the last d digits are the fraction; without an exponent, kP divides by 10^k.
  exponent -= has_point ? fraction_digits : edit.digits;
  if (!has_exponent) exponent -= edit.scale;
  if (mantissa == 0) return negative ? -0.0f : 0.0f;
  return nearest_float_at_once(mantissa, exponent, negative);
}

}  // namespace signal_file::detail
