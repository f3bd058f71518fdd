#pragma once
// The editors of one finite real under F, E, D, ES, EN and G, as GNU Fortran's runtime writes
// each field, and the chosen editor as a function (real_editor_choice.hpp). edit_real runs them
// one field at a time, RealRunEditor along a run of fields for the values its packed layouts do
// not take, so that a rule of a descriptor is written here alone.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "compiler_attributes.hpp"
#include "data_edit.hpp"
#include "decimal_digits.hpp"
#include "edited_field.hpp"
#include "fixed_shape.hpp"
#include "g_choice.hpp"
#include "real_editor_choice.hpp"
#include "real_field.hpp"
#include "real_kind.hpp"
#include "real_rounding.hpp"
#include "scientific_shape.hpp"

namespace signal_file::detail {

// NaN, Inf and Infinity, right-justified; the long form only where it fits with its sign.
// Rare ways such as this one are kept out of line, so that edit_real itself stays light.
template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_nonfinite(std::span<char> out, const DataEdit& edit, Real value) {
  const std::int32_t width = edit.width;
  std::string_view text = "NaN";
  if (std::isinf(value)) {
    const char sign = sign_of(value, edit.plus_sign);
    if (sign == '\0') {
      text = width >= 8 ? "Infinity" : "Inf";
    } else if (width == 0 || width >= 4) {
      text = sign == '-' ? (width >= 9 ? "-Infinity" : "-Inf") : (width >= 9 ? "+Infinity" : "+Inf");
    } else {
      text = sign == '-' ? "-Inf" : "Inf";  // SP drops its + where only Inf fits
    }
  }
  const auto length = static_cast<std::int32_t>(text.size());
  if (width == 0) return {write_right_justified(out, length, text)};
  if (width < length) return write_asterisks(out, width);
  return {write_right_justified(out, width, text)};
}

// Digit counts from a format may be near 2^31. Past these bounds every real rounds to the same
// digits (a double has at most 767 significant ones, 1074 after the point and 309 before it), so
// counts are capped there.
inline std::int32_t capped_places(std::int64_t places) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(places, -400, 1100));
}

inline char decimal_symbol(const DataEdit& edit) { return edit.decimal_comma ? ',' : '.'; }

template <typename Real>
Rounding rounding_of(const DataEdit& edit, Real value) {
  return magnitude_rounding(edit.rounding, std::signbit(value));
}

// The short field is written straight from the rounded integer; anything else (F0.d, many
// digits, huge magnitudes, a dropped leading zero, asterisks) takes the general way.
constexpr std::int32_t max_short_fraction = 19;

// The general ways are kept out of line so that the short path stays a light function.
template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_f_general(std::span<char> out, const DataEdit& edit, Real value,
                                                     std::int32_t trailing_blanks, Rounding rounding) {
  DecimalDigits digits;
  fixed_digits(value, capped_places(std::int64_t{edit.digits} + edit.scale), digits, rounding);
  RealField field{.sign = sign_of(value, edit.plus_sign), .digits = &digits, .point = decimal_symbol(edit)};
  const std::int64_t point = digits.count == 0 ? 0 : std::int64_t{digits.exponent} + edit.scale;
  field.integer_length = std::max<std::int64_t>(point, 0);
  field.first = point - field.integer_length;
  field.fraction_length = edit.digits;
  field.trailing_blanks = trailing_blanks;
  // G0.d's F form drops the optional 0 only to keep within 16 characters; F0.d drops it always.
  if (edit.descriptor == DataDescriptor::g) field.optional_zero_within = RealKind<Real>::minimal_field_buffer;
  return write_real_field(out, edit.width, field);
}

// F0.d from the rounded integer n: the sign, the digits before the point (none for |value| < 1,
// where F0.d drops the optional 0 but for d = 0), the point and d digits, e.g. ".500" and "-12.250"
// under F0.3; 0 where out is too short.
inline EditedField write_minimal_fixed(std::span<char> out, std::uint64_t n, std::int32_t fraction_length, char sign,
                                       char point) {
  const std::int64_t integer_length =
      n == 0 ? 0 : std::max<std::int64_t>(decimal_length(n) - std::int64_t{fraction_length}, 0);
  const std::int64_t length = minimal_fixed_field_length(sign != '\0', integer_length, fraction_length);
  if (length > static_cast<std::int64_t>(out.size())) return {};
  char* p = put_last_digits(out.data() + length, n, fraction_length);
  *--p = point;
  if (integer_length > 0 || minimal_writes_zero(fraction_length)) put_all_digits(p, n);
  if (sign != '\0') out[0] = sign;
  return {static_cast<std::size_t>(length)};
}

// Forced inline into its two callers (F and G's F form), the hot path of most formats.
template <typename Real>
SIGNAL_FILE_ALWAYS_INLINE inline EditedField edit_real_f(std::span<char> out, const DataEdit& edit, Real value,
                                                         std::int32_t trailing_blanks = 0) {
  std::uint64_t n = 0;
  if (rounds_to_nearest_even(edit.rounding)) {
    if (edit.width == 0 && edit.descriptor == DataDescriptor::f && edit.digits <= max_short_fraction &&
        fixed_integer_fast(value, capped_places(std::int64_t{edit.digits} + edit.scale), n)) {
      return write_minimal_fixed(out, n, edit.digits, sign_of(value, edit.plus_sign), decimal_symbol(edit));
    }
    if (edit.width > 0 && edit.digits <= max_short_fraction &&
        fixed_integer_fast(value, capped_places(std::int64_t{edit.digits} + edit.scale), n)) {
      const ShortRealField field{.sign = sign_of(value, edit.plus_sign),
                                 .digits = n,
                                 .fraction_length = edit.digits,
                                 .trailing_blanks = trailing_blanks,
                                 .point = decimal_symbol(edit)};
      if (write_short_real_field(out, edit.width, field)) return {static_cast<std::size_t>(edit.width)};
      if (short_field_too_long(edit.width, field)) return write_asterisks(out, edit.width);
    }
  }
  return edit_real_f_general(out, edit, value, trailing_blanks, rounding_of(edit, value));
}

// Under kP with d + k < 0, GNU Fortran rounds F fields from a decimal string of its own, which
// it cuts short where |value| has more digits before the point than the width: an exact tie
// (a whole number here, as it falls on a multiple of 10^-(d+k) >= 10) then rounds away from zero.
template <typename Real>
bool f_tie_cut_short(const DataEdit& edit, Real value) {
  DecimalDigits whole;
  fixed_digits(value, 0, whole);
  return std::max(whole.exponent, 1) > edit.width;
}

// A rounding to nearest with ties to even whose tie is cut short rounds it away from zero.
inline Rounding cut_short(Rounding rounding, bool cut) {
  return cut && rounding == Rounding::nearest_ties_even ? Rounding::nearest_ties_away : rounding;
}

template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_f_scaled_down(std::span<char> out, const DataEdit& edit, Real value) {
  return edit_real_f_general(out, edit, value, 0, cut_short(rounding_of(edit, value), f_tie_cut_short(edit, value)));
}

// Writes a field of E, D, ES, EN or G's E form with its exponent, or asterisks where the
// exponent has more digits than its Ee allows.
inline EditedField write_exponent_field(std::span<char> out, const DataEdit& edit, char letter, std::int32_t exponent,
                                        RealField& field) {
  const bool zero_width = edit.width == 0;
  if (!exponent_part(letter, exponent, edit.exponent_digits, zero_width, field.exponent)) {
    return zero_width ? write_minimal_field_asterisks(out, field) : write_asterisks(out, edit.width);
  }
  return write_real_field(out, edit.width, field);
}

template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_e_general(std::span<char> out, const DataEdit& edit, Real value, char letter,
                                                     std::int32_t significant, std::int64_t fraction_length) {
  const std::int32_t k = edit.scale;
  DecimalDigits digits;
  scientific_digits(value, significant, digits, rounding_of(edit, value));
  RealField field{.sign = sign_of(value, edit.plus_sign), .digits = &digits, .point = decimal_symbol(edit)};
  field.integer_length = std::max(k, 0);
  field.first = std::min(k, 0);
  field.fraction_length = fraction_length;
  field.optional_zero_within = RealKind<Real>::minimal_field_buffer;
  return write_exponent_field(out, edit, letter, digits.count == 0 ? 0 : digits.exponent - k, field);
}

// E and D, and ES, which is E under 1P: the kP scale puts k digits before the point (k > 0)
// or -k zeros after it.
template <typename Real>
SIGNAL_FILE_ALWAYS_INLINE inline EditedField edit_real_e(std::span<char> out, const DataEdit& edit, Real value,
                                                         char letter) {
  const std::int32_t k = edit.scale;
  const ScientificShape shape = scientific_shape(edit.digits, k);
  if (shape.significant < 1 || k > std::int64_t{edit.digits} + 1) return write_asterisks(out, edit.width);
  const std::int32_t significant = capped_places(shape.significant);
  const std::int64_t fraction_length = shape.fraction_length;
  std::uint64_t n = 0;
  std::int32_t exponent = 0;
  Exponent part;
  if (rounds_to_nearest_even(edit.rounding) && edit.width > 0 && fraction_length <= max_short_fraction &&
      scientific_integer_fast(value, significant, n, exponent) &&
      exponent_part(letter, n == 0 ? 0 : exponent - k, edit.exponent_digits, false, part) &&
      write_short_real_field(out, edit.width,
                             {.sign = sign_of(value, edit.plus_sign),
                              .digits = n,
                              .fraction_length = static_cast<std::int32_t>(fraction_length),
                              .integer_length = static_cast<std::int32_t>(shape.integer_length),
                              .exponent = part,
                              .point = decimal_symbol(edit)})) {
    return {static_cast<std::size_t>(edit.width)};
  }
  return edit_real_e_general(out, edit, value, letter, significant, fraction_length);
}

// 1 to 3 digits before the point and an exponent divisible by 3. How many digits depends on
// the exponent, which rounding may raise: round to d + 3 digits first, then to d + (1 to 3).
template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_en(std::span<char> out, const DataEdit& edit, Real value) {
  // exponent - 3 floor((exponent - 1) / 3): the division is offset by 300 to round down, exact for
  // exponent >= -299; a double's decimal exponents are -323 to 309, so the offset is 600 here.
  const auto integer_digits = [](std::int32_t exponent) { return exponent - 3 * ((exponent - 1 + 600) / 3 - 200); };
  const std::int32_t places = capped_places(edit.digits);
  const Rounding rounding = rounding_of(edit, value);
  DecimalDigits digits;
  scientific_digits(value, places + 3, digits, rounding);
  if (digits.count != 0 && integer_digits(digits.exponent) != 3) {
    scientific_digits(value, places + integer_digits(digits.exponent), digits, rounding);
  }
  RealField field{.sign = sign_of(value, edit.plus_sign), .digits = &digits, .point = decimal_symbol(edit)};
  field.integer_length = digits.count == 0 ? 1 : integer_digits(digits.exponent);
  field.fraction_length = edit.digits;
  const std::int32_t exponent =
      digits.count == 0 ? 0 : digits.exponent - static_cast<std::int32_t>(field.integer_length);
  return write_exponent_field(out, edit, 'E', exponent, field);
}

// G's choice as the edit's rounding makes it; floats rounded to nearest take the tabled way.
template <typename Real>
std::int64_t g_form_places(const DataEdit& edit, Real value) {
  if constexpr (std::is_same_v<Real, float>) {
    if (rounds_to_nearest_even(edit.rounding)) return g_places(edit.digits, value);
  }
  return g_places_rounded(edit.digits, value, rounding_of(edit, value));
}

// G's F form: F editing without the scale factor and with `places` digits after the point, in
// the width less the blanks that take the exponent's place (4, or e + 2 for Gw.dEe; at most w - 1).
inline DataEdit g_f_form_edit(const DataEdit& edit, std::int64_t places) {
  DataEdit fixed = edit;
  fixed.scale = 0;
  fixed.digits = static_cast<std::int32_t>(places);
  return fixed;
}

// trailing_blanks: g_trailing_blanks(edit), worked out once for a run.
template <typename Real>
SIGNAL_FILE_ALWAYS_INLINE inline EditedField edit_real_g(std::span<char> out, const DataEdit& edit, Real value,
                                                         std::int32_t trailing_blanks) {
  const std::int64_t places = g_form_places(edit, value);
  if (places == g_takes_e_form) return edit_real_e(out, edit, value, 'E');
  return edit_real_f(out, g_f_form_edit(edit, places), value, trailing_blanks);
}

// G under kP with d + k < 0: in the F form GNU Fortran rounds from a decimal string of
// d - e + 12 places (e the digits before the point), cut short where that string is longer than
// its buffer of w + 3 + max(d + k + 12, 0) characters, and an exact tie then rounds away from
// zero. G0.d does so as G16.d (G25.d of a double). Only the E form uses k, and k forbids it here,
// so it is never taken for a finite value.
template <typename Real>
bool g_tie_cut_short(const DataEdit& edit, std::int64_t places) {
  const std::int64_t d = edit.digits;
  const std::int64_t e = d - places;
  const std::int64_t guard_places = std::max<std::int64_t>(d + edit.scale + 12, 0);
  const std::int64_t width = edit.width == 0 ? RealKind<Real>::minimal_field_buffer : edit.width;
  return std::max<std::int64_t>(e, 1) + d - e + 15 > width + 3 + guard_places;
}

template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_g_scaled_down(std::span<char> out, const DataEdit& edit, Real value) {
  const std::int64_t places = g_form_places(edit, value);
  if (places == g_takes_e_form) return edit_real_e(out, edit, value, 'E');
  const Rounding rounding = cut_short(rounding_of(edit, value), g_tie_cut_short<Real>(edit, places));
  return edit_real_f_general(out, g_f_form_edit(edit, places), value, g_trailing_blanks(edit), rounding);
}

// The field of value by the chosen editor.
template <RealEditor editor, typename Real>
SIGNAL_FILE_ALWAYS_INLINE inline EditedField edit_by(std::span<char> out, const RealEditorChoice& choice, Real value) {
  if constexpr (editor == RealEditor::fixed) return edit_real_f(out, choice.edit, value);
  if constexpr (editor == RealEditor::fixed_scaled_down) return edit_real_f_scaled_down(out, choice.edit, value);
  if constexpr (editor == RealEditor::scientific) return edit_real_e(out, choice.edit, value, choice.letter);
  if constexpr (editor == RealEditor::engineering) return edit_real_en(out, choice.edit, value);
  if constexpr (editor == RealEditor::general) return edit_real_g(out, choice.edit, value, choice.trailing_blanks);
  if constexpr (editor == RealEditor::general_scaled_down) return edit_real_g_scaled_down(out, choice.edit, value);
}

// The chosen editor as a function of the field and the value.
template <RealEditor editor, typename Real>
auto editor_of(const RealEditorChoice& choice) {
  return [&choice](std::span<char> out, Real value) { return edit_by<editor>(out, choice, value); };
}

// Hands `use` the chosen editor, so that a run of values makes the choice once.
template <typename Real, typename Use>
auto with_editor_of(const RealEditorChoice& choice, Use use) {
  switch (choice.editor) {
    case RealEditor::fixed: return use(editor_of<RealEditor::fixed, Real>(choice));
    case RealEditor::fixed_scaled_down: return use(editor_of<RealEditor::fixed_scaled_down, Real>(choice));
    case RealEditor::scientific: return use(editor_of<RealEditor::scientific, Real>(choice));
    case RealEditor::engineering: return use(editor_of<RealEditor::engineering, Real>(choice));
    case RealEditor::general_scaled_down: return use(editor_of<RealEditor::general_scaled_down, Real>(choice));
    case RealEditor::general: break;
  }
  return use(editor_of<RealEditor::general, Real>(choice));
}

}  // namespace signal_file::detail
