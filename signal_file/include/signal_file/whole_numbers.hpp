#pragma once
// Checked conversions of a 32-bit real to a 32-bit whole count: no result, rather than undefined
// behaviour, when the value is not finite or its whole part lies outside the 32-bit range.

#include <cmath>
#include <cstdint>
#include <optional>

namespace signal_file {

namespace detail {
inline std::optional<std::int32_t> whole_float_to_int32(float whole) {
  // -2^31 and 2^31 are exact floats; every float strictly between them converts exactly.
  if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) return std::nullopt;
  return static_cast<std::int32_t>(whole);
}
}  // namespace detail

// The nearest integer, halves away from zero: 2.5 gives 3, -2.5 gives -3.
inline std::optional<std::int32_t> nearest_int32(float value) {
  return detail::whole_float_to_int32(std::round(value));
}

// The integer part, truncated toward zero: -2.7 gives -2.
inline std::optional<std::int32_t> truncated_int32(float value) {
  return detail::whole_float_to_int32(std::trunc(value));
}

}  // namespace signal_file
