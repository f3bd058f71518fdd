#pragma once
// The fastest path of a real input field: the number where the writer puts it, right-aligned to
// a place fixed by the edit (the field's end under F, four characters before it under E, D, ES,
// EN and G) and followed there by an exponent of two digits ("E+03", "D-12") or, under G's F
// form, four blanks. Sixteen characters ending at that place are read as two 8-byte words; the
// point is found in the second, taken out, and the digits before it, the sign and the blanks
// are each told by one mask, so that no branch depends on the digits. It gives a value only
// where it is sure to give the general reader's bits, and leaves every other field to the paths
// behind it (read_plain_real_field, read_real_field).

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "compiler_attributes.hpp"
#include "data_edit.hpp"
#include "plain_real_field.hpp"

namespace signal_file::detail {

static_assert(std::endian::native == std::endian::little, "the first of eight characters is the lowest byte");

// What depends on the edit alone, worked out once for a run of fields.
struct RightAlignedLayout {
  std::uint32_t number_end = 0;  // where the number ends in the field: 1 to 16, or 0 where none is read this way
  bool exponent_after = false;   // four characters follow the number: an exponent, or blanks
  bool blank_zero = false;       // BZ: blanks after the number would be zeros
  std::int32_t scale = 0;        // k of kP, for a number without an exponent
  // The bytes of the 16 read that lie before the field, all ones in each such byte of each word.
  std::uint64_t outside[2] = {};
  std::uint32_t first_shift = 0;  // that moves the field's first 8 characters to the end of the first word
};

inline constexpr std::uint64_t blank_bytes = 0x2020202020202020u;
inline constexpr std::uint64_t high_bits = 0x8080808080808080u;

// The bytes below byte `count` (0 to 8) of a word, tabled so that no variable shift is made.
inline constexpr std::array<std::uint64_t, 9> low_byte_masks = [] {
  std::array<std::uint64_t, 9> masks{};
  for (std::size_t count = 1; count < masks.size(); ++count) masks[count] = (masks[count - 1] << 8) | 0xff;
  return masks;
}();
constexpr std::uint64_t low_bytes(std::uint32_t count) { return low_byte_masks[count]; }

// The layout of the edit's fields; its number_end is 0 where they are not read this way.
inline RightAlignedLayout right_aligned_layout(const DataEdit& edit) {
  RightAlignedLayout layout;
  const bool exponent_after = edit.descriptor != DataDescriptor::f;
  const std::int32_t number_end = edit.width - (exponent_after ? 4 : 0);
  if (number_end < 1 || number_end > 16) return layout;
  layout.number_end = static_cast<std::uint32_t>(number_end);
  layout.exponent_after = exponent_after;
  layout.blank_zero = edit.blank_zero;
  layout.scale = edit.scale;
  const std::uint32_t outside = 16 - layout.number_end;
  layout.outside[0] = outside >= 8 ? ~std::uint64_t{0} : low_bytes(outside);
  layout.outside[1] = outside >= 8 ? low_bytes(outside - 8) : 0;
  layout.first_shift = outside < 8 ? 8 * outside : 0;
  return layout;
}

// The high bit of each byte of x that is above 9; x holds characters less '0' by exclusive or,
// so that a digit is 0 to 9 and any other character above 9. No carry crosses a byte.
constexpr std::uint64_t non_digit_bytes(std::uint64_t x) {
  return (((x & ~high_bits) + 0x7676767676767676u) | x) & high_bits;
}

// The high bit of each byte of x that is 0; exact for the lowest such byte, which is all that
// is used of it.
constexpr std::uint64_t zero_bytes(std::uint64_t x) { return (x - 0x0101010101010101u) & ~x & high_bits; }

// A test's truth as 1 or 0, for tests combined with & and |, which make no branch where && and ||
// may.
constexpr std::uint32_t holds(bool test) { return test ? 1 : 0; }

// The number of eight digit values, the first in the lowest byte: "00012345" -> 12345.
constexpr std::uint64_t eight_digits_value(std::uint64_t digits) {
  digits = (digits * 10 + (digits >> 8)) & 0x00ff00ff00ff00ffu;
  digits = (digits * 100 + (digits >> 16)) & 0x0000ffff0000ffffu;
  return (digits * 10000 + (digits >> 32)) & 0xffffffffu;
}

// The exponent of the four characters after the number: "E+03" -> 3, "D-12" -> -12, blanks ->
// -k (the scale factor divides a number without an exponent); false where they are neither.
SIGNAL_FILE_ALWAYS_INLINE inline bool read_exponent_after(const char* at, const RightAlignedLayout& layout,
                                                          std::int32_t& exponent) {
  std::uint32_t text;
  std::memcpy(&text, at, 4);
  const std::uint32_t sign = (text >> 8) & 0xff;
  const std::uint64_t digits = (text >> 16) ^ 0x3030u;
  const bool blanks = text == 0x20202020u;
  const std::uint32_t written =
      holds((text & 0xfe) == 'D') & (holds(sign == '+') | holds(sign == '-')) & holds(non_digit_bytes(digits) == 0);
  const auto value = static_cast<std::int32_t>((digits & 0xff) * 10 + (digits >> 8));
  // Chosen by masks, as G's two forms alternate at random in a run.
  const std::int32_t negative = -static_cast<std::int32_t>(sign == '-');
  const std::int32_t blank_mask = -static_cast<std::int32_t>(blanks);
  exponent = (((value ^ negative) - negative) & ~blank_mask) | (-layout.scale & blank_mask);
  return ((holds(blanks) & holds(!layout.blank_zero)) | written) != 0;
}

// The value of the field of the layout's width at `field`, which reads no character before or
// after it, or nothing where the field is not in the layout's shape: blanks, an optional sign,
// 1 to 7 digits with one point among the last 8 characters of the number, then the exponent or
// blanks the layout expects, and a value that one conversion settles.
//   F9.3 "   -1.500" -> -1.5    E15.6 "   0.123457E+03" -> 123.457    G13.5 "   123.45    " -> 123.45
SIGNAL_FILE_ALWAYS_INLINE inline std::optional<float> read_right_aligned_real_field(const char* field,
                                                                                    const RightAlignedLayout& layout) {
  // 1. The 16 characters that end where the number ends, those before the field as blanks. A
  // number of 8 characters or more is read by two loads within the field, the first moved up to
  // its place; a shorter one is copied.
  const char* const number_end = field + layout.number_end;
  std::uint64_t words[2];
  if (layout.number_end >= 8) {
    std::memcpy(&words[0], field, 8);
    std::memcpy(&words[1], number_end - 8, 8);
    words[0] <<= layout.first_shift;
  } else {
    char window[16];
    std::memset(window, ' ', 16);
    std::memcpy(window + 16 - layout.number_end, field, layout.number_end);
    std::memcpy(words, window, 16);
  }
  const std::uint64_t first = (words[0] & ~layout.outside[0]) | (blank_bytes & layout.outside[0]);
  const std::uint64_t last = (words[1] & ~layout.outside[1]) | (blank_bytes & layout.outside[1]);

  // 2. The point, in the last word, taken out: what comes before it moves up a byte, and the
  // last character of the first word fills the byte left free. "  -1.500" -> "   -1500"
  const std::uint64_t points = zero_bytes(last ^ 0x2e2e2e2e2e2e2e2eu);
  // The words given to the builtins are never 0, so they need no test for it, which
  // std::countr_zero and std::countl_zero would make.
  const auto point = static_cast<std::uint32_t>(__builtin_ctzll(points | (std::uint64_t{1} << 63))) / 8;
  const std::uint64_t number = ((last & low_bytes(point)) << 8) | (last & ~low_bytes(point + 1)) | (first >> 56);

  // 3. The digits run to the word's end; before them a sign or a blank, then blanks only.
  const std::uint64_t values = number ^ 0x3030303030303030u;
  // Eight digits count as seven, whose sign byte, a digit, then fails the test.
  const auto digit_count = static_cast<std::uint32_t>(__builtin_clzll(non_digit_bytes(values) | 1)) / 8;
  const std::uint32_t sign_byte = (7 - digit_count) & 7;
  const std::uint32_t sign = (number >> (8 * sign_byte)) & 0xff;
  const std::uint32_t shaped = holds(points != 0) & holds(digit_count - 1 < 7) &
                               (holds(sign == ' ') | holds(sign == '+') | holds(sign == '-')) &
                               holds((number & low_bytes(sign_byte)) == (blank_bytes & low_bytes(sign_byte))) &
                               holds((first & low_bytes(7)) == (blank_bytes & low_bytes(7)));
  const std::uint64_t mantissa = eight_digits_value(values & ~low_bytes((8 - digit_count) & 7));

  // 4. The exponent, less the digits after the point.
  std::int32_t exponent = -layout.scale;
  const bool exponent_read = !layout.exponent_after || read_exponent_after(number_end, layout, exponent);
  if ((shaped & holds(exponent_read)) == 0) return std::nullopt;

  // 5. A mantissa of at most 7 digits, below 2^24, over a power of ten that a float holds is
  // correctly rounded in one division, as the writer's fields mostly are; others are multiplied
  // or go through a double.
  exponent -= static_cast<std::int32_t>(7 - point);
  const bool negative = sign == '-';
  if (static_cast<std::uint32_t>(-exponent) <= 10) {
    const float nearest = static_cast<float>(mantissa) / exact_float_powers_of_ten[-exponent];
    return negative ? -nearest : nearest;
  }
  return nearest_float_at_once(mantissa, exponent, negative);
}

}  // namespace signal_file::detail
