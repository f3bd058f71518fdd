#pragma once
// How the rounding mode in force rounds the decimal digits of a value's magnitude: RU and RD
// round a magnitude away from zero or toward it as the value's sign says; RN, RP and no mode at
// all round to nearest with ties to even, as GNU Fortran does, and RC with ties away from zero.

#include "data_edit.hpp"
#include "decimal_digits.hpp"

namespace signal_file::detail {

constexpr Rounding magnitude_rounding(RoundingMode mode, bool negative) {
  switch (mode) {
    case RoundingMode::unspecified:
    case RoundingMode::nearest:
    case RoundingMode::processor: return Rounding::nearest_ties_even;
    case RoundingMode::compatible: return Rounding::nearest_ties_away;
    case RoundingMode::toward_zero: return Rounding::toward_zero;
    case RoundingMode::up: return negative ? Rounding::toward_zero : Rounding::away_from_zero;
    case RoundingMode::down: return negative ? Rounding::away_from_zero : Rounding::toward_zero;
  }
  return Rounding::nearest_ties_even;
}

// Whether every value of an edit rounds to nearest with ties to even, as the fast conversions
// and packed layouts do.
constexpr bool rounds_to_nearest_even(RoundingMode mode) {
  return magnitude_rounding(mode, false) == Rounding::nearest_ties_even;
}

}  // namespace signal_file::detail
