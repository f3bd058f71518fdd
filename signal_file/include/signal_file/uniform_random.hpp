#pragma once
// The random source of the programs, an object so that a test can seed its own.

#include <cstdint>
#include <random>

namespace signal_file {

// Pseudo-random floats uniform on [0, 1): the top 24 bits of each output of std::mt19937 times
// 2^-24, so every float k/2^24 in [0, 1) is equally likely and the conversion is exact. The
// standard fixes the generator's output bit for bit, so a seed gives the same draws in every run
// on every platform; the programs use the generator's own default seed, 5489.
class UniformRandom {
 public:
  static constexpr std::uint32_t default_seed = std::mt19937::default_seed;

  explicit UniformRandom(std::uint32_t seed = default_seed) : generator_(seed) {}

  float operator()() { return static_cast<float>(generator_() >> 8) * 0x1p-24f; }

 private:
  std::mt19937 generator_;
};

}  // namespace signal_file
