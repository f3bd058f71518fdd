#pragma once
// The sign of a real's field, by the sign bit of the value: '-' where it is set, else '+' under
// SP and none otherwise. The field editors write none as nothing; the packed layouts store a
// blank in its place.

#include <array>
#include <cmath>

namespace signal_file::detail {

// The sign characters of the values without and with the sign bit.
constexpr std::array<char, 2> sign_characters(bool plus_sign, char none) { return {plus_sign ? '+' : none, '-'}; }

// The sign a number gets: none is '\0'.
template <typename Real>
inline char sign_of(Real value, bool plus_sign) {
  // Indexed by the sign bit, so that the random sign costs a select rather than a branch.
  return sign_characters(plus_sign, '\0')[std::signbit(value) ? 1 : 0];
}

}  // namespace signal_file::detail
