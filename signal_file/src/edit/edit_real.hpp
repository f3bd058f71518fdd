#pragma once
// Output editing of one real(4) or real(8) under F, E, EN, ES, D or G, as GNU Fortran's runtime
// does it, in the rounding and decimal modes of the edit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data_edit.hpp"
#include "edited_field.hpp"
#include "real_kind.hpp"

namespace signal_file::detail {

// The editors below take an edit under F, E, EN, ES, D or G, of any width but for A.

// A bound on the field edit_real writes for a width of 0, reached by F0.d: all digits of the
// largest double, and under kP with k > 0 k digits more before the point. E0.dEe and the other
// zero widths write fewer than max_minimal_real_field(d + e, k).
inline constexpr std::size_t max_minimal_real_field(std::int32_t digits, std::int32_t scale = 0) {
  return 2 + static_cast<std::size_t>(RealKind<double>::max_integer_digits) +
         static_cast<std::size_t>(scale > 0 ? scale : 0) + 1 + static_cast<std::size_t>(digits);
}

// False when the standard forbids the edit for this value: a finite value under E or D (or G
// that picks the E form) with a scale factor outside -d < k < d + 2. NaN and Inf are always allowed.
bool real_edit_allowed(const DataEdit& edit, float value);
bool real_edit_allowed(const DataEdit& edit, double value);
// True when real_edit_allowed holds whatever the float.
bool real_edit_allowed_for_every_value(const DataEdit& edit);

// Writes the field for value into out and returns its length: edit.width characters, or for a
// width of 0 the minimal field. out must hold edit.width characters, for a width of 0
// max_minimal_real_field(d + max(e, 0), k); nothing past them is touched, so a field can be
// edited in place. If out is shorter than the field, nothing is written and the length is 0.
// Precondition: real_edit_allowed(edit, value).
EditedField edit_real(std::span<char> out, const DataEdit& edit, float value);
EditedField edit_real(std::span<char> out, const DataEdit& edit, double value);

// G's choice between the F and E forms (g_choice.hpp): the F form's digits after the point, or
// g_takes_e_form.
std::int64_t g_f_form_places(const DataEdit& edit, float value);

}  // namespace signal_file::detail
