#pragma once
// The circle constant and the sine product shared by the programs that shape signals with a sine.

#include <cmath>

namespace signal_file {

// 2 pi as the programs compute it, 8 x arctangent(1) in 32-bit float: 6.2831855.
inline float two_pi() { return 8.0f * std::atan(1.0f); }

// factor x sin(x): the sine is taken in double precision on the 32-bit argument and only the
// product is rounded to 32 bits.
inline float times_sine(float factor, float x) {
  return static_cast<float>(static_cast<double>(factor) * std::sin(static_cast<double>(x)));
}

}  // namespace signal_file
