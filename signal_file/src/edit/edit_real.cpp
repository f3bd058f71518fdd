#include "edit_real.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "compiler_attributes.hpp"
#include "decimal_digits.hpp"
#include "packed_field.hpp"
#include "real_field.hpp"
#include "real_kind.hpp"
#include "real_rounding.hpp"

namespace signal_file::detail {
namespace {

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
std::int32_t capped_places(std::int64_t places) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(places, -400, 1100));
}

char decimal_symbol(const DataEdit& edit) { return edit.decimal_comma ? ',' : '.'; }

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
EditedField write_minimal_fixed(std::span<char> out, std::uint64_t n, std::int32_t fraction_length, char sign,
                                char point) {
  const std::int64_t integer_length =
      n == 0 ? 0 : std::max<std::int64_t>(decimal_length(n) - std::int64_t{fraction_length}, 0);
  const bool zero_before_point = integer_length == 0 && fraction_length == 0;
  const std::int64_t length = (sign != '\0') + integer_length + zero_before_point + 1 + fraction_length;
  if (length > static_cast<std::int64_t>(out.size())) return {};
  char* p = put_last_digits(out.data() + length, n, fraction_length);
  *--p = point;
  if (integer_length > 0 || zero_before_point) put_all_digits(p, n);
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
Rounding cut_short(Rounding rounding, bool cut) {
  return cut && rounding == Rounding::nearest_ties_even ? Rounding::nearest_ties_away : rounding;
}

template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_f_scaled_down(std::span<char> out, const DataEdit& edit, Real value) {
  return edit_real_f_general(out, edit, value, 0, cut_short(rounding_of(edit, value), f_tie_cut_short(edit, value)));
}

// Writes a field of E, D, ES, EN or G's E form with its exponent, or asterisks where the
// exponent has more digits than its Ee allows.
EditedField write_exponent_field(std::span<char> out, const DataEdit& edit, char letter, std::int32_t exponent,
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
  const std::int64_t digits_in_all = k > 0 ? std::int64_t{edit.digits} + 1 : std::int64_t{edit.digits} + k;
  if (digits_in_all < 1 || k > std::int64_t{edit.digits} + 1) return write_asterisks(out, edit.width);
  const std::int32_t significant = capped_places(digits_in_all);
  const std::int64_t fraction_length = k > 0 ? std::int64_t{edit.digits} - k + 1 : edit.digits;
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
                              .integer_length = std::max(k, 1),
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

}  // namespace

std::int64_t g_f_form_places(const DataEdit& edit, float value) { return g_places(edit.digits, value); }

namespace {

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
DataEdit g_f_form_edit(const DataEdit& edit, std::int64_t places) {
  DataEdit fixed = edit;
  fixed.scale = 0;
  fixed.digits = static_cast<std::int32_t>(places);
  return fixed;
}

// None in G0.d's field, which has no blanks.
std::int32_t g_trailing_blanks(const DataEdit& edit) {
  const std::int64_t blanks = edit.exponent_digits <= 0 ? 4 : std::int64_t{edit.exponent_digits} + 2;
  return static_cast<std::int32_t>(
      std::max<std::int64_t>(std::min<std::int64_t>(blanks, std::int64_t{edit.width} - 1), 0));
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

// F and G round ties by the rules above under kP with d + k < 0; F0.d never cuts them short.
bool scaled_below_its_digits(const DataEdit& edit) { return std::int64_t{edit.digits} + edit.scale < 0; }

}  // namespace

namespace {

// E0.0, D0.0, ES0.0, EN0.0, G0 and G0.0.
bool takes_default_digits(const DataEdit& edit) {
  return edit.width == 0 && edit.digits == 0 && edit.descriptor != DataDescriptor::f;
}

// The edit with the kind's default digits; G's E form under kP with k > 0 takes one fewer, so
// that it keeps them all as significant digits, as GNU Fortran writes 1PG0 of 1.23e-4 as
// "1.23000005E-4". The choice of G's form is made with all of them.
template <typename Real>
DataEdit with_default_digits(const DataEdit& edit, bool e_form) {
  DataEdit given = edit;
  given.digits = RealKind<Real>::default_digits;
  if (edit.descriptor == DataDescriptor::g && e_form && edit.scale > 0) --given.digits;
  return given;
}

template <typename Real>
bool takes_g_e_form(const DataEdit& edit, Real value) {
  return edit.descriptor == DataDescriptor::g &&
         g_form_places(with_default_digits<Real>(edit, false), value) == g_takes_e_form;
}

template <typename Real>
bool allowed_for_every_value(const DataEdit& edit) {
  if (takes_default_digits(edit)) return allowed_for_every_value<Real>(with_default_digits<Real>(edit, true));
  const bool scaled_form = edit.descriptor == DataDescriptor::e || edit.descriptor == DataDescriptor::d ||
                           edit.descriptor == DataDescriptor::g;
  return !scaled_form || (-std::int64_t{edit.digits} < edit.scale && edit.scale < std::int64_t{edit.digits} + 2);
}

template <typename Real>
bool allowed(const DataEdit& edit, Real value) {
  if (takes_default_digits(edit)) return allowed(with_default_digits<Real>(edit, takes_g_e_form(edit, value)), value);
  if (allowed_for_every_value<Real>(edit) || !std::isfinite(value)) return true;
  // E and D refuse the scale factor; G only where it takes the E form.
  return edit.descriptor == DataDescriptor::g && g_form_places(edit, value) != g_takes_e_form;
}

}  // namespace

bool real_edit_allowed_for_every_value(const DataEdit& edit) { return allowed_for_every_value<float>(edit); }
bool real_edit_allowed(const DataEdit& edit, float value) { return allowed(edit, value); }
bool real_edit_allowed(const DataEdit& edit, double value) { return allowed(edit, value); }

namespace {

// Hands `use` the editor of one finite value under the edit's descriptor, so that a run of
// values makes the choice once.
template <typename Real, typename Use>
auto with_editor_of(const DataEdit& edit, Use use) {
  switch (edit.descriptor) {
    case DataDescriptor::f:
      if (scaled_below_its_digits(edit) && edit.width > 0) {
        return use([&edit](std::span<char> out, Real value) { return edit_real_f_scaled_down(out, edit, value); });
      }
      return use([&edit](std::span<char> out, Real value) { return edit_real_f(out, edit, value); });
    case DataDescriptor::e:
      return use([&edit](std::span<char> out, Real value) { return edit_real_e(out, edit, value, 'E'); });
    case DataDescriptor::d:
      return use([&edit](std::span<char> out, Real value) { return edit_real_e(out, edit, value, 'D'); });
    case DataDescriptor::es: {
      DataEdit scientific = edit;
      scientific.scale = 1;
      return use([&scientific](std::span<char> out, Real value) { return edit_real_e(out, scientific, value, 'E'); });
    }
    case DataDescriptor::en:
      return use([&edit](std::span<char> out, Real value) { return edit_real_en(out, edit, value); });
    case DataDescriptor::g:
      if (scaled_below_its_digits(edit)) {
        return use([&edit](std::span<char> out, Real value) { return edit_real_g_scaled_down(out, edit, value); });
      }
      break;
    case DataDescriptor::i:
    case DataDescriptor::l:
    case DataDescriptor::a:
    case DataDescriptor::b:
    case DataDescriptor::o:
    case DataDescriptor::z: break;  // these do no real editing and never come here
  }
  const std::int32_t trailing_blanks = g_trailing_blanks(edit);
  return use([&edit, trailing_blanks](std::span<char> out, Real value) {
    return edit_real_g(out, edit, value, trailing_blanks);
  });
}

}  // namespace

namespace {

template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_default_digits(std::span<char> out, const DataEdit& edit, Real value) {
  const DataEdit given = with_default_digits<Real>(edit, takes_g_e_form(edit, value));
  if (given.digits != RealKind<Real>::default_digits) return edit_real_e(out, given, value, 'E');
  return with_editor_of<Real>(given, [&](auto edit_one) { return edit_one(out, value); });
}

template <typename Real>
EditedField edit_real_of_kind(std::span<char> out, const DataEdit& edit, Real value) {
  if (!std::isfinite(value)) return edit_nonfinite(out, edit, value);
  if (takes_default_digits(edit)) return edit_real_default_digits(out, edit, value);
  return with_editor_of<Real>(edit, [&](auto edit_one) { return edit_one(out, value); });
}

}  // namespace

EditedField edit_real(std::span<char> out, const DataEdit& edit, float value) {
  return edit_real_of_kind(out, edit, value);
}
EditedField edit_real(std::span<char> out, const DataEdit& edit, double value) {
  return edit_real_of_kind(out, edit, value);
}

namespace {

// Where the fields go: per_record of them one after another, the records `stride` characters
// apart.
struct RecordShape {
  std::size_t per_record;
  std::size_t stride;
};

// Edits the fields: each by write_packed where it takes the value, else by edit_one, or as NaN
// or Inf.
template <typename Real, typename WritePacked, typename EditOne>
SIGNAL_FILE_ALWAYS_INLINE inline EditedRun edit_fields(std::span<char> out, const DataEdit& edit,
                                                       std::span<const Real> values, RecordShape shape,
                                                       WritePacked write_packed, EditOne edit_one) {
  const auto width = static_cast<std::size_t>(edit.width);
  // Tallied in locals: the characters stored could alias the result's members, which would
  // then go through memory for every field.
  bool whole = true;
  std::size_t asterisk_fields = 0;
  std::size_t first_asterisk_field = 0;
  for (std::size_t first = 0, record = 0; first < values.size(); first += shape.per_record, record += shape.stride) {
    const std::size_t end = std::min(first + shape.per_record, values.size());
    std::size_t at = record;
    for (std::size_t i = first; i < end; ++i, at += width) {
      const Real value = values[i];
      if (write_packed(out.data() + at, value)) continue;
      const std::span<char> field = out.subspan(at, width);
      const EditedField edited = std::isfinite(value) ? edit_one(field, value) : edit_nonfinite(field, edit, value);
      whole &= edited.length == width;
      if (edited.asterisks && asterisk_fields++ == 0) first_asterisk_field = i;
    }
  }
  return EditedRun{whole, asterisk_fields, first_asterisk_field};
}

// The same in a function of its own, where the loop keeps its values in registers better than
// inlined beside the others (G's runs).
template <typename WritePacked, typename EditOne>
SIGNAL_FILE_NOINLINE EditedRun edit_fields_apart(std::span<char> out, const DataEdit& edit,
                                                 std::span<const float> values, RecordShape shape,
                                                 WritePacked write_packed, EditOne edit_one) {
  return edit_fields(out, edit, values, shape, write_packed, edit_one);
}

template <typename Real>
bool nothing_packed(char* /*out*/, Real /*value*/) {
  return false;
}

// Where the fields of a run go in out, or nothing where out cannot hold them.
std::optional<RecordShape> run_shape(std::span<char> out, const DataEdit& edit, std::size_t values,
                                     std::size_t per_record, std::size_t stride) {
  const auto width = static_cast<std::size_t>(edit.width);
  if (edit.width <= 0) return std::nullopt;
  if (values == 0) return RecordShape{1, 0};
  if (per_record == 0) return std::nullopt;
  // Widths and counts are far below 2^31, so the products cannot overflow.
  const std::size_t records = (values + per_record - 1) / per_record;
  const std::size_t last_fields = values - (records - 1) * per_record;
  const bool records_apart = records == 1 || stride >= width * per_record;
  if (!records_apart || out.size() < (records - 1) * stride + width * last_fields) return std::nullopt;
  return RecordShape{per_record, stride};
}

}  // namespace

RealRunEditor::RealRunEditor(const DataEdit& edit)
    : edit_(edit), scientific_edit_(edit), trailing_blanks_(g_trailing_blanks(edit)) {
  // The packed layouts round to nearest with ties to even and write a period.
  if (!rounds_to_nearest_even(edit.rounding) || edit.decimal_comma) return;
  if (edit.descriptor == DataDescriptor::f && wide_fixed_layout(edit, 0, double_fixed_)) {
    double_packing_ = DoublePacking::wide_fixed;
  } else if ((edit.descriptor == DataDescriptor::e || edit.descriptor == DataDescriptor::d) &&
             double_scientific_layout(edit, edit.descriptor == DataDescriptor::d ? 'D' : 'E', double_scientific_)) {
    double_packing_ = DoublePacking::scientific;
  }
  if (edit.descriptor == DataDescriptor::f && minimal_fixed_layout(edit, minimal_fixed_)) {
    packing_ = Packing::minimal_fixed;
  }
  if (edit.width <= 0) return;
  switch (edit.descriptor) {
    case DataDescriptor::f:
      if (scaled_below_its_digits(edit)) break;
      // The narrow layout first where it takes some values: it is the lighter.
      if (fixed_layout(edit, 0, fixed_[0])) packing_ = Packing::fixed;
      if (wide_fixed_layout(edit, 0, wide_fixed_)) packing_ = Packing::wide_fixed;
      break;
    case DataDescriptor::e:
    case DataDescriptor::d:
    case DataDescriptor::es:
      if (edit.descriptor == DataDescriptor::d) letter_ = 'D';
      if (edit.descriptor == DataDescriptor::es) scientific_edit_.scale = 1;
      if (scientific_layout(scientific_edit_, letter_, scientific_)) {
        packing_ = Packing::scientific;
      } else if (wide_scientific_layout(scientific_edit_, letter_, wide_scientific_)) {
        packing_ = Packing::wide_scientific;
      }
      break;
    case DataDescriptor::en:
      if (engineering_layout(edit, engineering_)) packing_ = Packing::engineering;
      break;
    case DataDescriptor::g: {
      if (scaled_below_its_digits(edit)) break;
      if (general_layout(edit, general_)) {
        packing_ = Packing::general_by_digits;
        break;
      }
      bool any = false;
      for (std::size_t places = 0; places < f_forms; ++places) {
        any |= fixed_layout(g_f_form_edit(edit, static_cast<std::int64_t>(places)), trailing_blanks_, fixed_[places]);
      }
      wide_f_form_packed_ = wide_fixed_layout(g_f_form_edit(edit, f_forms), trailing_blanks_, wide_fixed_);
      any |= wide_f_form_packed_;
      scientific_packed_ = scientific_layout(edit, 'E', scientific_);
      wide_scientific_packed_ = !scientific_packed_ && wide_scientific_layout(edit, 'E', wide_scientific_);
      if (any || scientific_packed_ || wide_scientific_packed_) packing_ = Packing::general;
      break;
    }
    default: break;
  }
}

EditedRun RealRunEditor::edit_minimal(std::span<char> out, std::span<const float> values, std::size_t& length) const {
  const DataEdit edit = edit_;
  const MinimalFixedLayout layout = minimal_fixed_;
  const bool packed = packing_ == Packing::minimal_fixed;
  std::size_t at = 0;
  std::size_t asterisk_fields = 0;
  std::size_t first_asterisk_field = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float value = values[i];
    if (packed && out.size() - at >= minimal_fixed_slack) {
      if (const std::size_t packed_length = write_minimal_fixed_packed(out.data() + at, layout, value)) {
        at += packed_length;
        continue;
      }
    }
    const EditedField field = edit_real(out.subspan(at), edit, value);
    if (field.length == 0) {
      length = at;
      return {false, asterisk_fields, first_asterisk_field};
    }
    at += field.length;
    if (field.asterisks && asterisk_fields++ == 0) first_asterisk_field = i;
  }
  length = at;
  return {true, asterisk_fields, first_asterisk_field};
}

std::size_t RealRunEditor::minimal_length(std::span<char> field, std::span<const float> values) const {
  const MinimalFixedLayout layout = minimal_fixed_;
  const bool packed = packing_ == Packing::minimal_fixed;
  std::size_t length = 0;
  for (const float value : values) {
    const std::size_t packed_length = packed ? minimal_fixed_length(layout, value) : 0;
    length += packed_length != 0 ? packed_length : edit_real(field, edit_, value).length;
  }
  return length;
}

EditedRun RealRunEditor::edit(std::span<char> out, std::span<const float> values) const {
  return edit_records(out, values, values.size(), 0);
}

EditedRun RealRunEditor::edit_records(std::span<char> out, std::span<const float> values, std::size_t per_record,
                                      std::size_t stride) const {
  // A copy the fields cannot overwrite, so that what depends on the edit alone is worked out
  // once for the run rather than again after every character stored.
  const DataEdit edit = edit_;
  const std::optional<RecordShape> fitting = run_shape(out, edit, values.size(), per_record, stride);
  if (!fitting) return {.whole = false};
  if (values.empty()) return {};
  const RecordShape shape = *fitting;
  switch (packing_) {
    case Packing::fixed: {
      // Copied, as the fields' characters could alias the members.
      const FixedLayout layout = fixed_[0];
      return edit_fields(
          out, edit, values, shape,
          [&layout](char* field, float value) { return write_fixed_packed(field, layout, value); },
          [&edit](std::span<char> field, float value) { return edit_real_f(field, edit, value); });
    }
    case Packing::scientific: {
      const DataEdit scientific = scientific_edit_;
      const char letter = letter_;
      const ScientificLayout layout = scientific_;
      return edit_fields(
          out, edit, values, shape,
          [&layout](char* field, float value) { return write_scientific_packed(field, layout, value); },
          [&scientific, letter](std::span<char> field, float value) {
            return edit_real_e(field, scientific, value, letter);
          });
    }
    case Packing::wide_fixed: {
      const FixedLayout narrow = fixed_[0];
      const WideFixedLayout layout = wide_fixed_;
      return edit_fields(
          out, edit, values, shape,
          [&narrow, &layout](char* field, float value) {
            return write_fixed_packed(field, narrow, value) || write_wide_fixed_packed(field, layout, value);
          },
          [&edit](std::span<char> field, float value) { return edit_real_f(field, edit, value); });
    }
    case Packing::wide_scientific: {
      const DataEdit scientific = scientific_edit_;
      const char letter = letter_;
      const WideScientificLayout layout = wide_scientific_;
      return edit_fields(
          out, edit, values, shape,
          [&layout](char* field, float value) { return write_wide_scientific_packed(field, layout, value); },
          [&scientific, letter](std::span<char> field, float value) {
            return edit_real_e(field, scientific, value, letter);
          });
    }
    case Packing::engineering: {
      const EngineeringLayout layout = engineering_;
      return edit_fields(
          out, edit, values, shape,
          [&layout](char* field, float value) { return write_engineering_packed(field, layout, value); },
          [&edit](std::span<char> field, float value) { return edit_real_en(field, edit, value); });
    }
    case Packing::general_by_digits:
    case Packing::general: {
      const std::int32_t trailing_blanks = trailing_blanks_;
      const auto edit_one = [&edit, trailing_blanks](std::span<char> field, float value) {
        return edit_real_g(field, edit, value, trailing_blanks);
      };
      if (packing_ == Packing::general_by_digits) {
        const GeneralLayout layout = general_;
        return edit_fields_apart(
            out, edit, values, shape,
            [&layout](char* field, float value) { return write_general_packed(field, layout, value); }, edit_one);
      }
      const std::array<FixedLayout, f_forms> f_form = fixed_;
      const ScientificLayout e_form = scientific_;
      const bool e_form_packed = scientific_packed_;
      const WideScientificLayout wide_e_form = wide_scientific_;
      const bool wide_e_form_packed = wide_scientific_packed_;
      const auto write_e_form = [&](char* field, float value) {
        if (e_form_packed) return write_scientific_packed(field, e_form, value);
        return wide_e_form_packed && write_wide_scientific_packed(field, wide_e_form, value);
      };
      const WideFixedLayout wide_f_form = wide_fixed_;
      const bool wide_f_form_packed = wide_f_form_packed_;
      const auto write_f_form = [&](char* field, float value, std::size_t places) {
        if (places < f_forms) return write_fixed_packed<true>(field, f_form[places], value);
        return places == f_forms && wide_f_form_packed && write_wide_fixed_packed<true>(field, wide_f_form, value);
      };
      const auto write_by_form = [&write_e_form, &write_f_form](char* field, float value, std::int64_t places) {
        if (places == g_takes_e_form) return write_e_form(field, value);
        return write_f_form(field, value, static_cast<std::size_t>(places));
      };
      // With the choice tabled, two comparisons of the value's bits tell the form, so that the
      // branch on it, which values on both sides of a bound make hard to foresee, is settled at once.
      if (edit.digits >= 1 && edit.digits <= max_tabled_g_digits) {
        const auto tabled = static_cast<std::size_t>(edit.digits - 1);
        const GChoiceSteps& steps = g_choice_steps[tabled];
        const GEFormBounds e_form_bounds = g_e_form_bounds[tabled];
        return edit_fields_apart(
            out, edit, values, shape,
            [&](char* field, float value) {
              const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
              if (g_tabled_e_form(e_form_bounds, magnitude_bits)) return write_e_form(field, value);
              return write_f_form(field, value, static_cast<std::size_t>(g_tabled_places(steps, magnitude_bits)));
            },
            edit_one);
      }
      return edit_fields_apart(
          out, edit, values, shape,
          [&](char* field, float value) { return write_by_form(field, value, g_places(edit.digits, value)); },
          edit_one);
    }
    case Packing::minimal_fixed:  // of width 0, refused above
    case Packing::none: break;
  }
  return with_editor_of<float>(
      edit, [&](auto edit_one) { return edit_fields(out, edit, values, shape, nothing_packed<float>, edit_one); });
}

EditedRun RealRunEditor::edit(std::span<char> out, std::span<const double> values) const {
  return edit_records(out, values, values.size(), 0);
}

// Doubles take the layouts of their own, and every other field its editor, chosen once.
EditedRun RealRunEditor::edit_records(std::span<char> out, std::span<const double> values, std::size_t per_record,
                                      std::size_t stride) const {
  const DataEdit edit = edit_;
  const std::optional<RecordShape> shape = run_shape(out, edit, values.size(), per_record, stride);
  if (!shape) return {.whole = false};
  if (values.empty()) return {};
  switch (double_packing_) {
    case DoublePacking::wide_fixed: {
      const WideFixedLayout layout = double_fixed_;
      return edit_fields(
          out, edit, values, *shape,
          [&layout](char* field, double value) { return write_wide_fixed_packed(field, layout, value); },
          [&edit](std::span<char> field, double value) { return edit_real_f(field, edit, value); });
    }
    case DoublePacking::scientific: {
      const DoubleScientificLayout layout = double_scientific_;
      const char letter = edit.descriptor == DataDescriptor::d ? 'D' : 'E';
      return edit_fields(
          out, edit, values, *shape,
          [&layout](char* field, double value) { return write_double_scientific_packed(field, layout, value); },
          [&edit, letter](std::span<char> field, double value) { return edit_real_e(field, edit, value, letter); });
    }
    case DoublePacking::none: break;
  }
  return with_editor_of<double>(
      edit, [&](auto edit_one) { return edit_fields(out, edit, values, *shape, nothing_packed<double>, edit_one); });
}

}  // namespace signal_file::detail
