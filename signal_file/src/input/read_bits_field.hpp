#pragma once
// Input editing of one field under B, O or Z: the digits of a real's 32 or 64 bits, as the
// writer gives them, read as GNU Fortran reads them.

#include <cstdint>
#include <string_view>

#include "data_edit.hpp"
#include "read_real_field.hpp"

namespace signal_file::detail {

// The modes a field of bits is read in.
struct BitsInputEdit {
  DataDescriptor descriptor = DataDescriptor::z;  // B, O or Z
  std::int32_t width = 1;                         // w (> 0): characters past the end of the record read as blanks
  bool blank_zero = false;                        // BZ in force: blanks after the first non-blank are zeros
};

// Reads the field whose characters present in the record are `present` (at most edit.width;
// the rest are blanks): blanks, an optional sign, then binary, octal or hexadecimal digits
// (either case) of an unsigned number of at most 32 bits (64 for Real double), which are the bits
// of the value; a minus sign takes the number's two's complement, as GNU Fortran does; a sign
// followed by blanks alone is 0.
//   "  3FC00000" -> 1.5    "" -> 0    "  -  " -> 0    "  -" -> bad    "1FFFFFFFF" -> bad (33 bits)
//   "****" -> asterisks
template <typename Real = float>
RealInputOf<Real> read_bits_field(std::string_view present, const BitsInputEdit& edit);
extern template RealInputOf<float> read_bits_field(std::string_view present, const BitsInputEdit& edit);
extern template RealInputOf<double> read_bits_field(std::string_view present, const BitsInputEdit& edit);

}  // namespace signal_file::detail
