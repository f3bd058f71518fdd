#pragma once
// What the editors need to know of a real's kind: float (real(4)) or double (real(8)).

#include <array>
#include <cstdint>
#include <limits>

namespace signal_file::detail {

template <typename Real>
struct RealKind;

template <>
struct RealKind<float> {
  using Bits = std::uint32_t;
  // The digits of a width of 0 without a digit count (G0 as G0.9, E0.0 as E0.9), as GNU Fortran
  // writes a real(4).
  static constexpr std::int32_t default_digits = 9;
  static constexpr std::int32_t max_integer_digits = 39;  // of the largest float
  // GNU Fortran edits a field of width 0 in a buffer of this width: in a field of E, D and G the
  // optional 0 before the point is written only where the field with it fits, and G0.d rounds
  // as G16.d.
  static constexpr std::int32_t minimal_field_buffer = 16;
};

template <>
struct RealKind<double> {
  using Bits = std::uint64_t;
  static constexpr std::int32_t default_digits = 17;       // G0 as G0.17
  static constexpr std::int32_t max_integer_digits = 309;  // of the largest double
  static constexpr std::int32_t minimal_field_buffer = 25;
};

// Under every edit of width 0 one of these gives the longest field of a real of the kind: the
// largest magnitude has the most digits before the point and the largest positive exponent, the
// smallest the largest negative one, both with a sign, and the bits of both have the top bit set.
template <typename Real>
inline constexpr std::array<Real, 2> longest_field_reals{-std::numeric_limits<Real>::max(),
                                                         -std::numeric_limits<Real>::denorm_min()};

}  // namespace signal_file::detail
