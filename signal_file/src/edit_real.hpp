#pragma once
// Output editing of one 32-bit float under F, E, EN, ES, D or G, as GNU Fortran's runtime does it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace signal_file::detail {

enum class RealDescriptor { f, e, en, es, d, g };

// One real data edit with the modes in force when it is applied.
struct RealEdit {
  RealDescriptor descriptor = RealDescriptor::f;
  std::int32_t width = 0;            // w; 0 only for F0.d (minimal width)
  std::int32_t digits = 0;           // d
  std::int32_t exponent_digits = 0;  // e of Ew.dEe; 0 when not given
  std::int32_t scale = 0;            // k of the kP in force
  bool plus_sign = false;            // SP in force
};

// The longest field edit_real writes for a width of 0 (F0.d): all digits of the largest float.
inline constexpr std::size_t max_minimal_real_field(std::int32_t digits) {
  return 2 + 39 + 1 + static_cast<std::size_t>(digits);
}

// False when the standard forbids the edit for this value: a finite value under E or D (or G
// that picks the E form) with a scale factor outside -d < k < d + 2. NaN and Inf are always allowed.
bool real_edit_allowed(const RealEdit& edit, float value);
// True when real_edit_allowed holds whatever the value.
bool real_edit_allowed_for_every_value(const RealEdit& edit);

// Writes the field for value into out and returns its length: edit.width characters, or for
// F0.d the minimal field. out must hold edit.width characters, for F0.d
// max_minimal_real_field(d); nothing past them is touched, so a field can be edited in place.
// Precondition: real_edit_allowed(edit, value).
std::size_t edit_real(std::span<char> out, const RealEdit& edit, float value);

}  // namespace signal_file::detail
