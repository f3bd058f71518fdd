#include <random>

#include "signal_file/text_io.hpp"

namespace signal_file {

// The Mersenne Twister with its default seed gives the same draws in every run and on every
// platform; its top 24 bits scaled by 2^-24 are every float of the form k/2^24 in [0, 1).
float uniform_random() {
  static std::mt19937 generator;
  return static_cast<float>(generator() >> 8) * 0x1p-24f;
}

}  // namespace signal_file
