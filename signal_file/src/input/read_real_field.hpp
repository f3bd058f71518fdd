#pragma once
// Input editing of one real field under F, E, EN, ES, D or G, as a Fortran runtime reads it:
// all six read alike, the digit count and the scale factor applying only where the field
// itself does not say.

#include <cstdint>
#include <string_view>

#include "data_edit.hpp"

namespace signal_file::detail {

// The modes an input field is read in.
struct RealInputEdit {
  std::int32_t width = 1;   // w (> 0): characters past the end of the record read as blanks
  std::int32_t digits = 0;  // d: without a decimal point the last d digits are the fraction
  std::int32_t scale = 0;   // k of the kP in force: without an exponent the value is divided by 10^k
  bool blank_zero = false;  // BZ in force: blanks after the first non-blank are zeros, else ignored
  // RZ, RU and RD round the value so, as GNU Fortran does; every other mode rounds to nearest.
  RoundingMode rounding = RoundingMode::unspecified;
  bool decimal_comma = false;  // DC in force: a comma is a decimal point too

  bool rounds_to_nearest() const {
    return rounding != RoundingMode::toward_zero && rounding != RoundingMode::up && rounding != RoundingMode::down;
  }
};

enum class RealInputKind {
  number,     // value holds the field's value
  asterisks,  // the field holds asterisks only: a value that did not fit when it was written
  bad,        // the field is not a number
};

template <typename Real>
struct RealInputOf {
  using Kind = RealInputKind;
  Kind kind = Kind::number;
  Real value = 0;
};
using RealInput = RealInputOf<float>;

// Reads the field whose characters present in the record are `present` (at most edit.width;
// the rest are blanks). The value is the float (or, as Real, the double) nearest to the decimal number, ties to
// even (or rounded as RZ, RU and RD say); beyond the float range it is an infinity or a zero of
// the number's sign (or the largest or least magnitude where the rounding goes so).
//   "    1.500" -> 1.5    "     1500" (d = 3) -> 1.5    "  1.5-2" -> 0.015    "" -> 0
//   "1.5E+" -> 1.5 (an exponent sign without digits is 0)    "  -Inf" -> -inf    "NaN" -> NaN
template <typename Real = float>
RealInputOf<Real> read_real_field(std::string_view present, const RealInputEdit& edit);
extern template RealInputOf<float> read_real_field(std::string_view present, const RealInputEdit& edit);
extern template RealInputOf<double> read_real_field(std::string_view present, const RealInputEdit& edit);

}  // namespace signal_file::detail
