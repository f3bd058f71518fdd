#include "packed_field.hpp"

#include <optional>

#include "fixed_shape.hpp"
#include "real_sign.hpp"
#include "scientific_shape.hpp"

namespace signal_file::detail {
namespace {

bool packed_width(std::int64_t width) { return width >= 8 && width <= 16; }

// The letter, sign and two digits of the exponent in a packed E, D or ES field.
constexpr std::int64_t exponent_length = 4;

// Whether an E, D or ES edit (or G's E form) has a packed field's width and exponent, without Ee,
// and a scale factor that the standard allows (-d < k < d + 2) and that keeps the exponent of every
// float (-45 to 39 in decimal) within two digits.
bool packed_scientific_edit(const DataEdit& edit) {
  constexpr std::int64_t max_scale = 50;
  const std::int64_t d = edit.digits;
  const std::int64_t k = edit.scale;
  return packed_width(edit.width) && edit.exponent_digits == exponent_digits_not_given && -d < k && k < d + 2 &&
         k >= -max_scale && k <= max_scale;
}

// The lengths of a packed E, D or ES field's number; nothing where the edit has none.
struct ScientificLengths {
  std::int64_t significant;
  std::int64_t fraction;
  std::int64_t number;
};

std::optional<ScientificLengths> scientific_lengths(const DataEdit& edit) {
  if (!packed_scientific_edit(edit)) return std::nullopt;
  const auto [significant, integer_length, fraction_length] = scientific_shape(edit.digits, edit.scale);
  const std::int64_t number_end = edit.width - exponent_length;
  const std::int64_t number_length = integer_length + 1 + fraction_length;
  if (significant < 1 || number_end < 8 || number_end - number_length - 1 < 0) return std::nullopt;
  return ScientificLengths{significant, fraction_length, number_length};
}

ScientificParts scientific_parts(const DataEdit& edit, char letter, const ScientificLengths& lengths) {
  const std::int64_t number_end = edit.width - exponent_length;
  ScientificParts parts;
  parts.rounding = significant_rounding(lengths.significant);
  parts.scale = edit.scale;
  parts.hole = point_hole(lengths.fraction);
  parts.point_inside = edit.scale > 0;
  parts.letter = static_cast<unsigned char>(letter);
  parts.sign = sign_characters(edit.plus_sign, ' ');
  parts.sign_place = static_cast<std::uint32_t>(number_end - lengths.number - 1);
  parts.number_end = static_cast<std::uint32_t>(number_end);
  return parts;
}

}  // namespace

bool fixed_layout(const DataEdit& edit, std::int32_t trailing_blanks, FixedLayout& layout) {
  const std::int64_t d = edit.digits;
  const std::int64_t power = d + edit.scale;
  const std::int64_t number_end = std::int64_t{edit.width} - trailing_blanks;
  if (!packed_width(edit.width) || d < 0 || d > 6 || power < 0 || power > 12 || trailing_blanks < 0 || number_end < 8) {
    return false;
  }
  // The integer digits that fit beside a sign of sign_length, at least the 0 before the point;
  // eight characters hold them with the point and the fraction, and where they end the field
  // one of them is left for the sign.
  const auto biased_limit = [&](std::int64_t sign_length) {
    const std::int64_t integer_digits =
        std::min(integer_room(number_end, sign_length, d), 7 - d - (number_end == 8 ? 1 : 0));
    if (integer_digits < 1) return 0.0;
    return integer_bias + static_cast<double>(first_overflowing(d, integer_digits));
  };
  layout.power = static_cast<double>(powers_of_ten_64[static_cast<std::size_t>(power)]);
  layout.biased_limit = {biased_limit(edit.plus_sign ? 1 : 0), biased_limit(1)};
  layout.hole = point_hole(d);
  layout.text_offset = text_offset(7 - d, 0);
  layout.units_marker = std::uint64_t{1} << (8 * (6 - d));
  layout.sign = sign_characters(edit.plus_sign, ' ');
  layout.number_end = static_cast<std::uint32_t>(number_end);
  layout.width = static_cast<std::uint32_t>(edit.width);
  return true;
}

bool wide_fixed_layout(const DataEdit& edit, std::int32_t trailing_blanks, WideFixedLayout& layout) {
  const std::int64_t d = edit.digits;
  const std::int64_t power = d + edit.scale;
  const std::int64_t number_end = std::int64_t{edit.width} - trailing_blanks;
  // FixedLayout takes every field of a width of 9 or less that has room for a sign.
  if (number_end < 10 || number_end > 16 || trailing_blanks < 0 || trailing_blanks > 4 || d < 0 || d > 7 || power < 0 ||
      power > 12) {
    return false;
  }
  // The integer digits that fit beside the sign, which takes a blank where none is written.
  const std::int64_t integer_digits = integer_room(number_end, 1, d);
  layout.power = static_cast<double>(powers_of_ten_64[static_cast<std::size_t>(power)]);
  layout.places = static_cast<std::int32_t>(power);
  layout.limit = first_overflowing(d, integer_digits);
  layout.biased_limit = integer_bias + static_cast<double>(layout.limit);
  layout.hole = point_hole(d);
  layout.text_offset = text_offset(7 - d, 0);
  layout.units_in_first_half = d == 7;
  // Of d = 7 any bit, so that the count of zeros has a word that is not 0.
  layout.units_marker = std::uint64_t{1} << (8 * (d < 7 ? 6 - d : 7));
  layout.sign = sign_characters(edit.plus_sign, ' ');
  layout.number_end = static_cast<std::uint32_t>(number_end);
  layout.width = static_cast<std::uint32_t>(edit.width);
  layout.blanks_dropped = static_cast<std::uint32_t>(8 * (16 - number_end));
  return true;
}

bool split_fixed_layout(const DataEdit& edit, SplitFixedLayout& layout) {
  const std::int64_t d = edit.digits;
  const std::int64_t power = d + edit.scale;
  const std::int64_t before_point = std::int64_t{edit.width} - d - 1;
  // The last eight characters reach back into the part before the point, which the first eight
  // hold whole; FixedLayout takes the fields of a width of 9 or less.
  if (edit.width < 10 || before_point > 8 || d < 0 || d > 6 || power < 0 || power > 12) return false;
  const std::uint64_t limit = first_overflowing(d, integer_room(edit.width, edit.plus_sign ? 1 : 0, d));
  // The split at the point is exact for every integer taken.
  if (limit > (std::uint64_t{1} << 63) / powers_of_ten_64[static_cast<std::size_t>(d)]) return false;
  const std::array<char, 2> sign = sign_characters(edit.plus_sign, ' ');
  layout.power = static_cast<double>(powers_of_ten_64[static_cast<std::size_t>(power)]);
  layout.biased_limit = {integer_bias + static_cast<double>(limit),
                         integer_bias + static_cast<double>(first_overflowing(d, integer_room(edit.width, 1, d)))};
  layout.hole = point_hole(d);
  layout.fraction_power = powers_of_ten_64[static_cast<std::size_t>(d)];
  layout.fraction_offset = text_offset(7 - d, 0) & (~std::uint64_t{0} << (8 * (7 - d)));
  for (std::size_t negative = 0; negative < 2; ++negative) {
    layout.sign_offset[negative] = static_cast<std::uint64_t>(sign[negative] - ' ');
  }
  layout.head_dropped = static_cast<std::uint32_t>(8 * (8 - before_point));
  layout.tail_shift = static_cast<std::uint32_t>(8 * (d + 1));
  layout.tail_store = static_cast<std::uint32_t>(edit.width - 8);
  return true;
}

bool double_scientific_layout(const DataEdit& edit, char letter, DoubleScientificLayout& layout) {
  const std::int64_t d = edit.digits;
  // The sign, "0." and d digits before the four characters of the exponent.
  if (edit.scale != 0 || edit.exponent_digits != exponent_digits_not_given || d < 9 || d > 16 || edit.width < 20 ||
      edit.width < d + 7) {
    return false;
  }
  layout.digits = static_cast<std::int32_t>(d);
  layout.letter = static_cast<unsigned char>(letter);
  layout.sign = sign_characters(edit.plus_sign, ' ');
  layout.digits_end = static_cast<std::uint32_t>(edit.width - 4);
  return true;
}

bool minimal_fixed_layout(const DataEdit& edit, MinimalFixedLayout& layout) {
  const std::int64_t d = edit.digits;
  const std::int64_t power = d + edit.scale;
  if (edit.width != 0 || d < 0 || d > 6 || power < 0 || power > 12) return false;
  const std::int64_t point = 7 - d;
  layout.power = static_cast<double>(powers_of_ten_64[static_cast<std::size_t>(power)]);
  layout.hole = point_hole(d);
  layout.text_offset = text_offset(point, 0);
  // The point, or the 0 before it where F0.d writes one.
  layout.first_marker = std::uint64_t{1} << (8 * (minimal_writes_zero(d) ? point - 1 : point));
  layout.sign = sign_characters(edit.plus_sign, '\0');
  layout.least_digits = static_cast<std::int32_t>(std::max<std::int64_t>(d, 1));
  return true;
}

bool scientific_layout(const DataEdit& edit, char letter, ScientificLayout& layout) {
  const std::optional<ScientificLengths> lengths = scientific_lengths(edit);
  if (!lengths || lengths->number > 8) return false;
  layout.parts = scientific_parts(edit, letter, *lengths);
  layout.text_offset = text_offset(7 - lengths->fraction, 8 - lengths->number);
  return true;
}

bool wide_scientific_layout(const DataEdit& edit, char letter, WideScientificLayout& layout) {
  constexpr std::int64_t max_significant = 9;  // below 2^30 for the point's hole
  const std::optional<ScientificLengths> lengths = scientific_lengths(edit);
  if (!lengths || lengths->significant > max_significant) return false;
  layout.parts = scientific_parts(edit, letter, *lengths);
  if (edit.scale <= 0 && lengths->significant <= 8) {
    layout.halves = WideScientificLayout::Halves::last_only;
  } else if (edit.scale == 1 && lengths->fraction == 8) {
    layout.halves = WideScientificLayout::Halves::one_digit_first;
  }
  layout.text_offset = text_offsets_16(15 - lengths->fraction, 16 - lengths->number);
  layout.blanks_dropped = static_cast<std::uint32_t>(8 * (16 - layout.parts.number_end));
  return true;
}

bool engineering_layout(const DataEdit& edit, EngineeringLayout& layout) {
  const std::int64_t d = edit.digits;
  const std::int64_t number_end = std::int64_t{edit.width} - exponent_length;
  // The longest number, three digits, the point and d digits, with a sign before it.
  if (!packed_width(edit.width) || edit.exponent_digits != exponent_digits_not_given || d < 0 || d > 4 ||
      number_end < 8 || number_end < d + 5) {
    return false;
  }
  layout.hole = point_hole(d);
  for (std::int64_t before_point = 1; before_point <= 3; ++before_point) {
    const auto form = static_cast<std::size_t>(before_point - 1);
    const std::int64_t number_length = before_point + 1 + d;
    layout.rounding[form] = significant_rounding(d + before_point);
    layout.text_offset[form] = text_offset(7 - d, 8 - number_length);
    layout.sign_place[form] = static_cast<std::uint32_t>(number_end - number_length - 1);
  }
  layout.sign = sign_characters(edit.plus_sign, ' ');
  layout.number_end = static_cast<std::uint32_t>(number_end);
  return true;
}

bool general_layout(const DataEdit& edit, GeneralLayout& layout) {
  constexpr std::int64_t after_length = 4;  // the exponent or its blanks
  const std::int64_t d = edit.digits;
  const std::int64_t number_end = std::int64_t{edit.width} - after_length;
  // The longest number, "0." and d digits, with a sign before it.
  if (edit.scale != 0 || edit.exponent_digits != exponent_digits_not_given || d < 1 || d > max_general_packed_digits ||
      number_end < d + 3 || number_end > 16) {
    return false;
  }
  layout.steps = &g_choice_steps[static_cast<std::size_t>(d - 1)];
  layout.e_form_bounds = g_e_form_bounds[static_cast<std::size_t>(d - 1)];
  layout.rounding = significant_rounding(d);
  layout.number_end = static_cast<std::uint32_t>(number_end);
  layout.number_store = static_cast<std::uint32_t>(std::max<std::int64_t>(number_end - 8, 0));
  layout.blanks_dropped = static_cast<std::uint32_t>(8 * std::max<std::int64_t>(8 - number_end, 0));
  const std::array<char, 2> sign = sign_characters(edit.plus_sign, ' ');
  // The E form is "0." and d digits; the F form of p digits after the point has d + 1
  // characters, and "0." before them where p = d.
  for (std::int64_t form = 0; form <= d + 1; ++form) {
    const std::int64_t fraction = form == 0 ? d : form - 1;
    const std::int64_t number_length = form == 0 || fraction == d ? d + 2 : d + 1;
    const std::int64_t blanks = 8 - number_length;
    GeneralLayout::Form& f = layout.forms[static_cast<std::size_t>(form)];
    // The characters are bytes, the first the lowest: the point stands at byte 7 - fraction.
    f.integer_mask = (std::uint64_t{1} << (8 * (7 - fraction))) - 1;
    f.fraction_mask = fraction == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - fraction));
    for (std::size_t negative = 0; negative < 2; ++negative) {
      const auto sign_offset = static_cast<std::uint64_t>(sign[negative] - ' ');
      f.text_offset[negative] = text_offset(7 - fraction, blanks) + (sign_offset << (8 * (blanks - 1)));
    }
  }
  return true;
}

}  // namespace signal_file::detail
