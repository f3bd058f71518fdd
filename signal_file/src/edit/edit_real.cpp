#include "edit_real.hpp"

#include <cmath>

#include "compiler_attributes.hpp"
#include "g_choice.hpp"
#include "real_field_editors.hpp"
#include "real_kind.hpp"

namespace signal_file::detail {

std::int64_t g_f_form_places(const DataEdit& edit, float value) { return g_places(edit.digits, value); }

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

template <typename Real>
SIGNAL_FILE_NOINLINE EditedField edit_real_default_digits(std::span<char> out, const DataEdit& edit, Real value) {
  const DataEdit given = with_default_digits<Real>(edit, takes_g_e_form(edit, value));
  if (given.digits != RealKind<Real>::default_digits) return edit_real_e(out, given, value, 'E');
  return with_editor_of<Real>(real_editor_of(given), [&](auto edit_one) { return edit_one(out, value); });
}

template <typename Real>
EditedField edit_real_of_kind(std::span<char> out, const DataEdit& edit, Real value) {
  if (!std::isfinite(value)) return edit_nonfinite(out, edit, value);
  if (takes_default_digits(edit)) return edit_real_default_digits(out, edit, value);
  return with_editor_of<Real>(real_editor_of(edit), [&](auto edit_one) { return edit_one(out, value); });
}

}  // namespace

EditedField edit_real(std::span<char> out, const DataEdit& edit, float value) {
  return edit_real_of_kind(out, edit, value);
}
EditedField edit_real(std::span<char> out, const DataEdit& edit, double value) {
  return edit_real_of_kind(out, edit, value);
}
}  // namespace signal_file::detail
