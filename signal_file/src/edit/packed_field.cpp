#include "packed_field.hpp"

namespace signal_file::detail {
namespace {

// Characters c at [from, to) of a field.
PackedField repeated(char c, std::int64_t from, std::int64_t to) {
  PackedField field = 0;
  for (std::int64_t i = std::max<std::int64_t>(from, 0); i < std::min<std::int64_t>(to, 16); ++i) {
    field |= PackedField{static_cast<unsigned char>(c)} << (8 * i);
  }
  return field;
}

PackedField bytes(std::int64_t from, std::int64_t to) { return repeated('\xff', from, to); }

// The text's fraction digits end at fraction_end, its integer digits end before the point.
DigitPlacement placement_of(std::int64_t width, std::int64_t fraction_end, std::int64_t fraction_length,
                            std::int64_t integer_length) {
  const std::int64_t point = fraction_end - fraction_length - 1;
  return {.shift = static_cast<std::uint32_t>(8 * (16 - fraction_end)),
          .integer_mask = bytes(point - integer_length, point),
          .fraction_mask = bytes(point + 1, fraction_end),
          .fixed = repeated('.', point, point + 1),
          .width = static_cast<std::uint32_t>(width)};
}

bool packed_width(std::int64_t width) { return width >= 8 && width <= 16; }

}  // namespace

bool fixed_layout(const DataEdit& edit, std::int32_t trailing_blanks, FixedLayout& layout) {
  const std::int64_t d = edit.digits;
  const std::int64_t power = d + edit.scale;
  const std::int64_t number_end = std::int64_t{edit.width} - trailing_blanks;
  if (!packed_width(edit.width) || d < 0 || d > 6 || power < 0 || power > 12 || trailing_blanks < 0) return false;
  // Digits before the point that fit beside a sign of sign_length; at least the 0 must, and
  // eight digits hold the number with its sign.
  const std::int64_t before_point = number_end - 1 - d;
  const auto limit = [&](std::int64_t sign_length) {
    const std::int64_t integer_digits = before_point - sign_length;
    if (integer_digits < 1) return 0.0;
    return integer_bias +
           static_cast<double>(powers_of_ten_64[static_cast<std::size_t>(std::min(integer_digits + d, 8 - sign_length))]);
  };
  layout.power = static_cast<double>(powers_of_ten_64[static_cast<std::size_t>(power)]);
  layout.biased_limit = {limit(edit.plus_sign ? 1 : 0), limit(1)};
  layout.max_blanks = static_cast<std::uint32_t>(7 - d);
  layout.sign_offset = {edit.plus_sign ? std::uint64_t{'+' - ' '} : 0, std::uint64_t{'-' - ' '}};
  // Eight digits end the number; blanks stand before them and after it.
  layout.placement = placement_of(edit.width, number_end, d, 8 - d);
  layout.placement.fixed |= repeated(' ', 0, number_end - 9) | repeated(' ', number_end, edit.width);
  return true;
}

bool scientific_layout(const DataEdit& edit, char letter, ScientificLayout& layout) {
  constexpr std::int64_t exponent_length = 4;  // letter, sign and two digits
  // Decimal exponents of floats are -45 to 39; with |k| <= 50 every one has two digits.
  constexpr std::int64_t max_scale = 50;
  const std::int64_t d = edit.digits;
  const std::int64_t k = edit.scale;
  if (!packed_width(edit.width) || edit.exponent_digits != exponent_digits_not_given || k <= -d || k >= d + 2 ||
      k < -max_scale || k > max_scale) {
    return false;
  }
  const std::int64_t significant = k > 0 ? d + 1 : d + k;
  const std::int64_t fraction_length = k > 0 ? d - k + 1 : d;
  const std::int64_t integer_length = std::max<std::int64_t>(k, 1);
  const std::int64_t number_end = edit.width - exponent_length;
  const std::int64_t sign_place = number_end - fraction_length - 1 - integer_length - 1;
  if (significant < 1 || integer_length + fraction_length > 8 || sign_place < 0) return false;
  layout.significant = static_cast<std::int32_t>(significant);
  layout.scale = edit.scale;
  layout.limit_integer = powers_of_ten_64[static_cast<std::size_t>(significant)];
  layout.first_integer = powers_of_ten_64[static_cast<std::size_t>(significant - 1)];
  layout.limit = static_cast<double>(layout.limit_integer);
  layout.letter = static_cast<unsigned char>(letter);
  layout.sign = {repeated(edit.plus_sign ? '+' : ' ', sign_place, sign_place + 1),
                 repeated('-', sign_place, sign_place + 1)};
  layout.placement = placement_of(edit.width, number_end, fraction_length, integer_length);
  layout.placement.fixed |= repeated(' ', 0, sign_place);
  return true;
}

}  // namespace signal_file::detail
