#pragma once
// The fastest path of a real input field: the number where the writer puts it, right-aligned to
// a place fixed by the edit (the field's end under F, four characters before it under E, D, ES,
// EN and G) and followed there by an exponent of two digits ("E+03", "D-12") or, under G's F
// form, four blanks. Sixteen characters ending at that place are read as two 8-byte words; the
// point, checked where the edit puts it or looked for where it moves with the value, is taken
// out of the second, the digits before it and the blanks are each told by one mask and the sign
// by one look-up (under G, whose digits the point places, by the point's place in a table), so
// that no branch depends on the digits or the sign. It gives a value only where it is sure to
// give the general reader's bits, and leaves every other field to the paths behind it
// (read_plain_real_field, read_real_field).

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "compiler_attributes.hpp"
#include "data_edit.hpp"
#include "plain_real_field.hpp"

namespace signal_file::detail {

static_assert(std::endian::native == std::endian::little, "the first of eight characters is the lowest byte");

// Where the digits of a G field in the writer's shape stand, by the byte of its point among the
// last 8 characters of the number, which is the last non-digit there; the point taken out, they
// run to the end of the word. A place where the writer puts no point takes no field.
struct PointPlace {
  std::uint64_t before_point = 0;  // the bytes of the last word before the point
  std::uint64_t after_point = 0;   // and after it
  // The last word's bytes from the first digit on, among which the point is the one non-digit.
  std::uint64_t digits_and_point = 0;
  std::uint64_t point_bit = 1;    // the high bit of the point's byte; 1 fits no field
  std::uint64_t point_value = 0;  // a point less '0', by exclusive or, in its byte
  std::uint64_t point_mask = 0;   // its byte
  // Of the number, the point taken out: the bytes of its digits, and of the blanks before the sign.
  std::uint64_t digits = 0;
  std::uint64_t blanks = 0;
  std::uint32_t sign_shift = 0;  // that moves the sign's byte down to the word's first
  std::int32_t fraction_digits = 0;
};

// The byte k of the last non-digit, whose place is the k-th: its high bit's index over 8. A word
// of digits alone takes the place of byte 0, where the writer puts no point under G.
constexpr std::size_t point_place_index(std::uint64_t last_non_digits) {
  return static_cast<std::uint32_t>(63 - __builtin_clzll(last_non_digits | 1)) / 8;
}

// What depends on the edit alone, worked out once for a run of fields.
struct RightAlignedLayout {
  std::uint32_t number_end = 0;  // where the number ends in the field: 1 to 16, or 0 where none is read this way
  bool exponent_after = false;   // four characters follow the number: an exponent, or blanks
  bool blanks_after = false;     // under G, whose F form writes blanks there
  bool blank_zero = false;       // BZ: blanks after the number would be zeros
  std::int32_t scale = 0;        // k of kP, for a number without an exponent
  // Where the point stands among the last 8 characters of the number, which F, E, D and ES fix
  // by the edit; under G and EN it moves with the value and is looked for.
  bool point_found = false;
  std::uint64_t before_point = 0;    // a fixed point: the bytes of the last word before it
  std::uint64_t point_mask = 0;      // its byte
  std::uint64_t point_text = 0;      // a point in its byte
  std::uint64_t after_point = 0;     // and after it
  std::int32_t fraction_digits = 0;  // after a fixed point
  // Without an exponent after the number, a fixed point makes one power of ten of every field:
  // the one to divide by where a float holds it, or 0.
  float divisor = 0;
  // The number's characters before its last 9, in the first word as it is read: blanks in the
  // writer's shape, which has at most 7 digits.
  std::uint64_t first_inside = 0;
  std::uint32_t first_shift = 0;  // that moves the field's first 8 characters to the end of the first word
  // E, D and ES with 6 digits after the point, which the writer gives 7 digits and the sign or a
  // blank before them, in the same places in every field.
  bool seven_digits = false;
  // Gw.d with d at most 6, no scale factor and no BZ, which the writer gives d significant digits, and
  // a 0 before the point where they all follow it: the places of the digits, the sign and the
  // blanks follow from the point's.
  bool digits_by_point = false;
  std::array<PointPlace, 8> point_places{};
};

inline constexpr std::uint64_t blank_bytes = 0x2020202020202020u;
inline constexpr std::uint64_t high_bits = 0x8080808080808080u;

// The bytes below byte `count` (0 to 8) of a word.
constexpr std::uint64_t low_bytes(std::uint32_t count) {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// The digits after the point where the edit puts it, or -1 where it moves with the value: Fw.d
// and ESw.d write d of them, Ew.d and Dw.d d under kP for k <= 0 and d - k + 1 for k > 0.
constexpr std::int32_t fixed_fraction_digits(const DataEdit& edit) {
  switch (edit.descriptor) {
    case DataDescriptor::f:
    case DataDescriptor::es: return edit.digits;
    case DataDescriptor::e:
    case DataDescriptor::d: return edit.scale > 0 ? edit.digits - edit.scale + 1 : edit.digits;
    default: return -1;
  }
}

// The layout of the edit's fields; its number_end is 0 where they are not read this way.
inline RightAlignedLayout right_aligned_layout(const DataEdit& edit) {
  RightAlignedLayout layout;
  const bool exponent_after = edit.descriptor != DataDescriptor::f;
  const std::int32_t number_end = edit.width - (exponent_after ? 4 : 0);
  const std::int32_t fraction_digits = fixed_fraction_digits(edit);
  if (number_end < 1 || number_end > 16 || fraction_digits > 7) return layout;
  layout.number_end = static_cast<std::uint32_t>(number_end);
  layout.exponent_after = exponent_after;
  layout.blanks_after = edit.descriptor == DataDescriptor::g;
  layout.blank_zero = edit.blank_zero;
  layout.scale = edit.scale;
  layout.point_found = fraction_digits < 0;
  if (!layout.point_found) {
    const auto point = static_cast<std::uint32_t>(7 - fraction_digits);
    layout.before_point = low_bytes(point);
    layout.after_point = ~low_bytes(point + 1);
    layout.point_mask = low_bytes(point + 1) ^ low_bytes(point);
    layout.point_text = layout.point_mask & 0x2e2e2e2e2e2e2e2eu;
    layout.fraction_digits = fraction_digits;
    const std::int32_t power = fraction_digits + edit.scale;
    if (!exponent_after && power >= 0 && power <= 10) {
      layout.divisor = exact_float_powers_of_ten[static_cast<std::size_t>(power)];
    }
  }
  const std::uint32_t outside = 16 - std::min(layout.number_end, 16u);
  layout.first_inside = ~low_bytes(outside) & low_bytes(7);
  layout.first_shift = outside < 8 ? 8 * outside : 0;
  layout.seven_digits = exponent_after && !layout.point_found && edit.digits == 6;
  layout.digits_by_point =
      layout.blanks_after && !edit.blank_zero && edit.digits >= 1 && edit.digits <= 6 && edit.scale == 0;
  if (layout.digits_by_point) {
    for (std::uint32_t point = 0; point < 8; ++point) {
      const auto fraction = static_cast<std::int32_t>(7 - point);
      if (fraction > edit.digits) continue;
      const std::int32_t digits = fraction + std::max(edit.digits - fraction, 1);
      const auto sign = static_cast<std::uint32_t>(7 - digits);
      // The number's bytes from the sign's on are the last word's from a byte lower.
      layout.point_places[point] = {.before_point = low_bytes(point),
                                    .after_point = ~low_bytes(point + 1),
                                    .digits_and_point = ~low_bytes(sign),
                                    .point_bit = std::uint64_t{0x80} << (8 * point),
                                    .point_value = std::uint64_t{'.' ^ '0'} << (8 * point),
                                    .point_mask = std::uint64_t{0xff} << (8 * point),
                                    .digits = ~low_bytes(sign + 1),
                                    .blanks = low_bytes(sign),
                                    .sign_shift = 8 * sign,
                                    .fraction_digits = fraction};
    }
  }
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

// The high bit of each byte of the word that is a point; exact for the lowest, as zero_bytes.
constexpr std::uint64_t point_bytes(std::uint64_t word) { return zero_bytes(word ^ 0x2e2e2e2e2e2e2e2eu); }

// What the character before a number's digits is: a blank or '+' (0), '-' (a float's sign bit,
// to be set in the value as it is), or neither.
inline constexpr std::uint32_t minus_sign = float_sign_bit;
inline constexpr std::uint32_t no_sign = 1;
inline constexpr std::array<std::uint32_t, 256> sign_kinds = [] {
  std::array<std::uint32_t, 256> kinds{};
  kinds.fill(no_sign);
  kinds[' '] = 0;
  kinds['+'] = 0;
  kinds['-'] = minus_sign;
  return kinds;
}();

// A test's truth as 1 or 0, for tests combined with & and |, which make no branch where && and ||
// may.
constexpr std::uint32_t holds(bool test) { return test ? 1 : 0; }

// The number of eight digit values, the first in the lowest byte: "00012345" -> 12345.
// Each step makes one group of each two neighbours by one product: the first's value (the higher
// digits, in the lower bytes) times 10^n added into the second's place, then moved down to the
// first's.
constexpr std::uint64_t eight_digits_value(std::uint64_t digits) {
  digits = ((digits * ((10 << 8) + 1)) >> 8) & 0x00ff00ff00ff00ffu;
  digits = ((digits * ((100 << 16) + 1)) >> 16) & 0x0000ffff0000ffffu;
  return (digits * ((std::uint64_t{10000} << 32) + 1)) >> 32;
}

// The four characters after the number, told by one look-up of each 16-bit half: a letter E or
// D and a sign, then two digits below 64 (any exponent that one conversion settles), or, under
// G, four blanks. Each entry holds its kind in the high byte and, in the low byte, the sign as a
// factor (+1 or -1) or the digits' value, so that the exponent is one product; only the few
// lines of the writer's exponents are ever touched. The kinds are chosen so that the halves'
// kinds differ, by exclusive or, unless both are exponent text or both blanks.
inline constexpr std::uint16_t exponent_blanks = 0x100;
inline constexpr std::uint16_t letter_sign_misfit = 0x200;
inline constexpr std::uint16_t digits_misfit = 0x400;
inline constexpr std::uint16_t exponent_kinds = 0xff00;
// The two look-ups side by side, so that one address reaches both.
struct ExponentTables {
  std::array<std::uint16_t, 65536> letter_signs;
  std::array<std::uint16_t, 65536> digit_values;
};
inline constexpr ExponentTables exponent_tables = [] {
  ExponentTables tables{};
  tables.letter_signs.fill(letter_sign_misfit);
  for (const std::uint32_t letter : {std::uint32_t{'E'}, std::uint32_t{'D'}}) {
    tables.letter_signs[letter | ('+' << 8)] = 0x01;
    tables.letter_signs[letter | ('-' << 8)] = 0xff;  // -1 as a signed byte
  }
  tables.letter_signs[' ' | (' ' << 8)] = exponent_blanks;
  tables.digit_values.fill(digits_misfit);
  for (std::uint32_t value = 0; value < 64; ++value) {
    tables.digit_values[('0' + value / 10) | (('0' + value % 10) << 8)] = static_cast<std::uint16_t>(value);
  }
  tables.digit_values[' ' | (' ' << 8)] = exponent_blanks;
  return tables;
}();

// The exponent of the four characters after the number: "E+03" -> 3, "D-12" -> -12, blanks ->
// -k (the scale factor divides a number without an exponent) where they may be blanks; a
// nonzero misfit where they are neither. Blanks are taken only under G, which writes them, and
// not under BZ; under the others such a field is left to the paths behind. Chosen without a
// branch, as G's two forms alternate at random in a run. plain_blanks: neither a scale factor
// nor BZ.
template <bool blanks_after, bool plain_blanks = false>
SIGNAL_FILE_ALWAYS_INLINE inline std::uint32_t exponent_misfit(const char* at, const RightAlignedLayout& layout,
                                                               std::int32_t& exponent) {
  std::uint32_t text;
  std::memcpy(&text, at, 4);
  const std::uint32_t kind = exponent_tables.letter_signs[text & 0xffffu];
  const std::uint32_t digits = exponent_tables.digit_values[text >> 16];
  exponent = static_cast<std::int8_t>(kind & 0xffu) * static_cast<std::int32_t>(digits & 0xffu);
  if constexpr (!blanks_after) return (kind | digits) & exponent_kinds;
  const std::uint32_t misfit = (kind ^ digits) & exponent_kinds;
  if constexpr (plain_blanks) return misfit;
  // Where the field fits, the halves' kinds are the same, and 1 for blanks.
  const std::uint32_t blanks = kind >> 8;
  exponent -= layout.scale & -static_cast<std::int32_t>(blanks);
  return misfit | (holds(layout.blank_zero) & blanks);
}

// What a run of fields of one layout has in common, known at compile time.
struct FieldShape {
  bool exponent_after = false;   // the layout's
  bool point_found = false;      // the layout's
  bool nine_characters = false;  // a number of 9 characters (F9.3, G13.5): one byte before its last 8
  bool blanks_after = false;     // the layout's
  bool divided = false;          // a fixed point and no exponent: one division by the layout's divisor
  bool seven_digits = false;     // the layout's: fields of any other shape are read as the general shape's
  bool digits_by_point = false;  // the layout's, likewise
};

// A field read as a shape's, in a call of its own: for a field that a narrower shape left, which
// is rare, so that its reading does not crowd the narrower shape's loop for registers.
template <FieldShape shape>
SIGNAL_FILE_NOINLINE bool read_field_of_shape_apart(const char* field, const RightAlignedLayout& layout, float& value);

// Reads the value of the field of the layout's width at `field` into value, reading no
// character before or after it; false, with value untouched, where the field is not in the
// layout's shape: blanks, an optional sign,
// 1 to 7 digits with one point among the last 8 characters of the number (where the edit puts
// it, if it fixes it), then the exponent or blanks the layout expects, and a value that one
// conversion settles.
//   F9.3 "   -1.500" -> -1.5    E15.6 "   0.123457E+03" -> 123.457    G13.5 "   123.45    " -> 123.45
// The shape of the layout's fields is given at compile time, so that a run of fields makes no
// test of it and holds no more of the layout in registers than it uses.
template <FieldShape shape>
SIGNAL_FILE_ALWAYS_INLINE inline bool read_field_of_shape(const char* field, const RightAlignedLayout& layout,
                                                          float& value) {
  // 1. The 16 characters that end where the number ends: the last 8 in one word, and the
  // field's characters before them at the end of the first. A number of 9 characters or more is
  // read by two loads within the field, the first moved up to its place; a shorter one is
  // copied after blanks.
  const char* const number_end = field + layout.number_end;
  std::uint64_t first = blank_bytes;
  std::uint64_t last;
  if constexpr (shape.nine_characters) {
    first = std::uint64_t{static_cast<unsigned char>(field[0])} << 56;
    std::memcpy(&last, field + 1, 8);
  } else if (layout.number_end > 8) {
    std::memcpy(&first, field, 8);
    std::memcpy(&last, number_end - 8, 8);
    first <<= layout.first_shift;
  } else {
    char window[8];
    std::memset(window, ' ', 8);
    std::memcpy(window + 8 - layout.number_end, field, layout.number_end);
    std::memcpy(&last, window, 8);
  }

  // 2. The point, in the last word, taken out: what comes before it moves up a byte, and the
  // last character of the first word fills the byte left free. "  -1.500" -> "   -1500"
  // Each test of the shape leaves bits in `misfit` where the field fails it, so that one branch
  // takes the field or leaves it.
  std::uint64_t before_point = layout.before_point;
  std::uint64_t after_point = layout.after_point;
  std::uint64_t misfit = (last & layout.point_mask) ^ layout.point_text;
  std::int32_t fraction_digits = layout.fraction_digits;
  const PointPlace* place = nullptr;
  if constexpr (shape.digits_by_point) {
    const std::uint64_t last_values = last ^ 0x3030303030303030u;
    const std::uint64_t last_non_digits = non_digit_bytes(last_values);
    place = &layout.point_places[point_place_index(last_non_digits)];
    before_point = place->before_point;
    after_point = place->after_point;
    misfit = ((last_non_digits & place->digits_and_point) ^ place->point_bit) |
             ((last_values ^ place->point_value) & place->point_mask);
    fraction_digits = place->fraction_digits;
  } else if constexpr (shape.point_found) {
    const std::uint64_t points = point_bytes(last);
    before_point = ((points & (0 - points)) >> 7) - 1;
    after_point = ~((before_point << 8) | 0xff);
    misfit = holds(points == 0);
    // The word given to the builtin is never 0, so it needs no test for it, which
    // std::countr_zero would make.
    fraction_digits =
        7 - static_cast<std::int32_t>(
                static_cast<std::uint32_t>(__builtin_ctzll((before_point + 1) | (std::uint64_t{1} << 63))) / 8);
  }
  const std::uint64_t number = ((last & before_point) << 8) | (last & after_point) | (first >> 56);

  // 3. The digits run to the word's end, from its second byte on at least: 1 to 7 of them.
  // Before them the non-digits run from the word's start: blanks, the last of them a blank or a
  // sign. In the seven-digit shape the sign's place is the word's first byte; a field with fewer
  // digits is read as the general shape's.
  const std::uint64_t values = number ^ 0x3030303030303030u;
  std::uint64_t before_digits = 0;
  std::uint32_t sign = 0;
  if constexpr (shape.digits_by_point) {
    before_digits = ~place->digits;
    sign = sign_kinds[static_cast<std::uint8_t>(number >> place->sign_shift)];
    misfit |= ((number ^ blank_bytes) & place->blanks) |
              (shape.nine_characters ? 0 : (first ^ blank_bytes) & layout.first_inside) | (sign & no_sign);
  } else if constexpr (shape.seven_digits) {
    const std::uint64_t non_digits = non_digit_bytes(values);
    before_digits = 0xff;
    sign = sign_kinds[static_cast<std::uint8_t>(number)];
    misfit |= (non_digits & ~std::uint64_t{0xff}) | ((first ^ blank_bytes) & layout.first_inside) | (sign & no_sign);
  } else {
    const std::uint64_t non_digits = non_digit_bytes(values);
    before_digits = (non_digits >> 7) * 0xff;
    const std::uint64_t before_sign = before_digits >> 8;
    // The last non-digit, moved down to the word's first byte and told by one look-up. The word
    // given to the builtin is never 0.
    const auto sign_shift = static_cast<std::uint32_t>(56 - __builtin_clzll(before_digits | 1)) & 56;
    sign = sign_kinds[static_cast<std::uint8_t>(number >> sign_shift)];
    misfit |= (~non_digits & 0x80) | (non_digits & high_bits & ~(high_bits >> 8)) |
              (before_digits & (before_digits + 1)) | ((number ^ blank_bytes) & before_sign) |
              (shape.nine_characters ? 0 : (first ^ blank_bytes) & layout.first_inside) | (sign & no_sign);
  }
  const std::uint64_t mantissa = eight_digits_value(values & ~before_digits);

  // 4. The exponent, less the digits after the point.
  std::int32_t exponent = -layout.scale;
  if constexpr (shape.exponent_after) {
    misfit |= exponent_misfit<shape.blanks_after, shape.digits_by_point>(number_end, layout, exponent);
  }
  if (misfit != 0) {
    if constexpr (shape.seven_digits || shape.digits_by_point) {
      constexpr FieldShape any_digits = [] {
        FieldShape general = shape;
        general.seven_digits = false;
        general.digits_by_point = false;
        return general;
      }();
      // Apart under G, whose loop the general reading in place would crowd for registers; in
      // place under E, whose loop it does not crowd.
      if constexpr (shape.digits_by_point) return read_field_of_shape_apart<any_digits>(field, layout, value);
      return read_field_of_shape<any_digits>(field, layout, value);
    }
    return false;
  }

  // 5. A mantissa of at most 7 digits, below 2^24, over a power of ten that a float holds is
  // correctly rounded in one division, as the writer's fields mostly are; others are multiplied
  // or go through a double. The sign's kind of a field that fits is 0 or the float's sign bit.
  if constexpr (shape.divided) {
    value = with_sign_bit(static_cast<float>(mantissa) / layout.divisor, sign);
    return true;
  }
  exponent -= fraction_digits;
  if (static_cast<std::uint32_t>(-exponent) <= 10) {
    value = with_sign_bit(static_cast<float>(mantissa) / exact_float_powers_of_ten[-exponent], sign);
    return true;
  }
  const std::optional<float> nearest = nearest_float_at_once(mantissa, exponent, sign != 0);
  if (nearest) value = *nearest;
  return nearest.has_value();
}

template <FieldShape shape>
bool read_field_of_shape_apart(const char* field, const RightAlignedLayout& layout, float& value) {
  return read_field_of_shape<shape>(field, layout, value);
}

// Reads the count fields of width characters that follow each other from `field` into values,
// up to the first not in the shape; how many it read.
template <FieldShape shape>
SIGNAL_FILE_ALWAYS_INLINE inline std::int32_t read_fields_of_shape(const char* field, std::size_t width,
                                                                   std::int32_t count, const RightAlignedLayout& layout,
                                                                   float* values) {
  float* const end = values + count;
  for (float* value = values; value != end; ++value, field += width) {
    if (!read_field_of_shape<shape>(field, layout, *value)) return static_cast<std::int32_t>(value - values);
  }
  return count;
}

// A shape as a type, to be passed as a compile-time value.
template <FieldShape shape>
using ShapeConstant = std::integral_constant<FieldShape, shape>;

// Calls read(shape) with the layout's shape as a compile-time value.
template <typename Read>
SIGNAL_FILE_ALWAYS_INLINE inline auto with_shape_of(const RightAlignedLayout& layout, Read read) {
  const auto with_length = [&]<bool exponent_after, bool point_found, bool blanks_after, bool divided,
                               bool seven_digits = false, bool digits_by_point = false>() {
    if (layout.number_end == 9) {
      return read(ShapeConstant<FieldShape{.exponent_after = exponent_after,
                                           .point_found = point_found,
                                           .nine_characters = true,
                                           .blanks_after = blanks_after,
                                           .divided = divided,
                                           .seven_digits = seven_digits,
                                           .digits_by_point = digits_by_point}>{});
    }
    return read(ShapeConstant<FieldShape{.exponent_after = exponent_after,
                                         .point_found = point_found,
                                         .blanks_after = blanks_after,
                                         .divided = divided,
                                         .seven_digits = seven_digits,
                                         .digits_by_point = digits_by_point}>{});
  };
  if (layout.exponent_after) {
    if (!layout.point_found) {
      return layout.seven_digits ? with_length.template operator()<true, false, false, false, true>()
                                 : with_length.template operator()<true, false, false, false>();
    }
    if (!layout.blanks_after) return with_length.template operator()<true, true, false, false>();
    return layout.digits_by_point ? with_length.template operator()<true, true, true, false, false, true>()
                                  : with_length.template operator()<true, true, true, false>();
  }
  if (layout.point_found) return with_length.template operator()<false, true, false, false>();
  return layout.divisor == 0 ? with_length.template operator()<false, false, false, false>()
                             : with_length.template operator()<false, false, false, true>();
}

inline std::optional<float> read_right_aligned_real_field(const char* field, const RightAlignedLayout& layout) {
  return with_shape_of(layout, [&](auto shape) -> std::optional<float> {
    float value;
    if (read_field_of_shape<shape()>(field, layout, value)) return value;
    return std::nullopt;
  });
}

// Reads the count fields of width characters that follow each other from `field` into values,
// up to the first not in the layout's shape; how many it read.
inline std::int32_t read_right_aligned_real_fields(const char* field, std::size_t width, std::int32_t count,
                                                   const RightAlignedLayout& layout, float* values) {
  return with_shape_of(layout, [&](auto shape) {
    const RightAlignedLayout fixed = layout;
    return read_fields_of_shape<shape()>(field, width, count, fixed, values);
  });
}

// Reads records of count fields of width characters, each followed by a line feed, one after
// another, into values, up to max_records of them: peek_records(max) tells how many records of
// that length lie in place, from peek_start() on, and take_records(n) takes n of them. A record
// with a field not in the layout's shape, or without its line feed, is not taken and is left to
// the caller, as are the values read of it. How many records it read. The shape is chosen once
// for all the records, and the reader is asked once for each run of records in place.
template <typename PeekRecords, typename PeekStart, typename TakeRecords>
std::size_t read_right_aligned_records(std::size_t width, std::int32_t count, std::size_t max_records,
                                       const RightAlignedLayout& layout, float* values, PeekRecords peek_records,
                                       PeekStart peek_start, TakeRecords take_records) {
  return with_shape_of(layout, [&](auto shape) {
    const RightAlignedLayout fixed = layout;
    const std::size_t length = width * static_cast<std::size_t>(count);
    float* into = values;
    std::size_t records = 0;
    while (records < max_records) {
      const std::size_t in_place = peek_records(max_records - records);
      if (in_place == 0) return records;
      const char* record = peek_start();
      for (std::size_t taken = 0; taken < in_place; ++taken, record += length + 1, into += count) {
        const bool whole =
            record[length] == '\n' && read_fields_of_shape<shape()>(record, width, count, fixed, into) == count;
        if (!whole) {
          take_records(taken);
          return records + taken;
        }
      }
      take_records(in_place);
      records += in_place;
    }
    return records;
  });
}

}  // namespace signal_file::detail
