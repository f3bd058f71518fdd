#pragma once
// Short real fields made with a few 8-byte moves, for runs of fields under one edit: the value is
// scaled and rounded once in double arithmetic, a 0 digit is put where the point goes, and the
// eight digits are made at once and turned into text with the point and the leading blanks in
// place. A layout holds what depends on the edit alone and is worked out once for a run. A value
// the layout cannot take (more digits than eight hold, no room for its sign, NaN or Inf, a
// product that is not exact and lies near a tie) is left to the field editors, which write the
// same characters.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "compiler_attributes.hpp"
#include "data_edit.hpp"
#include "decimal_digits.hpp"
#include "decimal_integer.hpp"
#include "g_choice.hpp"
#include "significant_rounding.hpp"
#include "uint128.hpp"

namespace signal_file::detail {

static_assert(std::endian::native == std::endian::little, "the first of eight characters is the lowest byte");

// The same for an integer below 2^32, which the low bits hold whole: 2^52 has none set.
inline std::uint32_t unbiased_narrow_integer(double biased) {
  assert(biased >= integer_bias && biased < integer_bias + 0x1p32);
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(biased));
}

inline constexpr std::uint64_t eight_blanks = 0x2020202020202020u;

// The digits of n with a 0 digit inserted before its last `fraction` (<= 19) ones, where the point goes:
// n + floor(n / 10^fraction) 9 10^fraction, the quotient by a multiply with
// reciprocal = ceil(2^63 / 10^fraction), exact for n < 2^30.
struct PointHole {
  std::uint64_t reciprocal = 0;
  std::uint64_t nines = 0;  // 9 10^fraction
};

inline PointHole point_hole(std::int64_t fraction) {
  assert(fraction >= 0 && fraction <= 19);
  const std::uint64_t power = powers_of_ten_64[static_cast<std::size_t>(fraction)];
  return {((std::uint64_t{1} << 63) + power - 1) / power, 9 * power};
}

// floor(n / 10^fraction), exact where n 10^fraction <= 2^63: the reciprocal is below 2^63 /
// 10^fraction + 1, so the product's excess, 2n over 2^64, stays below 1 / 10^fraction.
inline std::uint64_t point_quotient(std::uint64_t n, const PointHole& hole) {
  return high_product(2 * n, hole.reciprocal);
}

inline std::uint64_t with_point_hole(std::uint64_t n, const PointHole& hole) {
  assert(n < (std::uint64_t{1} << 30));
  return n + point_quotient(n, hole) * hole.nines;
}

// The byte values that turn the digit values of eight digits into text, with '.' in place of the
// 0 at byte `point` and blanks in place of the `blanks` leading zeros.
constexpr std::uint64_t text_offset(std::int64_t point, std::int64_t blanks) {
  std::uint64_t offset = 0x3030303030303030u - (std::uint64_t{'0' - '.'} << (8 * point));
  for (std::int64_t i = 0; i < blanks; ++i) offset -= std::uint64_t{'0' - ' '} << (8 * i);
  return offset;
}

// The same for sixteen digit values, the first eight and the last eight: the point at character
// `point` of the sixteen, blanks in place of the first `blanks`.
constexpr std::array<std::uint64_t, 2> text_offsets_16(std::int64_t point, std::int64_t blanks) {
  std::array<std::uint64_t, 2> offsets{0x3030303030303030u, 0x3030303030303030u};
  for (std::int64_t i = 0; i < 16; ++i) {
    const std::uint64_t turn = i == point ? '0' - '.' : i < blanks ? '0' - ' ' : 0;
    offsets[static_cast<std::size_t>(i / 8)] -= turn << (8 * (i % 8));
  }
  return offsets;
}

// What turns the first i of eight '0' characters into blanks.
inline constexpr std::array<std::uint64_t, 8> zeros_to_blanks = [] {
  std::array<std::uint64_t, 8> differences{};
  for (std::size_t i = 1; i < differences.size(); ++i) {
    differences[i] = differences[i - 1] + (std::uint64_t{'0' - ' '} << (8 * (i - 1)));
  }
  return differences;
}();

// F fields (and G's F form) of d <= 6 digits after the point under kP with 0 <= d + k <= 12:
// |value| * 10^(d+k), a float times a power of ten whose odd part has at most 28 bits, is exact
// in double, so one addition rounds it as the field's integer. The number takes the eight
// characters that end where the trailing blanks begin; the sign is stored on its own, before
// the first digit.
struct FixedLayout {
  double power = 0;
  // 2^52 plus the first integer that does not fit, for a value without and with its sign bit;
  // 0 where none is taken this way.
  std::array<double, 2> biased_limit{};
  PointHole hole;
  std::uint64_t text_offset = 0;
  std::uint64_t units_marker = 0;  // a bit in the byte of the digit before the point
  std::array<char, 2> sign{};      // by the sign bit; a blank where none is written
  std::uint32_t number_end = 0;    // 8 to width
  std::uint32_t width = 0;         // 8 to 16
};

// The layout of F fields of the edit (its d and k) with trailing_blanks after the number; false
// where its fields are not made this way.
bool fixed_layout(const DataEdit& edit, std::int32_t trailing_blanks, FixedLayout& layout);

// Writes the field of value and returns true, or returns false, writing nothing, where the layout
// cannot take the value.
// With_trailing_blanks: G's F form, with blanks after the number.
template <bool with_trailing_blanks = false>
SIGNAL_FILE_ALWAYS_INLINE inline bool write_fixed_packed(char* out, const FixedLayout& layout, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const double scaled = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu)) * layout.power;
  const double biased = scaled + integer_bias;
  if (!(biased < layout.biased_limit[negative])) return false;
  const std::uint64_t digits =
      eight_digit_values(static_cast<std::uint32_t>(with_point_hole(unbiased_narrow_integer(biased), layout.hole)));
  // The leading zeros ahead of the digit before the point are blanks, the sign in the last: a
  // bit set in that digit's byte ends the count there. The word is never 0, so the builtin
  // needs no test for it, which std::countr_zero would make.
  const auto blanks = static_cast<std::uint32_t>(__builtin_ctzll(digits | layout.units_marker)) / 8;
  assert(layout.number_end >= 8 && layout.number_end <= layout.width && layout.width <= 16);
  const std::uint64_t text = digits + layout.text_offset - zeros_to_blanks[blanks];
  std::memcpy(out, &eight_blanks, 8);
  if constexpr (with_trailing_blanks) std::memcpy(out + layout.width - 8, &eight_blanks, 8);
  std::memcpy(out + layout.number_end - 8, &text, 8);
  out[layout.number_end - 9 + blanks] = layout.sign[negative];
  return true;
}

// F fields too wide for the eight characters of FixedLayout (F12.6, F10.3 under 2P), of d <= 7
// under kP with 0 <= d + k <= 12, and G's F form of seven digits after the point (G15.7 of
// 0.1 <= |value| < 1) with its trailing blanks: the rounded integer n < 10^15 makes sixteen
// characters, the last eight from n mod 10^7 with the point, the first eight from the digits
// before them.
struct WideFixedLayout {
  double power = 0;
  std::int32_t places = 0;  // d + k, the power of ten as a count
  std::uint64_t limit = 0;  // the first integer whose field has no blank left for the sign
  double biased_limit = 0;  // 2^52 plus the first integer whose field has no blank left for the sign
  PointHole hole;
  std::uint64_t text_offset = 0;   // of the last eight characters
  std::uint64_t units_marker = 0;  // of d < 7; from 7 on the digit before the point is in the first half
  bool units_in_first_half = false;
  std::array<char, 2> sign{};
  std::uint32_t number_end = 0;      // 10 to 16
  std::uint32_t width = 0;           // number_end to 20
  std::uint32_t blanks_dropped = 0;  // (16 - number_end) 8 bits: of the first eight characters
};

// The layout of F fields of the edit with trailing_blanks after the number, where FixedLayout
// would leave out values that fit.
bool wide_fixed_layout(const DataEdit& edit, std::int32_t trailing_blanks, WideFixedLayout& layout);

// The field of the rounded |value| 10^(d+k), n < layout.limit, of a value negative or not.
template <bool with_trailing_blanks = false>
SIGNAL_FILE_ALWAYS_INLINE inline void write_wide_fixed_integer(char* out, const WideFixedLayout& layout,
                                                               std::uint64_t n, std::uint32_t negative) {
  constexpr std::uint64_t low_power = 10'000'000;
  const std::uint64_t high = n / low_power;
  const std::uint64_t low_digits =
      eight_digit_values(static_cast<std::uint32_t>(with_point_hole(n - high * low_power, layout.hole)));
  const std::uint64_t high_digits = eight_digit_values(static_cast<std::uint32_t>(high));
  // As in FixedLayout, with the leading zeros counted over both halves; the sign goes in the
  // last of them.
  const auto low_blanks = static_cast<std::uint32_t>(__builtin_ctzll(low_digits | layout.units_marker)) / 8;
  const auto high_blanks = static_cast<std::uint32_t>(__builtin_ctzll(high_digits | (std::uint64_t{1} << 63))) / 8;
  const bool short_number = high == 0 && !layout.units_in_first_half;
  const std::uint64_t low_text = low_digits + layout.text_offset - (short_number ? zeros_to_blanks[low_blanks] : 0);
  const std::uint64_t high_text =
      short_number ? eight_blanks : high_digits + 0x3030303030303030u - zeros_to_blanks[high_blanks];
  const std::uint32_t blanks = short_number ? 8 + low_blanks : high_blanks;
  const std::uint64_t first = high_text >> layout.blanks_dropped;
  std::memcpy(out, &first, 8);
  if constexpr (with_trailing_blanks) std::memcpy(out + layout.width - 8, &eight_blanks, 8);
  std::memcpy(out + layout.number_end - 8, &low_text, 8);
  out[layout.number_end - 17 + blanks] = layout.sign[negative];
}

template <bool with_trailing_blanks = false>
SIGNAL_FILE_ALWAYS_INLINE inline bool write_wide_fixed_packed(char* out, const WideFixedLayout& layout, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const double scaled = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu)) * layout.power;
  const double biased = scaled + integer_bias;
  if (!(biased < layout.biased_limit)) return false;
  write_wide_fixed_integer<with_trailing_blanks>(out, layout, unbiased_integer(biased), bits >> 31);
  return true;
}

// A double's field under the same layout: its product with 10^(d+k) is not exact in double, so
// it is rounded exactly in 128 bits. NaN and Inf are left to the field editors.
SIGNAL_FILE_ALWAYS_INLINE inline bool write_wide_fixed_packed(char* out, const WideFixedLayout& layout, double value) {
  std::uint64_t n = 0;
  if (!fixed_integer_fast(value, layout.places, n) || n >= layout.limit) return false;
  write_wide_fixed_integer(out, layout, n, static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(value) >> 63));
  return true;
}

// F fields of 1 to 8 characters before the point and d <= 6 after it, under kP with 0 <= d + k
// <= 12, 10 characters wide or more (F12.6, F10.3 under 2P): rounded as FixedLayout rounds, the
// integer n is split at the point, n / 10^d and n mod 10^d, and each part made as eight digits
// at once. The part before the point turns its leading zeros into blanks and takes the sign in
// the last of them, by a count of those zeros and no branch; the field is then two words, the
// first eight characters and the last eight, the point and the fraction in the last with the
// digits before them that the first holds too.
struct SplitFixedLayout {
  double power = 0;
  // 2^52 plus the first integer that does not fit, for a value without and with its sign bit.
  std::array<double, 2> biased_limit{};
  PointHole hole;
  std::uint64_t fraction_power = 0;            // 10^d
  std::uint64_t fraction_offset = 0;           // the point and the fraction's '0's, in the last d + 1 bytes
  std::array<std::uint64_t, 2> sign_offset{};  // by the sign bit: the sign less a blank
  std::uint32_t head_dropped = 0;              // (8 - characters before the point) 8 bits
  std::uint32_t tail_shift = 0;                // (d + 1) 8 bits
  std::uint32_t tail_store = 0;                // width - 8
};

// The layout of the F edit; false where its fields are not made this way.
bool split_fixed_layout(const DataEdit& edit, SplitFixedLayout& layout);

SIGNAL_FILE_ALWAYS_INLINE inline bool write_split_fixed_packed(char* out, const SplitFixedLayout& layout, float value) {
  constexpr std::uint64_t units_marker = std::uint64_t{1} << 56;  // in the byte of the digit before the point
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const double biased = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu)) * layout.power + integer_bias;
  if (!(biased < layout.biased_limit[negative])) return false;  // NaN and Inf too
  const std::uint64_t n = unbiased_integer(biased);
  const std::uint64_t integer = point_quotient(n, layout.hole);
  const std::uint64_t fraction = n - integer * layout.fraction_power;
  const std::uint64_t integer_digits = eight_digit_values(static_cast<std::uint32_t>(integer));
  // The word is never 0, so the builtin needs no test for it. The limits leave a blank for the
  // sign wherever one is written; where the digits fill the part, the sign's byte is shifted out.
  const auto blanks = static_cast<std::uint32_t>(__builtin_ctzll(integer_digits | units_marker)) / 8;
  const std::uint64_t head = integer_digits + 0x3030303030303030u - zeros_to_blanks[blanks] +
                             ((layout.sign_offset[negative] << (8 * blanks)) >> 8);
  const std::uint64_t tail =
      (head >> layout.tail_shift) | (eight_digit_values(static_cast<std::uint32_t>(fraction)) + layout.fraction_offset);
  const std::uint64_t first = head >> layout.head_dropped;
  std::memcpy(out, &first, 8);
  std::memcpy(out + layout.tail_store, &tail, 8);
  return true;
}

// F0.d fields of d <= 6 digits after the point under kP with 0 <= d + k <= 12, of |value| *
// 10^(d+k) below 10^7: rounded as FixedLayout rounds, the digits with the point take eight
// characters, and the field is what follows their leading zeros, e.g. ".500" and "12.250" under
// F0.3, "0." under F0.0.
struct MinimalFixedLayout {
  double power = 0;
  PointHole hole;
  std::uint64_t text_offset = 0;
  std::uint64_t first_marker = 0;  // a bit in the byte of the first character that is always kept
  std::array<char, 2> sign{};      // by the sign bit; '\0' where none is written
  std::int32_t least_digits = 1;   // d, or the 0 of F0.0
};

// The length of the field of value, or 0 where the layout cannot take the value: the sign, then
// the digits of the rounded |value| 10^(d+k), at least least_digits of them, and the point.
SIGNAL_FILE_ALWAYS_INLINE inline std::size_t minimal_fixed_length(const MinimalFixedLayout& layout, float value) {
  constexpr double limit = integer_bias + 0x1p52;  // where the sum is still exact
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const double biased = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu)) * layout.power + integer_bias;
  if (!(biased < limit)) return 0;
  const auto digits =
      static_cast<std::size_t>(std::max(decimal_length(unbiased_integer(biased) | 1), layout.least_digits));
  return static_cast<std::size_t>(layout.sign[bits >> 31] != '\0') + digits + 1;
}

// Characters a minimal F field needs beyond its own, for the eight-byte store.
inline constexpr std::size_t minimal_fixed_slack = 9;

// The layout of the F0.d edit; false where its fields are not made this way.
bool minimal_fixed_layout(const DataEdit& edit, MinimalFixedLayout& layout);

// Writes the field of value at out and returns its length, or returns 0 where the layout cannot
// take the value. out must hold minimal_fixed_slack characters: the store of the digits runs past
// the field's end.
SIGNAL_FILE_ALWAYS_INLINE inline std::size_t write_minimal_fixed_packed(char* out, const MinimalFixedLayout& layout,
                                                                        float value) {
  constexpr double limit = integer_bias + 1e7;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const double biased = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu)) * layout.power + integer_bias;
  if (!(biased < limit)) return 0;  // NaN and Inf too
  const std::uint64_t digits =
      eight_digit_values(static_cast<std::uint32_t>(with_point_hole(unbiased_narrow_integer(biased), layout.hole)));
  // The leading zeros end at the first digit that is not 0, or at the marked character.
  const auto dropped = static_cast<std::uint32_t>(__builtin_ctzll(digits | layout.first_marker)) / 8;
  const std::uint64_t text = (digits + layout.text_offset) >> (8 * dropped);
  const char sign = layout.sign[negative];
  const std::size_t signed_length = sign != '\0';
  out[0] = sign;
  std::memcpy(out + signed_length, &text, 8);
  return signed_length + 8 - dropped;
}

// What the E, D and ES layouts of eight and of sixteen characters share: |value| is rounded once
// to its significant digits (significant_rounding.hpp), subnormal values are left to the exact
// conversion, and the exponent and the sign go in places the edit fixes.
struct ScientificParts {
  SignificantRounding rounding;
  std::int32_t scale = 0;  // k: the exponent written is the decimal one less k
  PointHole hole;
  bool point_inside = false;  // digits stand before the point: k > 0
  std::uint32_t letter = 0;
  std::array<char, 2> sign{};  // by the sign bit; a blank where none is written
  std::uint32_t sign_place = 0;
  std::uint32_t number_end = 0;  // 8 to width - 4, the exponent after it
};

// E, D and ES fields (and G's E form) of at most 7 digits without Ee, with room for the sign.
struct ScientificLayout {
  ScientificParts parts;
  std::uint64_t text_offset = 0;
};

bool scientific_layout(const DataEdit& edit, char letter, ScientificLayout& layout);

// The exponent parts of the packed fields, letter, sign and two digits, as words whose first
// character is the lowest byte: the sign and the digits of -99 to 99 at exponent + 99, the
// letter added by exponent_text.
inline constexpr std::int32_t max_packed_exponent = 99;
inline constexpr std::array<std::uint32_t, 2 * max_packed_exponent + 1> exponent_sign_and_digits = [] {
  std::array<std::uint32_t, 2 * max_packed_exponent + 1> words{};
  for (std::int32_t exponent = -max_packed_exponent; exponent <= max_packed_exponent; ++exponent) {
    const auto magnitude = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
    const std::uint32_t sign = exponent < 0 ? std::uint32_t{'-'} : std::uint32_t{'+'};
    const std::int32_t at = exponent + max_packed_exponent;
    words[static_cast<std::size_t>(at)] = (sign << 8) | (('0' + magnitude / 10) << 16) | (('0' + magnitude % 10) << 24);
  }
  return words;
}();

constexpr std::uint32_t exponent_text(std::uint32_t letter, std::int32_t exponent) {
  assert(exponent >= -max_packed_exponent && exponent <= max_packed_exponent);
  const std::int32_t at = exponent + max_packed_exponent;
  return letter | exponent_sign_and_digits[static_cast<std::size_t>(at)];
}

// The significant digits of |value| under the parts, not taken where it is subnormal or the
// rounding does not take it.
SIGNAL_FILE_ALWAYS_INLINE inline SignificantDigits scientific_digits_packed(const ScientificParts& parts, float value) {
  const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
  if (magnitude_bits - 1 < 0x7fffffu) return {};  // subnormal
  return round_significant(parts.rounding, magnitude_bits);
}

// The exponent after the number and the sign before it, once the number is stored.
SIGNAL_FILE_ALWAYS_INLINE inline void put_exponent_and_sign(char* out, const ScientificParts& parts,
                                                            const SignificantDigits& rounded, float value) {
  const std::uint32_t exponent_part = exponent_text(parts.letter, rounded.n == 0 ? 0 : rounded.exponent - parts.scale);
  std::memcpy(out + parts.number_end, &exponent_part, 4);
  out[parts.sign_place] = parts.sign[std::bit_cast<std::uint32_t>(value) >> 31];
}

SIGNAL_FILE_ALWAYS_INLINE inline bool write_scientific_packed(char* out, const ScientificLayout& layout, float value) {
  const ScientificParts& parts = layout.parts;
  const SignificantDigits rounded = scientific_digits_packed(parts, value);
  if (!rounded.taken) return false;
  const std::uint64_t digits = parts.point_inside ? with_point_hole(rounded.n, parts.hole) : rounded.n;
  const std::uint64_t text = eight_digit_values(static_cast<std::uint32_t>(digits)) + layout.text_offset;
  std::memcpy(out, &eight_blanks, 8);
  std::memcpy(out + parts.number_end - 8, &text, 8);
  put_exponent_and_sign(out, parts, rounded, value);
  return true;
}

// E and D fields of doubles under 0P without Ee, of 9 to 16 digits in a width of at least 20 and
// room for the sign (E23.15): the digits rounded exactly (scientific_integer_fast) take sixteen
// characters, the first eight from n / 10^8, the last from n mod 10^8, then the exponent; the
// sign, "0." and the blanks before them are stored over the leading zeros.
struct DoubleScientificLayout {
  std::int32_t digits = 0;  // d
  std::uint32_t letter = 0;
  std::array<char, 2> sign{};    // by the sign bit; a blank where none is written
  std::uint32_t digits_end = 0;  // width - 4, the exponent after it
};

bool double_scientific_layout(const DataEdit& edit, char letter, DoubleScientificLayout& layout);

SIGNAL_FILE_ALWAYS_INLINE inline bool write_double_scientific_packed(char* out, const DoubleScientificLayout& layout,
                                                                     double value) {
  std::uint64_t n = 0;
  std::int32_t exponent = 0;
  if (!std::isfinite(value) || !scientific_integer_fast(value, layout.digits, n, exponent)) return false;
  if (n == 0) exponent = 0;
  if (exponent < -max_packed_exponent || exponent > max_packed_exponent) return false;
  constexpr std::uint64_t half_power = 100'000'000;
  const std::uint64_t high = eight_digit_values(static_cast<std::uint32_t>(n / half_power)) + 0x3030303030303030u;
  const std::uint64_t low = eight_digit_values(static_cast<std::uint32_t>(n % half_power)) + 0x3030303030303030u;
  char* const digits = out + layout.digits_end - layout.digits;
  std::memcpy(out + layout.digits_end - 16, &high, 8);
  std::memcpy(out + layout.digits_end - 8, &low, 8);
  std::memset(out, ' ', static_cast<std::size_t>(digits - 3 - out));
  digits[-3] = layout.sign[std::bit_cast<std::uint64_t>(value) >> 63];
  digits[-2] = '0';
  digits[-1] = '.';
  const std::uint32_t exponent_chars = exponent_text(layout.letter, exponent);
  std::memcpy(out + layout.digits_end, &exponent_chars, 4);
  return true;
}

// E, D and ES fields (and G's E form) whose number is too long for eight characters but has at
// most 9 significant digits (ES16.8, G15.7's E form): rounded as ScientificLayout rounds them,
// the digits with the point make sixteen characters, the first eight from m / 10^8 and the last
// from m mod 10^8, and the leading blanks before the field are shifted out.
struct WideScientificLayout {
  // How the digits fall into the two halves: the first eight characters hold no digit (E's
  // "0." and up to eight digits), or one digit and the point before the last eight (ES16.8), or
  // any digits of the hole-filled number.
  enum class Halves : std::uint8_t { last_only, one_digit_first, both };
  ScientificParts parts;  // its number_end 8 to 16
  Halves halves = Halves::both;
  std::array<std::uint64_t, 2> text_offset{};
  std::uint32_t blanks_dropped = 0;  // (16 - number_end) 8 bits
};

bool wide_scientific_layout(const DataEdit& edit, char letter, WideScientificLayout& layout);

SIGNAL_FILE_ALWAYS_INLINE inline bool write_wide_scientific_packed(char* out, const WideScientificLayout& layout,
                                                                   float value) {
  constexpr std::uint64_t half = 100'000'000;
  const ScientificParts& parts = layout.parts;
  const SignificantDigits rounded = scientific_digits_packed(parts, value);
  if (!rounded.taken) return false;
  // The digit values of the first eight characters, and the number the last eight are made of.
  std::uint64_t first_digits = 0;
  std::uint64_t last_number = rounded.n;
  switch (layout.halves) {
    case WideScientificLayout::Halves::last_only: break;
    case WideScientificLayout::Halves::one_digit_first: {
      // The digit stands before the point, the seventh character.
      const std::uint64_t lead = rounded.n / half;
      first_digits = lead << 48;
      last_number = rounded.n - lead * half;
      break;
    }
    case WideScientificLayout::Halves::both: {
      const std::uint64_t digits = parts.point_inside ? with_point_hole(rounded.n, parts.hole) : rounded.n;
      const std::uint64_t high = digits / half;
      first_digits = eight_digit_values(static_cast<std::uint32_t>(high));
      last_number = digits - high * half;
      break;
    }
  }
  const std::uint64_t first = (first_digits + layout.text_offset[0]) >> layout.blanks_dropped;
  const std::uint64_t last = eight_digit_values(static_cast<std::uint32_t>(last_number)) + layout.text_offset[1];
  std::memcpy(out, &first, 8);
  std::memcpy(out + parts.number_end - 8, &last, 8);
  put_exponent_and_sign(out, parts, rounded, value);
  return true;
}

// EN fields of d <= 4 without Ee, the number ending eight characters or more into the field:
// with the decimal exponent e, the field has i = 1 to 3 digits before the point, i - e a multiple
// of 3, and d + i significant digits, rounded once as ScientificLayout rounds them; where that
// rounds up to 10^e, it has one digit more before the point, or from 3 digits on, 1 and an
// exponent 3 higher. Zero and subnormal values are left to the field editor.
struct EngineeringLayout {
  std::array<SignificantRounding, 3> rounding;  // to d + i digits, at i - 1
  PointHole hole;
  std::array<std::uint64_t, 3> text_offset{};  // of i digits before the point, at i - 1
  std::array<std::uint32_t, 3> sign_place{};
  std::array<char, 2> sign{};    // by the sign bit; a blank where none is written
  std::uint32_t number_end = 0;  // 8 to width - 4, the exponent after it
};

bool engineering_layout(const DataEdit& edit, EngineeringLayout& layout);

SIGNAL_FILE_ALWAYS_INLINE inline bool write_engineering_packed(char* out, const EngineeringLayout& layout,
                                                               float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const std::uint32_t magnitude_bits = bits & 0x7fffffffu;
  if (magnitude_bits < 0x00800000u) return false;  // zero or subnormal
  const auto magnitude = static_cast<double>(std::bit_cast<float>(magnitude_bits));
  const std::int32_t exponent = decimal_exponent(magnitude_bits, magnitude);
  // exponent - 3 floor((exponent - 1) / 3), the division offset by 300 to round down: floats'
  // decimal exponents are -37 to 40 here.
  const std::int32_t before_point = exponent - 3 * ((exponent - 1 + 300) / 3 - 100);
  const auto form = static_cast<std::size_t>(before_point - 1);
  const SignificantDigits rounded = round_significant(layout.rounding[form], magnitude, exponent);
  if (!rounded.taken) return false;  // NaN and Inf too
  std::uint64_t n = rounded.n;
  std::size_t at = form;
  if (rounded.exponent != exponent) {  // rounded up to 10^exponent
    at = form == 2 ? 0 : form + 1;
    n = form == 2 ? n / 100 : n * 10;
  }
  const std::uint64_t text =
      eight_digit_values(static_cast<std::uint32_t>(with_point_hole(n, layout.hole))) + layout.text_offset[at];
  const std::uint32_t exponent_part = exponent_text('E', rounded.exponent - static_cast<std::int32_t>(at) - 1);
  std::memcpy(out, &eight_blanks, 8);
  std::memcpy(out + layout.number_end - 8, &text, 8);
  std::memcpy(out + layout.number_end, &exponent_part, 4);
  out[layout.sign_place[at]] = layout.sign[negative];
  return true;
}

// G fields of 1 <= d <= 5 under 0P without Ee, wide enough for either form with its sign:
// the longest number, "0." and d digits, then fits with its sign in eight characters, and in the
// width less four. Both
// forms write the d significant digits of |value|, n = |value| 10^(d - e) rounded once for the
// decimal exponent e, so one product serves both; the form only picks the point's place, the
// leading blanks and the four characters after the number: the exponent, or blanks. The choice
// of the form is tabled (g_choice.hpp), and the rare value whose F form the runtime's float
// bounds give other digits after the point than d - e is left to the field editor, as are zero
// and subnormal values.
inline constexpr std::int32_t max_general_packed_digits = 5;
static_assert(max_general_packed_digits <= max_tabled_g_digits);

struct GeneralLayout {
  // Of the E form (the first) and of the F forms with p digits after the point (at 1 + p).
  struct Form {
    // The eight digits of n with those before the point moved one place to the front, leaving a
    // 0 digit where the point goes: ((digits >> 8) & integer_mask) | (digits & fraction_mask).
    std::uint64_t integer_mask = 0;
    std::uint64_t fraction_mask = 0;
    std::array<std::uint64_t, 2> text_offset{};  // by the sign bit, the sign in the last blank
  };
  const GChoiceSteps* steps = nullptr;
  GEFormBounds e_form_bounds;
  SignificantRounding rounding;  // to d digits
  std::array<Form, max_general_packed_digits + 2> forms{};
  std::uint32_t number_end = 0;  // d + 3 to 16, the four characters after it
  // Where the eight characters of the number are stored, and the leading blanks dropped from them
  // first where the number ends before eight (G10.2): (8 - number_end) 8 bits, else 0.
  std::uint32_t number_store = 0;
  std::uint32_t blanks_dropped = 0;
};

bool general_layout(const DataEdit& edit, GeneralLayout& layout);

// The four characters after G's number, by the form (F, E) and the decimal exponent e of a
// normal float, rounded up or not: -37 <= e <= 40. Four blanks, or E, the sign and two digits.
inline constexpr std::int32_t lowest_g_exponent = -38;
inline constexpr std::array<std::array<std::uint32_t, 80>, 2> g_after_number = [] {
  std::array<std::array<std::uint32_t, 80>, 2> after{};
  for (std::size_t i = 0; i < after[0].size(); ++i) {
    after[0][i] = 0x20202020u;
    after[1][i] = exponent_text('E', static_cast<std::int32_t>(i) + lowest_g_exponent);
  }
  return after;
}();

SIGNAL_FILE_ALWAYS_INLINE inline bool write_general_packed(char* out, const GeneralLayout& layout, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t negative = bits >> 31;
  const std::uint32_t magnitude_bits = bits & 0x7fffffffu;
  if (magnitude_bits - 1 < 0x7fffffu) return false;  // zero or subnormal
  const bool e_form = g_tabled_e_form(layout.e_form_bounds, magnitude_bits);
  const std::int32_t places = g_tabled_places(*layout.steps, magnitude_bits);
  const SignificantDigits rounded = round_significant(layout.rounding, magnitude_bits);
  if (!rounded.taken) return false;
  const std::uint64_t n = rounded.n;
  const std::int32_t exponent = rounded.exponent;
  // The form is told by masks, not branches: values on both sides of a bound make a branch on
  // it hard to foresee.
  const std::uint32_t e_form_mask = 0u - static_cast<std::uint32_t>(e_form);
  const std::uint32_t other_places =
      (static_cast<std::uint32_t>(places) ^ static_cast<std::uint32_t>(layout.rounding.significant - exponent)) &
      ~e_form_mask;
  if (other_places != 0) return false;
  const GeneralLayout::Form& form = layout.forms[static_cast<std::uint32_t>(places + 1) & ~e_form_mask];
  const std::uint64_t digits = eight_digit_values(static_cast<std::uint32_t>(n));
  const std::uint64_t text =
      ((digits >> 8) & form.integer_mask) + (digits & form.fraction_mask) + form.text_offset[negative];
  assert(exponent - lowest_g_exponent >= 0 && exponent - lowest_g_exponent < 80);
  const std::uint32_t after = g_after_number[e_form][static_cast<std::size_t>(exponent - lowest_g_exponent)];
  const std::uint64_t number = text >> layout.blanks_dropped;
  std::memcpy(out, &eight_blanks, 8);
  std::memcpy(out + layout.number_store, &number, 8);
  std::memcpy(out + layout.number_end, &after, 4);
  return true;
}

}  // namespace signal_file::detail
