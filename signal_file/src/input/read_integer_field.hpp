#pragma once
// Input editing of one integer field under I, as a Fortran runtime reads it.

#include <cstdint>
#include <string_view>

namespace signal_file::detail {

struct IntegerInput {
  enum class Kind {
    number,     // value holds the field's value
    asterisks,  // the field holds asterisks only: a value that did not fit when it was written
    bad,        // the field is not a whole number of the 32-bit range
  };
  Kind kind = Kind::number;
  std::int32_t value = 0;
};

// Reads the field whose characters present in the record are `present` (at most width; the rest
// are blanks): blanks, an optional sign, then digits, blanks among them ignored, or taken as zeros
// under BZ (blank_zero). A blank field is 0.
//   "   12" -> 12    "  -7 " -> -7 (BZ: -70)    "" -> 0    "1.5" -> bad    "2147483648" -> bad
IntegerInput read_integer_field(std::string_view present, std::int32_t width, bool blank_zero);

}  // namespace signal_file::detail
