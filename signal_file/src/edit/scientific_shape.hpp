#pragma once
// The number of an E, D or ES field, or of G's E form, under kP: with k > 0, k significant digits
// before the point and d - k + 1 after it; with k <= 0, a 0 before the point, then -k zeros and
// d + k significant digits after it. Both the field editor and the packed layouts take it from here.

#include <algorithm>
#include <cstdint>

namespace signal_file::detail {

struct ScientificShape {
  std::int64_t significant = 0;      // below 1 where kP leaves no digit
  std::int64_t integer_length = 0;   // the characters before the point: max(k, 1)
  std::int64_t fraction_length = 0;  // the characters after it
};

constexpr ScientificShape scientific_shape(std::int64_t digits, std::int64_t scale) {
  return scale > 0 ? ScientificShape{digits + 1, scale, digits - scale + 1}
                   : ScientificShape{digits + scale, 1, digits};
}

}  // namespace signal_file::detail
